#!/bin/sh
# interrupted.sh RUN_FOLDER_SH WINE_PREFIX_SH FOLDER
#
# What a run that is broken off leaves, in runs of its own in FOLDER, this
# test's folder: the stand-in for a ctest is a shell that starts a run and a
# Wine prefix in it, as files:start and a prefix's start do, and is then
# killed, as Ctrl-C or a kill ends a ctest. Its watch ends the prefix's
# server and removes the run's folder, link and lock within seconds. A run
# whose watch was killed too, and whose ctest is gone, is left until the
# next run's start, which ends the servers of its prefixes and removes it;
# while a watch holds the lock, a start leaves the run alone.
set -eu
run_folder=$1 wine=$2 dir=$3
runs=$dir/runs
# Says why, with the prefix's log where there is one.
fail() {
	for log in "$dir"/*/prefix.log "$dir"/*/*/prefix.log; do
		[ ! -e "$log" ] || cat "$log"
	done
	echo "interrupted.sh: $*" >&2
	exit 1
}
# The runs' folders go in this test's folder; Wine runs without TMPDIR, as
# wine-prefix.sh runs it. What this script starts ends with it (setpriv).
tmp=$dir/tmp
mkdir -p "$tmp"
export TMPDIR="$tmp"
server_gone() { # PREFIX: waits up to 20 s for the prefix's server to end
	env -u TMPDIR WINEPREFIX="$1" timeout 20 wineserver -w
}
started() { # LOG: waits for the stand-in to say that it started
	tries=0
	until grep -q '^started$' "$1"; do
		if ! kill -0 "$stand_in" 2>/dev/null; then fail "the stand-in failed: $(cat "$1")"; fi
		tries=$((tries + 1))
		[ $tries -lt 600 ] || fail "the stand-in did not start in 120 s"
		sleep 0.2
	done
}
# Waits up to 10 s for none of the paths to be there.
gone() { # WHAT PATH...
	what=$1
	shift
	tries=0
	for path do
		while [ -e "$path" ] || [ -L "$path" ]; do
			tries=$((tries + 1))
			[ $tries -lt 50 ] || fail "$what: $path is still there"
			sleep 0.2
		done
	done
}
# Waits up to 10 s for a lock to be held.
held() { # LOCK WHO
	tries=0
	until ! flock -n "$1" true; do
		tries=$((tries + 1))
		[ $tries -lt 50 ] || fail "$2 did not take its lock in 10 s"
		sleep 0.2
	done
}
# The link and lock that a run of the stand-in has, by its ID.
id_of() { # PID
	pid=$1
	stat=$(cat "/proc/$pid/stat")
	# shellcheck disable=SC2086 # the fields from the third on, split
	set -- ${stat##*) }
	shift 19
	echo "$pid-$1"
}

# A run whose ctest is ended: the stand-in starts the run, a prefix in it
# and a test that holds a lock while it lives, each through the run's with,
# and then becomes a sleep of the same ID.
testing=$dir/testing.lock
# shellcheck disable=SC2016 # the stand-in's own expansions
setpriv --pdeathsig KILL sh -c '"$1" "$2" start >/dev/null && "$1" "$2" with "$3" "$2/prefix" start 1 &&
	{ "$1" "$2" with sh -c "exec 9>\"\$0\" && flock 9 && exec sleep 600" "$4" & } &&
	"$1" "$2" with sh -c "echo \"TMPDIR=\$TMPDIR\"" && echo started && exec sleep 600' \
	sh "$run_folder" "$runs" "$wine" "$testing" </dev/null >"$dir/ended.log" 2>&1 &
stand_in=$!
started "$dir/ended.log"
id=$(id_of "$stand_in")
left=$(readlink "$runs/$id") || fail "the run has no link, $runs/$id"
prefix=$left/prefix
[ -d "$prefix" ] || fail "the run's prefix is not in its folder, $left"
grep -qx "TMPDIR=$left" "$dir/ended.log" || fail "a test's TMPDIR is not the run's folder, $left: $(cat "$dir/ended.log")"
! flock -n "$runs/$id.lock" true || fail "no watch holds the run's lock"
held "$testing" "the run's test"
server_gone "$prefix" &
waiter=$!
kill -KILL "$stand_in"
if wait "$stand_in"; then fail "the stand-in ended before it was killed"; fi
flock -w 10 "$testing" true || fail "a test of the run was still there 10 s after the run's ctest was killed"
wait "$waiter" || fail "the prefix's server was still there 20 s after the run's ctest was killed"
gone "the watch of a run whose ctest was killed" "$left" "$runs/$id" "$runs/$id.lock"

# A run whose watch and ctest are gone, with a prefix whose server is
# still up: as a killed watch leaves it. Its ID is this script's process ID
# with another start time, as when the ID is taken again.
gone=$$-1
left=$(mktemp -d "$tmp/verbScribe-tests.XXXXXX")
ln -s "$left" "$runs/$gone"
: >"$runs/$gone.lock"
"$wine" "$left/prefix" start 1 >/dev/null
# While a watch holds its lock, a start leaves it alone.
# shellcheck disable=SC2016
setpriv --pdeathsig KILL sh -c 'exec 9>"$1" && flock 9 && exec sleep 600' sh "$runs/$gone.lock" </dev/null >/dev/null 2>&1 &
holder=$!
held "$runs/$gone.lock" "the holder"
# A run of its own each time, as a ctest of its own starts and stops it.
next_run() { sh -c '"$1" "$2" start >/dev/null && "$1" "$2" stop >/dev/null' sh "$run_folder" "$runs"; }
next_run
{ [ -d "$left/prefix" ] && [ -L "$runs/$gone" ]; } || fail "a start removed a run while its watch held the lock"
kill "$holder"
if wait "$holder"; then fail "the holder of the lock ended before it was ended"; fi
server_gone "$left/prefix" &
waiter=$!
next_run
wait "$waiter" || fail "the next start left the server of a prefix of a run whose watch and ctest are gone"
gone "the next start, of a run whose watch and ctest are gone" "$left" "$runs/$gone" "$runs/$gone.lock"
# A run whose test failed and left a prefix with its server up, and a file
# of its own: the stop ends the server and removes the prefix, and keeps
# the file.
# shellcheck disable=SC2016 # the run's own expansions
sh -c '"$1" "$2" start && "$1" "$2" with "$3" "$2/prefix" start 1 >/dev/null &&
	"$1" "$2" with sh -c ": >\"\$0\"" "$2/failed.txt" && "$1" "$2" stop' \
	sh "$run_folder" "$runs" "$wine" </dev/null >"$dir/failed.log" 2>&1 || fail "the failed run: $(cat "$dir/failed.log")"
left=$(sed -n "s/^this run's files: //p" "$dir/failed.log")
[ -n "$left" ] || fail "the failed run named no folder: $(cat "$dir/failed.log")"
[ -e "$left/failed.txt" ] || fail "the stop of a run whose test failed did not keep its file"
[ ! -e "$left/prefix" ] || fail "the stop of a run whose test failed left its prefix"
rm -r "$left"
# The watches of this script's own runs end once their stops have run.
gone "the watches of runs that stopped" "$runs"/*.lock
rmdir "$runs" "$tmp"
rm "$dir/ended.log" "$dir/failed.log" "$testing"
rmdir "$dir"
