#!/bin/sh
# lint-shell.sh SHELLCHECK SOURCE: shellcheck reads every shell script
# of the tree SOURCE, whatever its name: each file whose first line starts
# sh or bash, and each file sourced by them, which names its shell in a
# "# shellcheck shell=" line as its first. The build trees and the release
# folders that the README makes are not the tree's, nor are git's files.
set -eu
shellcheck=$1
cd "$2"
find . \( -name .git -o -path './build*' -o -path ./release -o -path ./rebuild \) -prune -o -type f -exec sh -c '
	for f; do
		case $(head -n 1 "$f" | tr -d "\0") in
		"#!/bin/sh"* | "#!/bin/bash"* | "#!/usr/bin/env sh"* | "#!/usr/bin/env bash"* | "# shellcheck shell="*)
			printf "%s\0" "$f" ;;
		esac
	done' sh {} + | xargs -0 "$shellcheck" -x -P SCRIPTDIR
