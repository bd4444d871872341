#!/bin/sh
# run-folder.sh RUNS start | stop | with COMMAND [ARG...]
#
# The life of one ctest run's files, and of what its tests start, from the
# run's start to its end and to what the next run of the build tree does.
# A run is known by its ctest, the parent of every test: by that process's
# ID and its start time since boot (/proc/PID/stat), which no process that
# takes the ID later shares. RUNS, in the build tree, holds for each run
# going on a link to its folder, RUNS/ID, and the lock of its watch,
# RUNS/ID.lock. Two runs at once, of two build trees or of one (the
# program's loop beside the whole suite), never meet.
#
# start, the first test of every run (files:start):
#   1. removes what each earlier run of this build tree left whose watch
#      is gone and whose ctest too, as a watch that was itself killed
#      leaves it (end_run below);
#   2. makes this run's folder, in the temporary folder, with a name of its
#      own, and its link and lock;
#   3. leaves the run's watch, in a session of its own, holding the lock:
#      once a second it asks whether the ctest is still there. Once stop
#      has removed the link, it removes the lock and ends. Once the ctest is
#      gone without a stop (Ctrl-C, a kill, a hang-up), it ends the run
#      (end_run) and removes the link and the lock.
# with, every test's command: runs COMMAND with each ARG that names RUNS, or
#   a path under it, alone or after an option's "=", taken to be in this
#   run's folder, and with TMPDIR the run's folder, so that every file that
#   a test makes is there; sent SIGTERM once the ctest is gone.
# stop, the last test (files:stop): ends any Wine prefix that a failed test
#   left, removes the link, and the folder unless the tests that failed
#   left their files there, which it lists.
set -eu
usage() { echo "usage: run-folder.sh RUNS start | stop | with COMMAND [ARG...]" >&2; exit 2; }
[ $# -ge 2 ] || usage
runs=$1
here=$(dirname "$0")

# The ID of process PID: PID-START, START its start time, the 22nd field of
# /proc/PID/stat (the 20th after the command's name, which may hold blanks
# and parentheses); nothing where there is no such process.
id_of() { # PID
	pid=$1
	stat=$(cat "/proc/$pid/stat" 2>/dev/null) || return 0
	# shellcheck disable=SC2086 # the fields from the third on, split
	set -- ${stat##*) }
	shift 19
	echo "$pid-$1"
}

# Ends each Wine prefix left in a run's folder, known by the log that
# wine-prefix.sh keeps beside it from the start of its server on: its
# server, and with it every Wine process of the prefix, all at once, each
# waited for (a live server goes on writing into its prefix); then the
# prefix goes. Fails where a server could not be ended.
end_prefixes() { # FOLDER
	find "$1" -name '*.log' -type f | {
		ending=
		while IFS= read -r log; do
			[ ! -d "${log%.log}" ] || { "$here/wine-prefix.sh" "${log%.log}" end & ending="$ending $!"; }
		done
		for p in $ending; do
			wait "$p"
		done
	}
}
# Ends a run that is over: its prefixes, then its folder. Only a folder that
# start made is touched.
end_run() { # FOLDER
	case $1 in
	*/verbScribe-tests.??????) ;;
	*) return 0 ;;
	esac
	[ -d "$1" ] || return 0
	end_prefixes "$1"
	rm -rf "$1"
}

case $2 in
start)
	[ $# = 2 ] || usage
	# Ctrl-C, which ends the run's ctest, would leave a folder without a
	# link here: the start goes on to leave the watch, which then ends the
	# run.
	trap '' INT HUP TERM
	mkdir -p "$runs"
	for lock in "$runs"/*.lock; do
		[ -e "$lock" ] || continue
		id=${lock##*/}
		id=${id%.lock}
		# Its watch holds the lock while it lives; a watch that was killed
		# leaves its ctest going on.
		flock -n "$lock" true || continue
		[ "$(id_of "${id%-*}")" != "$id" ] || continue
		if [ -L "$runs/$id" ]; then
			end_run "$(readlink "$runs/$id")"
			rm -f "$runs/$id"
		fi
		rm -f "$lock"
	done
	id=$(id_of "$PPID")
	[ -n "$id" ] || { echo "run-folder.sh: the run's ctest, process $PPID, is gone" >&2; exit 1; }
	# The lock first, so that a link is never without one.
	exec 9>"$runs/$id.lock"
	flock -n 9 || { echo "run-folder.sh: the lock of run $id is held already" >&2; exit 1; }
	dir=$(mktemp -d "${TMPDIR:-/tmp}/verbScribe-tests.XXXXXX")
	ln -s "$dir" "$runs/$id"
	# The watch inherits the lock, and holds it once this script has ended;
	# in a session of its own, no signal that ends a run reaches it, and it
	# takes them as they were (a timeout must end what it waits for).
	setsid env --default-signal=INT,HUP,TERM "$0" "$runs" watch "$id" "$dir" </dev/null >/dev/null 2>&1 &
	echo "this run's files: $dir"
	;;
watch)
	[ $# = 4 ] || usage
	id=$3 dir=$4
	while [ -L "$runs/$id" ] && [ "$(id_of "${id%-*}")" = "$id" ]; do
		sleep 1 9>&-
	done
	if [ -L "$runs/$id" ]; then
		end_run "$dir" 9>&-
		rm -f "$runs/$id"
	fi
	rm -f "$runs/$id.lock"
	;;
stop)
	[ $# = 2 ] || usage
	link=$runs/$(id_of "$PPID")
	dir=$(readlink "$link") || exit 0
	# A test that failed may have left a prefix whose server is still up.
	end_prefixes "$dir"
	# The link last, so that the watch ends a run whose stop was broken off.
	if ! rmdir "$dir" 2>/dev/null; then
		echo "kept in $dir, the files of the tests that failed:"
		ls -A "$dir"
	fi
	rm -f "$link"
	;;
with)
	shift 2
	run=$runs/$(id_of "$PPID")
	for arg do
		shift
		option=
		case $arg in
		-*=*) option=${arg%%=*}= arg=${arg#*=} ;;
		esac
		case $arg in
		"$runs" | "$runs"/*) arg=$run${arg#"$runs"} ;;
		esac
		set -- "$@" "$option$arg"
	done
	# GoogleTest's discovery of the tests, in the build, has no run.
	if dir=$(readlink "$run"); then
		export TMPDIR="$dir"
	fi
	exec setpriv --pdeathsig TERM -- "$@"
	;;
*)
	usage
	;;
esac
