#!/bin/sh
# wine-prefix.sh DIR start SLOTS | stop | end | run COMMAND [ARG...]
#
# Keeps a throwaway Wine prefix for one test run, whose server serves SLOTS
# tests at once. The server is started once and kept alive, with its streams
# sent to DIR.log: a Wine process that inherits a captured pipe holds it
# open, and every capture after it waits seconds. A start or a stop that
# fails ends the server, and keeps that log as DIR.failed.log, which the
# run's folder keeps.
#
# The server lives until the stop; where a run ends without one (Ctrl-C, a
# kill), until the run's watch ends it as end does (run-folder.sh, which
# knows the prefix by DIR.log, there from before its server starts). Should
# nothing end it, it ends by itself 15 minutes after its last client, more
# than a run leaves a prefix unused.
set -eu
usage() { echo "usage: wine-prefix.sh DIR start SLOTS | stop | end | run COMMAND [ARG...]" >&2; exit 2; }
[ $# -ge 2 ] || usage
dir=$1 what=$2
shift 2
log=$dir.log
# Wine's errors are kept, so that a run that Wine itself fails says why.
export WINEPREFIX="$dir" WINEDEBUG=-all,err+all WINEDLLOVERRIDES='winemenubuilder.exe=d'
# A UTF-8 locale, so that Wine hands non-ASCII arguments to the program as
# Windows does, through the ANSI code page, which Wine takes from the
# locale: C.UTF-8 gives 1252, and a test may ask for another.
export LC_ALL="${VERBSCRIBE_WINE_LOCALE:-C.UTF-8}"
# Debian's Wine keeps its server's socket in /run/user/UID/wine, or, where
# that folder does not exist (containers, chroots, CI), in a folder that it
# makes in TMPDIR and names in the prefix's file "wineserver". Wine 10 then
# frees the text of the variable TMPDIR itself, and aborts at start
# ("free(): invalid pointer") wherever TMPDIR is set; without it, Wine 8 and
# 10 alike make that folder in /tmp.
unset TMPDIR

# Ends the prefix's server, and with it every Wine process of the prefix,
# each a client of the server's, and waits for it to exit: the processes
# of the prefix are found through Wine, not among the machine's. A server
# is found through its prefix folder, so one whose folder went first could
# not be ended any more. wineserver -k says with status 1 that there was
# none to end: at a start, of a prefix that an earlier run left (bench/run
# keeps its own); at an end, of a prefix whose start was broken off before
# its server started; at a stop, the run's own server, which was to serve
# every test to the end, had ended before it, and a later test met another
# server, or none. That fails the stop.
end_server() { # start | stop | end
	[ -d "$dir" ] || return 0
	ended=0
	wineserver -k || ended=$?
	timeout 60 wineserver -w
	# The folder in /tmp that the server's socket was in, where it was there.
	if [ -f "$dir/wineserver" ]; then
		server=$(cat "$dir/wineserver")
		case $server in
		wine-??????) rm -rf "/tmp/$server" ;;
		esac
	fi
	if [ $ended = 1 ] && [ "$1" = stop ]; then
		echo "wine-prefix.sh: the server of $dir had ended before the stop" >&2
		return 1
	elif [ $ended != 0 ] && [ $ended != 1 ]; then
		echo "wine-prefix.sh: wineserver -k failed with status $ended" >&2
		return 1
	fi
}

# Raises the soft limit of open files to the hard one, for the server; a
# hard limit lower than the tests that run at once in it want (SLOTS, which
# the configure reckoned from the limit it saw) fails the start. POSIX sh's
# ulimit has no -H or -S, but dash's, bash's and busybox's have.
open_files() {
	# shellcheck disable=SC3045
	hard=$(ulimit -H -n)
	need=$((128 * slots + 512))
	if [ "$hard" != unlimited ] && [ "$hard" -lt "$need" ]; then
		echo "wine-prefix: the hard limit of open files is $hard, and $slots tests at once in one Wine server" \
			"want $need: configure again, which counts the tests at once from the limit" >&2
		exit 1
	fi
	# shellcheck disable=SC3045
	ulimit -S -n "$hard"
}

# A start or a stop that failed ends the server, and keeps its log beside
# the run's files, and shows it.
said_why() {
	status=$?
	if [ $status != 0 ]; then
		end_server end </dev/null >>"$log" 2>&1 || echo "wine-prefix.sh: the server of $dir did not end" >>"$log"
		rm -rf "$dir"
		mv -f "$log" "$dir.failed.log"
		{
			echo "wine-prefix.sh: the prefix's $what failed; $dir.failed.log:"
			cat "$dir.failed.log"
		} >&2
	fi
	exit $status
}

case $what in
start)
	case $#:${1:-} in 1:*[!0-9]* | 1:0* | 1:) usage ;; 1:*) slots=$1 ;; *) usage ;; esac
	trap said_why EXIT
	end_server start </dev/null >"$log" 2>&1
	rm -rf "$dir"
	mkdir -p "$dir"
	# The server holds a few files for each Wine process of the run, and
	# many tests run at once. Started by Wine itself, it would raise its soft
	# limit of open files to the hard one; started here, it keeps the
	# caller's, which is 1024 at a login.
	open_files
	wineserver -p900 </dev/null >>"$log" 2>&1
	wineboot -i </dev/null >>"$log" 2>&1
	;;
stop)
	[ $# = 0 ] || usage
	trap said_why EXIT
	end_server stop </dev/null >>"$log" 2>&1
	rm -rf "$dir" "$log"
	;;
end)
	[ $# = 0 ] || usage
	end_server end </dev/null >/dev/null 2>&1
	rm -rf "$dir" "$log"
	;;
run)
	exec wine "$@"
	;;
*)
	usage
	;;
esac
