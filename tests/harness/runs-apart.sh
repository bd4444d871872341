#!/bin/sh
# runs-apart.sh CTEST BUILD FOLDER
#
# A second ctest run in this build tree while this one goes on, as the
# program's loop in a second terminal beside the whole suite: it keeps its
# files in a folder of its own, which is gone after it passed, with its
# link and, once its watch has ended, its lock; and this run's folder, in
# which FOLDER is this test's, is still this run's. (Runs that shared one folder met in the
# middle: a Wine prefix made anew under a test, and a test's files removed
# under another.)
set -eu
ctest=$1 build=$2 dir=$3
runs=$build/tests/runs
# Says why, after the second run's output where there is one.
log=
fail() {
	[ -z "$log" ] || cat "$log"
	echo "runs-apart.sh: $*" >&2
	exit 1
}
mkdir -p "$dir"
mine=$(cd "$dir/.." && pwd -P)
log=$dir/log
"$ctest" --test-dir "$build" -V -R '^program:(Input\.FileLineEndsAndCtrlZEndTheCommand|FailedRead\.FirstReadWritesNothing)$' \
	>"$log" 2>&1 || fail "the second run failed"
theirs=$(sed -n "s/.*this run's files: //p" "$log")
[ -n "$theirs" ] || fail "the second run named no folder of its own"
[ "$theirs" != "$mine" ] || fail "the second run kept its files in this run's folder, $mine"
[ ! -e "$theirs" ] || fail "the second run's folder, $theirs, is left"
links=0
for link in "$runs"/*; do
	[ ! -L "$link" ] || [ "$(readlink "$link")" != "$mine" ] || links=$((links + 1))
done
[ "$links" = 1 ] || fail "$links links of $runs point to this run's folder, $mine"
# Only links and their locks: a test that missed its run's link would make
# real folders here. The second run's lock goes once its watch has seen its
# stop.
tries=0
while
	others=$(find "$runs" -mindepth 1 ! -type l ! -name '*.lock')
	unlinked=$(for lock in "$runs"/*.lock; do [ ! -e "$lock" ] || [ -L "${lock%.lock}" ] || echo "$lock"; done)
	[ -n "$others$unlinked" ]
do
	tries=$((tries + 1))
	[ $tries -lt 50 ] || fail "the folder of runs holds more than links and their locks: $others $unlinked"
	sleep 0.1
done
rm -r "$dir"
