#!/bin/sh
# run-folder.sh RUNS start | stop | with COMMAND [ARG...]
#
# The folder that one ctest run keeps every test's files in, made anew in the
# temporary folder for each run with a name of its own. RUNS, in the build
# tree, holds a link to it for each run going on, named by the process ID of
# that run's ctest, which is the parent of every test it starts: two runs at
# once, of two build trees or of one (the program's loop beside the whole
# suite), never meet.
# stop removes the run's folder if the tests left nothing there: a failed
# test leaves its files, and they are listed.
# with runs COMMAND with each ARG that names RUNS, or a path under it, alone
# or after an option's "=", taken to be in this run's folder: the rule that
# keeps runs apart, for every command that ctest starts with a path of the
# run's (a Wine prefix's start and stop, and each GoogleTest program, whose
# --files=RUNS names the run's folder itself).
#
# start also removes what interrupted runs of this build tree left: the
# folder and link of each run whose ctest is gone, once no watch of its Wine
# prefixes holds a lock there (wine-prefix.sh: each ends its prefix's
# server within seconds of the ctest). A run whose ID another process has
# taken since is left to a later start.
set -eu
usage() { echo "usage: run-folder.sh RUNS start | stop | with COMMAND [ARG...]" >&2; exit 2; }
[ $# -ge 2 ] || usage
runs=$1
run=$runs/$PPID
case $2 in
start)
	mkdir -p "$runs"
	for link in "$runs"/*; do
		[ -L "$link" ] || continue
		# A kill of no signal asks whether that ctest is still there.
		[ "$link" = "$run" ] || ! kill -0 "${link##*/}" 2>/dev/null || continue
		left=$(readlink "$link")
		case $left in
		*/verbScribe-tests.??????) ;;
		*) continue ;;
		esac
		for lock in "$left"/*.lock; do
			[ ! -e "$lock" ] || flock -n "$lock" true || continue 2
		done
		rm -rf "$left"
		rm -f "$link"
	done
	dir=$(mktemp -d "${TMPDIR:-/tmp}/verbScribe-tests.XXXXXX")
	ln -sfn "$dir" "$run"
	echo "this run's files: $dir"
	;;
stop)
	dir=$(readlink "$run") || exit 0
	rm -f "$run"
	if ! rmdir "$dir" 2>/dev/null; then
		echo "kept in $dir, the files of the tests that failed:"
		ls -A "$dir"
	fi
	;;
with)
	shift 2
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
	exec "$@"
	;;
*)
	usage
	;;
esac
