#!/usr/bin/env bash
# readme-blocks.bash FILE [PATTERN...]
#
# The fenced blocks of a Markdown file. Without a PATTERN, each block as the
# line its fence opens on, a tab, the fence's info string, a newline, then
# the block's lines, and a NUL byte after it, as the README tests read
# them. With PATTERNs (shell patterns, such as "sh ci*"), the lines alone
# of each block whose info string matches one, and a NUL byte after each,
# as .ci/run, .ci/debian-root and the release's checks read them: every
# reader of the blocks reads them through this one script.
set -euo pipefail
[ $# -ge 1 ] || { echo "usage: readme-blocks.bash FILE [PATTERN...]" >&2; exit 2; }
file=$1
shift
n=0 open='' wanted=''
while IFS= read -r line || [ -n "$line" ]; do
	n=$((n + 1))
	if [[ $line != '```'* ]]; then
		[ -z "$wanted" ] || printf '%s\n' "$line"
		continue
	fi
	if [ -n "$open" ]; then
		[ -z "$wanted" ] || printf '\0'
		open='' wanted=''
		continue
	fi
	open=$n info=${line#'```'}
	if [ $# = 0 ]; then
		wanted=yes
		printf '%s\t%s\n' "$n" "$info"
	fi
	for pattern in "$@"; do
		# shellcheck disable=SC2053 # a pattern, as documented
		[[ $info != $pattern ]] || wanted=yes
	done
done <"$file"
if [ -n "$open" ]; then
	echo "$file:$open: a block is not closed" >&2
	exit 1
fi
