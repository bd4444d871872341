#!/bin/sh
# manual-renders.sh MANPAGE TEXT...
#
# The manual page as a reader's terminal shows it: through mandoc, and
# through groff as man-db's man -l runs it (Debian's man), each in the C
# locale and in C.UTF-8. In each of the four, every TEXT stands in the
# text, across lines or not, and every line of every literal display, the
# examples to paste, stands on a line of its own as the page's source has
# it, unescaped, and no line is wider than the 80 columns that it is
# rendered for. The page is ASCII, so that no locale loses a character of
# it or moves one.
set -eu
page=$1
shift
status=0
fail() {
	printf '%s\n' "$*" >&2
	status=1
}

if LC_ALL=C grep -n -P '[^\x00-\x7F]' "$page" >&2; then
	fail "$page holds characters outside ASCII, which a terminal in the C locale cannot show"
fi
# The displays' lines, as a reader pastes them: each escape as groff and
# mandoc render it, the indentation left out.
displays=$("$(dirname "$0")/manual-displays.sh" "$page" '*' | tr -d '\0' | sed 's/^ *//')
[ -n "$displays" ] || fail "$page has no literal display"

for renderer in mandoc man; do
	for locale in C C.UTF-8; do
		# Without the overstrike and the SGR sequences of bold and underline.
		if [ $renderer = mandoc ]; then
			text=$(LC_ALL=$locale mandoc -T locale -O width=80 "$page")
		else
			text=$(LC_ALL=$locale MANWIDTH=80 MANPAGER=cat PAGER=cat man -l "$page")
		fi
		text=$(printf '%s\n' "$text" | sed -e 's/.\x08//g' -e 's/\x1b\[[0-9;]*m//g')
		wide=$(printf '%s\n' "$text" | expand | perl -CSD -ne 'chomp; print "$_\n" if length > 80')
		[ -z "$wide" ] || fail "$page renders wider than 80 columns through $renderer in $locale:" "$wide"
		# Each renderer fills and hyphenates lines its own way: a TEXT may go
		# across lines, and a word broken at a line's end is taken whole too.
		words=$(printf '%s\n' "$text" | tr -s ' \n' '  ')
		whole=$(printf '%s\n' "$text" | perl -CSD -0pe 's/[-\x{2010}]\n *(?=[a-z])//g; s/\s+/ /g')
		for want in "$@"; do
			printf '%s\n%s\n' "$words" "$whole" | grep -qF -- "$want" ||
				fail "$page does not render through $renderer in $locale: $want"
		done
		lines=$(printf '%s\n' "$text" | sed 's/^ *//')
		while IFS= read -r line; do
			printf '%s\n' "$lines" | grep -qxF -- "$line" ||
				fail "$page's display does not render through $renderer in $locale as it pastes: $line"
		done <<-END
			$displays
		END
	done
done
exit $status
