#!/bin/sh
# manual-displays.sh PAGE [SECTION...]
#
# The literal displays of an mdoc page (.Bd -literal to .Ed), their lines
# with mdoc's escapes undone as groff and mandoc render them: \e a
# backslash, \& nothing, \- a hyphen. Without a SECTION, each display as
# the line of its .Bd, a tab, the name of its section, a newline, then its
# lines, and a NUL byte after it, as the README tests read the manual's
# examples. With SECTIONs (shell patterns, such as "*"), the lines alone of
# each display in a section that matches one, and a NUL byte after each,
# as docs/manual-renders.sh reads them: every reader of the displays reads
# them through this one script.
set -eu
[ $# -ge 1 ] || { echo "usage: manual-displays.sh PAGE [SECTION...]" >&2; exit 2; }
page=$1
shift
section='' wanted=''
n=0
# The escapes are undone on the way out: no section's name holds one.
while IFS= read -r line || [ -n "$line" ]; do
	n=$((n + 1))
	case $line in
	'.Sh '*)
		section=${line#.Sh }
		;;
	'.Bd -literal'*)
		wanted=''
		if [ $# = 0 ]; then
			wanted=yes
			printf '%s\t%s\n' "$n" "$section"
		fi
		for pattern in "$@"; do
			# shellcheck disable=SC2254 # a pattern, as documented
			case $section in $pattern) wanted=yes ;; esac
		done
		;;
	.Ed*)
		[ -z "$wanted" ] || printf '\0'
		wanted=''
		;;
	.*) ;;
	*)
		[ -z "$wanted" ] || printf '%s\n' "$line"
		;;
	esac
done <"$page" | perl -pe 's/\\(.)/$1 eq "e" ? "\\" : $1 eq "&" ? "" : $1 eq "-" ? "-" : "\\$1"/ge'
