#!/bin/sh
# wine-prefix.sh DIR start SLOTS | stop | run COMMAND [ARG...]
#
# Keeps a throwaway Wine prefix for one test run, whose server serves SLOTS
# tests at once. The server is started once and kept alive, with its streams
# sent to DIR.log: a Wine process that inherits a captured pipe holds it
# open, and every capture after it waits seconds. A start that fails keeps
# that log as DIR.failed.log, which the run's folder keeps with it.
set -eu
usage() { echo "usage: wine-prefix.sh DIR start SLOTS | stop | run COMMAND [ARG...]" >&2; exit 2; }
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
# not be ended any more; wineserver -k says with status 1 that there was
# none to end.
end_server() {
	[ -d "$dir" ] || return 0
	wineserver -k 2>/dev/null || [ $? = 1 ]
	timeout 60 wineserver -w
	# The folder in /tmp that the server's socket was in, where it was there.
	[ -f "$dir/wineserver" ] || return 0
	server=$(cat "$dir/wineserver")
	case $server in
	wine-??????) rm -rf "/tmp/$server" ;;
	esac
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

# A start that failed keeps its log, and shows it.
said_why() {
	status=$?
	[ $status = 0 ] && return
	mv -f "$log" "$dir.failed.log"
	{
		echo "wine-prefix: the prefix did not start; $dir.failed.log:"
		cat "$dir.failed.log"
	} >&2
	exit $status
}

case $what in
start)
	case $#:${1:-} in 1:*[!0-9]* | 1:0* | 1:) usage ;; 1:*) slots=$1 ;; *) usage ;; esac
	trap said_why EXIT
	end_server </dev/null >"$log" 2>&1
	rm -rf "$dir"
	mkdir -p "$dir"
	# The server holds a few files for each Wine process of the run, and
	# many tests run at once. Started by Wine itself, it would raise its soft
	# limit of open files to the hard one; started here, it keeps the
	# caller's, which is 1024 at a login.
	open_files
	wineserver -p </dev/null >>"$log" 2>&1
	wineboot -i </dev/null >>"$log" 2>&1
	;;
stop)
	end_server </dev/null >>"$log" 2>&1
	rm -rf "$dir" "$log"
	;;
run)
	exec wine "$@"
	;;
*)
	usage
	;;
esac
