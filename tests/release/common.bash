# shellcheck shell=bash
# tests/release/common.bash [--wine=PREFIX] OUTDIR VERSION EMULATOR...: what
# each check of a release that packaging/release wrote into OUTDIR starts
# from, sourced by each: the packages' paths, a folder of the check's own,
# and the helpers. EMULATOR... runs an ARM64 program here, as the toolchain
# file names it (qemu, with the cross C library as the root of its loader
# and libraries); PREFIX, a Wine prefix that harness/wine-prefix.sh started,
# runs the Windows program.
wine_prefix=
# shellcheck disable=SC2034 # for the checks that source this
case ${1:-} in --wine=*) wine_prefix=${1#--wine=}; shift ;; esac
[ $# -ge 3 ] || { echo "usage: $0 [--wine=PREFIX] OUTDIR VERSION EMULATOR..." >&2; exit 2; }
out=$1 version=$2
arm64=("${@:3}")
release=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
here=$(dirname "$release")
root=$(dirname "$here")
# The packages that packaging/release-packages lists, each a path in OUTDIR, and
# those of a kind, by how their names end.
mapfile -t packages < <(grep -v -e '^#' -e '^$' "$root/packaging/release-packages" | awk '{ print $1 }' |
	sed -e "s/VERSION/$version/" -e "s|^|$out/|")
of_kind() { # ENDING: the packages whose names end so, one a line
	local p
	for p in "${packages[@]}"; do
		if [[ $p == *"$1" ]]; then printf '%s\n' "$p"; fi
	done
}
# shellcheck disable=SC2034 # for the checks that source this
src=$out/verbScribe-$version-source.tar.gz
work=$(mktemp -d "${TMPDIR:-/tmp}/verbScribe-release-check.XXXXXX")
trap 'rm -rf "$work"' EXIT
fail() { echo "FAILED: $*" >&2; exit 1; }

# A command with the backslashes and double quotes that the program escapes,
# and its script, spelt out, with CR LF line ends: a package whose program
# drops an escape cannot write it.
sample_command='"C:\Program Files\App\app.exe" "%V"'
sample=$(printf 'Windows Registry Editor Version 5.00\r\n\r\n[HKEY_CLASSES_ROOT\\Directory\\Background\\shell\\Open App here\\command]\r\n@="%s"\r\n\r\n' \
	'\"C:\\Program Files\\App\\app.exe\" \"%V\"' | od -An -tx1)
writes_sample() { # PROGRAM [LAUNCHER...]
	local program=$1 wrote
	shift
	wrote=$(printf '%s\n' "$sample_command" | "$@" "$program" "Open App here" | od -An -tx1) ||
		fail "$program failed to write the sample script"
	[ "$wrote" = "$sample" ] || fail "$program does not write the sample script:"$'\n'"$wrote"$'\n'"instead of"$'\n'"$sample"
}
# The processor that a Linux program is for, as the tar.gz's names say it,
# from its ELF header; and as the .debs' names say it.
processor_of() { # PROGRAM
	local machine
	machine=$(readelf -h "$1" | sed -n 's/^ *Machine: *//p')
	case $machine in
	'Advanced Micro Devices X86-64') echo x86_64 ;;
	AArch64) echo aarch64 ;;
	*) fail "$1 is for $machine, which no check of a release knows" ;;
	esac
}
debian_arch() { # PROCESSOR
	case $1 in
	x86_64) echo amd64 ;;
	aarch64) echo arm64 ;;
	esac
}
# A Linux program of the release writes the sample, under qemu where it is
# for another processor than this machine's.
runs_sample() { # PROGRAM
	local processor
	processor=$(processor_of "$1")
	if [ "$processor" = "$(uname -m)" ]; then
		writes_sample "$1"
	elif [ "$processor" = aarch64 ]; then
		writes_sample "$1" "${arm64[@]}"
	else
		fail "$1 is for $processor, which nothing here runs"
	fi
}
listing() { # what an archive lists, one name a line, sorted
	sort | sed '/^$/d'
}
expect_list() { # NAME EXPECTED ACTUAL
	[ "$2" = "$3" ] || fail "$1 holds"$'\n'"$3"$'\n'"instead of"$'\n'"$2"
}

