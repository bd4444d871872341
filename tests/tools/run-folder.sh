#!/bin/sh
# run-folder.sh LINK start | stop
#
# The folder that one ctest run keeps every test's files in, made anew in the
# temporary folder for each run with a name of its own, so that two runs of
# two build trees never meet. LINK, in the build tree, points to it.
# stop removes it if the tests left nothing there: a failed test leaves its
# files, and they are listed.
set -eu
link=$1
case $2 in
start)
	dir=$(mktemp -d "${TMPDIR:-/tmp}/verbScribe-tests.XXXXXX")
	ln -sfn "$dir" "$link"
	echo "this run's files: $dir"
	;;
stop)
	dir=$(readlink "$link") || exit 0
	rm -f "$link"
	if ! rmdir "$dir" 2>/dev/null; then
		echo "kept in $dir, the files of the tests that failed:"
		ls -A "$dir"
	fi
	;;
*)
	echo "usage: run-folder.sh LINK start | stop" >&2
	exit 2
	;;
esac
