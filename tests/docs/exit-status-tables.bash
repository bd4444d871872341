#!/usr/bin/env bash
# exit-status-tables.bash PROGRAM MANPAGE README...
#
# Each README's exit-status table (the table headed "| status | meaning |")
# must say what the manual page's EXIT STATUS list says, word for word; and
# what the documents say of the program, PROGRAM does: each status as its
# item says, and each figure of "N characters" that they give for a part of
# a name, taken at N and refused at N + 1.
set -euo pipefail
program=$1 man=$2
shift 2
# The list's items, one a line: the status, a tab, its sentences joined.
from_man() {
	awk '/^\.Sh / { inside = $0 == ".Sh EXIT STATUS" }
		inside && /^\.It / { if (item != "") print item; item = $2 "\t"; sep = ""; next }
		inside && /^\.El/ { if (item != "") print item; item = ""; inside = 0 }
		inside && item != "" && !/^\./ { item = item sep $0; sep = " " }' "$1"
}
from_readme() {
	awk '/^\| status \| meaning \|$/ { inside = 1; next }
		inside && /^\|---/ { next }
		inside && /^\| [0-9]+ \| / { sub(/^\| /, ""); sub(/ \|$/, ""); sub(/ \| /, "\t"); print; next }
		{ inside = 0 }' "$1"
}
want=$(from_man "$man")
[ -n "$want" ] || { echo "$man has no EXIT STATUS list" >&2; exit 1; }
status=0
for readme in "$@"; do
	if ! diff <(echo "$want") <(from_readme "$readme") >&2; then
		echo "$readme: its exit-status table is not the manual page's (< the manual page, > $readme)" >&2
		status=1
	fi
done

# The status of PROGRAM with the input given (printf's format) and the
# arguments given.
status_of() { # INPUT ARG...
	local input=$1 s=0
	shift
	# shellcheck disable=SC2059 # the input is a format, for its escapes
	printf "$input" | "$program" "$@" >/dev/null || s=$?
	echo "$s"
}
# Where the page says the status of a case (its item holds the words), the
# program ends so.
says() { # STATUS WORDS INPUT ARG...
	local item
	item=$(awk -F '\t' -v s="$1" '$1 == s { print $2 }' <<<"$want")
	if [[ $item != *"$2"* ]]; then
		echo "$man: the item of status $1 no longer says \"$2\", which this check runs" >&2
		status=1
	elif [ "$(status_of "${@:3}")" != "$1" ]; then
		echo "$man says status $1 where \"$2\", and $program ends with $(status_of "${@:3}")" >&2
		status=1
	fi
}
says 0 'The script was written.' 'cmd\n' name
says 1 'there was not exactly one argument' 'cmd\n'
says 1 'the name was empty' 'cmd\n' ''
says 2 'began with a UTF-16 byte-order mark' '\377\376c\000' name

# A name of one part of COUNT characters.
part() { printf "%$1s" '' | tr ' ' a; }
for doc in "$man" "$@"; do
	figures=$(grep -oE '[0-9]+ characters' "$doc" | sort -u | cut -d' ' -f1)
	[ -n "$figures" ] || { echo "$doc gives no figure of characters for a part of a name" >&2; status=1; }
	for n in $figures; do
		if [ "$(status_of 'cmd\n' "$(part "$n")")" != 0 ] || [ "$(status_of 'cmd\n' "$(part $((n + 1)))")" != 1 ]; then
			echo "$doc says a part of a name holds $n characters, and $program ends with status" \
				"$(status_of 'cmd\n' "$(part "$n")") at $n and $(status_of 'cmd\n' "$(part $((n + 1)))") at $((n + 1)), not 0 and 1" >&2
			status=1
		fi
	done
done
exit $status
