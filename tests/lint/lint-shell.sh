#!/bin/sh
# lint-shell.sh SHELLCHECK SOURCE: shellcheck reads every shell script
# of the tree SOURCE, whatever its name: each file whose first line starts
# sh or bash, and each file sourced by them, which names its shell in a
# "# shellcheck shell=" line as its first. The build trees and the release
# folders that the README makes are not the tree's, nor are git's files.
set -eu
shellcheck=$1
cd "$2"
# The list in a file, not a pipe, so that a find that fails fails the check;
# an empty list fails it too, as shellcheck wants a file.
scripts=$(mktemp)
trap 'rm -f "$scripts"' EXIT
find . \( -name .git -o -path './build*' -o -path ./release -o -path ./rebuild \) -prune -o -type f -exec sh -c '
	for f; do
		first=$(head -n 1 "$f" | tr -d "\0") || exit 1
		case $first in
		"#!/bin/sh"* | "#!/bin/bash"* | "#!/usr/bin/env sh"* | "#!/usr/bin/env bash"* | "# shellcheck shell="*)
			printf "%s\0" "$f" ;;
		esac
	done' sh {} + >"$scripts"
xargs -0 "$shellcheck" -x -P SCRIPTDIR <"$scripts"
