#!/usr/bin/env bash
# exit-status-tables.bash MANPAGE README...
#
# Each README's exit-status table (the table headed "| status | meaning |")
# must say what the manual page's EXIT STATUS list says, word for word.
set -euo pipefail
man=$1
shift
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
exit $status
