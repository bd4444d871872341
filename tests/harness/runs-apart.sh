#!/bin/sh
# runs-apart.sh CTEST BUILD RUNS
#
# A second ctest run in this build tree while this one goes on, as the
# program's loop in a second terminal beside the whole suite: it keeps its
# files in a folder of its own, which is gone after it passed, and this
# run's folder is still this run's. (Runs that shared one folder met in the
# middle: a Wine prefix made anew under a test, and a test's files removed
# under another.)
set -eu
ctest=$1 build=$2 runs=$3
# Says why, after the second run's output where there is one.
log=
fail() {
	[ -z "$log" ] || cat "$log"
	echo "runs-apart.sh: $*" >&2
	exit 1
}
mine=$(readlink "$runs/$PPID") || fail "this run has no link of its own, $runs/$PPID"
dir=$mine/runs-apart
mkdir -p "$dir"
log=$dir/log
"$ctest" --test-dir "$build" -V -R '^program:(Input\.FileLineEndsAndCtrlZEndTheCommand|FailedRead\.FirstReadWritesNothing)$' \
	>"$log" 2>&1 || fail "the second run failed"
theirs=$(sed -n "s/.*this run's files: //p" "$log")
[ -n "$theirs" ] || fail "the second run named no folder of its own"
[ "$theirs" != "$mine" ] || fail "the second run kept its files in this run's folder, $mine"
[ ! -e "$theirs" ] || fail "the second run's folder, $theirs, is left"
now=$(readlink "$runs/$PPID") || fail "this run's link, $runs/$PPID, is gone"
[ "$now" = "$mine" ] || fail "this run's link points to $now, not to $mine"
# Only links: a test that missed its run's link would make real folders here.
others=$(find "$runs" -mindepth 1 ! -type l)
[ -z "$others" ] || fail "the folder of runs holds more than links: $others"
rm -r "$dir"
