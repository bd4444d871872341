#!/bin/sh
# interrupted.sh WINE_PREFIX_SH RUN_FOLDER_SH RUNS
#
# What a run that is interrupted leaves, as Ctrl-C ends its ctest: the
# server of a Wine prefix that it started ends within seconds, with the
# prefix, and the next run removes its folder and its link, but not while
# a watch still holds a lock there. The run here is a shell that starts a
# prefix as a fixture of ctest's does, and is then ended.
set -eu
wine=$1 run_folder=$2 runs=$3
# Says why, with the prefix's log where there is one.
fail() {
	[ ! -e "$prefix.log" ] || cat "$prefix.log"
	echo "interrupted.sh: $*" >&2
	exit 1
}
mine=$(readlink "$runs/$PPID") || { echo "interrupted.sh: this run has no link of its own" >&2; exit 1; }
dir=$mine/interrupted
prefix=$dir/prefix
mkdir -p "$dir"
# As wine-prefix.sh runs Wine.
unset TMPDIR
# What this script started ends with it, whatever its end; each is
# forgotten once it has ended, as the shell may reap it and its ID go to
# another process.
owner='' holder=''
ending() { for p in $owner $holder; do kill "$p"; done; }
trap ending EXIT

sh -c '"$1" "$2" start 1 && echo started && exec sleep 600' sh "$wine" "$prefix" </dev/null >"$dir/start.log" 2>&1 &
owner=$!
tries=0
until grep -q '^started$' "$dir/start.log"; do
	if ! kill -0 "$owner" 2>/dev/null; then
		owner=
		fail "the start failed: $(cat "$dir/start.log")"
	fi
	tries=$((tries + 1))
	[ $tries -lt 600 ] || fail "the start did not end in 120 s"
	sleep 0.2
done
{ [ -e "$prefix.lock" ] && ! flock -n "$prefix.lock" true; } || fail "no watch of the prefix holds its lock"
WINEPREFIX=$prefix timeout 20 wineserver -w &
waiter=$!
kill "$owner"
if wait "$owner"; then fail "the run's shell ended before it was ended"; fi
owner=
wait "$waiter" || fail "the prefix's server was still there 20 s after the process that started it"
tries=0
while [ -e "$prefix" ] || [ -e "$prefix.lock" ]; do
	tries=$((tries + 1))
	[ $tries -lt 50 ] || fail "the watch left the prefix after its server ended"
	sleep 0.2
done

# The folder of a run whose ctest is gone (no process has the largest ID):
# kept while a watch holds a lock in it, and removed with its link by the
# next start.
gone=2147483647
left=$(mktemp -d "${TMPDIR:-/tmp}/verbScribe-tests.XXXXXX")
ln -s "$left" "$runs/$gone"
# The holder takes the lock and becomes the sleep that holds it.
sh -c 'exec 9>"$1" && flock 9 && exec sleep 600' sh "$left/prefix.lock" </dev/null >/dev/null 2>&1 &
holder=$!
tries=0
until [ -e "$left/prefix.lock" ] && ! flock -n "$left/prefix.lock" true; do
	if ! kill -0 "$holder" 2>/dev/null; then
		holder=
		fail "the holder of the lock could not take it"
	fi
	tries=$((tries + 1))
	[ $tries -lt 100 ] || fail "the holder did not take the lock in 10 s"
	sleep 0.1
done
"$run_folder" "$runs" start >/dev/null
"$run_folder" "$runs" stop >/dev/null
{ [ -d "$left" ] && [ -L "$runs/$gone" ]; } || fail "a start removed a run's folder while a watch held its lock"
kill "$holder"
if wait "$holder"; then fail "the holder of the lock ended before it was ended"; fi
holder=
"$run_folder" "$runs" start >/dev/null
"$run_folder" "$runs" stop >/dev/null
[ ! -e "$left" ] || fail "the next start left the folder of a run whose ctest is gone, $left"
[ ! -L "$runs/$gone" ] || fail "the next start left the link of a run whose ctest is gone"
rm -r "$dir"
