#!/usr/bin/env bash
# tests/release/hardening.bash OUTDIR VERSION EMULATOR...: of the release that
# packaging/release wrote into OUTDIR, the Linux programs are hardened as
# Debian expects.
set -euo pipefail
# shellcheck source=common.bash
. "$(dirname "$0")/common.bash"

# Control-flow protection is each processor's own: on x86-64 the mark
# "x86 feature: IBT, SHSTK", on ARM64 "AArch64 feature: BTI, PAC". The
# linker marks a program only where every file linked into it carries
# the mark, the system's start files among them, so a plain program
# built here with the release's flags says what the tools can give. A
# program carries that mark and no other; without one, its functions
# must still begin with the landing pads (ENDBR64; BTI or PACIASP).
marks() { # PROGRAM: its marks, or nothing where it has none
	local notes
	notes=$(readelf -nW "$1") || fail "readelf cannot read the notes of $1"
	grep -o -e 'x86 feature: .*' -e 'AArch64 feature: .*' <<<"$notes" || [ $? = 1 ] || fail "grep failed on the notes of $1"
}
given() { # COMPILER FLAG...: the mark that a plain program gets
	printf 'int main(void) { return 0; }\n' >"$work/plain.c"
	"$@" "$work/plain.c" -o "$work/plain" || fail "$1 cannot build a plain program"
	marks "$work/plain"
}
pads() { # PROGRAM OBJDUMP PATTERN [FROM TO]
	"$2" -d ${4:+--start-address="$4" --stop-address="$5"} "$1" | grep -P "$3" >/dev/null ||
		fail "$1 has no landing pads${4:+ at $4}: it is not compiled for control-flow protection"
}
# On x86-64 the C library's own code has ENDBR64 too, so the pad is
# looked for at main, whose address _start hands on in %rdi.
main_of() { # PROGRAM
	local entry
	entry=$(readelf -h "$1" | awk '/Entry point/ { print $4 }')
	objdump -d --start-address="$entry" --stop-address=$((entry + 64)) "$1" |
		sed -n 's/.*lea .*,%rdi *# *\(0x\)\{0,1\}\([0-9a-f]*\).*/0x\2/p' | head -n1
}
# hardening-check checks the mark of each processor that it knows of
# (Debian 12's x86-64's alone, Debian 13's both): each program is spared
# the other processor's, and its own where the tools give none.
spare() { # PROCESSOR MARK: the options, on one line
	local own=--nocfprotection other=--nobranchprotection
	[ "$1" = x86_64 ] || { own=--nobranchprotection; other=--nocfprotection; }
	local options=("$other") known=()
	[ -n "$2" ] || options+=("$own")
	# Its help, like Pod::Usage's, ends with status 1.
	local help
	help=$(hardening-check --help 2>&1) || [ $? = 1 ] || fail "hardening-check --help failed: $help"
	for option in "${options[@]}"; do
		if grep -q -- "$option" <<<"$help"; then known+=("$option"); fi
	done
	echo "${known[*]}"
}
# A program's marks are those the tools give its kind of program; without
# a mark, its code has the landing pads all the same. Its relocations are
# read-only and bound at start.
protected() { # PROCESSOR PROGRAM MARK
	local processor=$1 program=$2 mark=$3 carried main
	carried=$(marks "$program")
	[ "$carried" = "$mark" ] || fail "$program carries '$carried', where the tools give '$mark'"
	if [ -z "$mark" ] && [ "$processor" = x86_64 ]; then
		main=$(main_of "$program")
		[ -n "$main" ] || fail "$program: no main found from its entry point"
		pads "$program" objdump $'\tendbr64' "$main" $((main + 4))
	elif [ -z "$mark" ]; then
		pads "$program" aarch64-linux-gnu-objdump $'\t(paciasp|bti)\\b'
	fi
	readelf -lW "$program" | grep GNU_RELRO >/dev/null || fail "$program has no read-only relocations"
	readelf -d "$program" | grep 'Flags:.*NOW' >/dev/null || fail "$program does not bind at start"
}
# The Debian programs as Debian checks them: hardening-check's own status
# decides, and each line that it must say yes to says so.
debian_hardened() { # PROCESSOR PROGRAM MARK
	local options spared report
	options=$(spare "$1" "$3")
	read -ra spared <<<"$options"
	hardening-check "${spared[@]}" "$2" || fail "hardening-check ${spared[*]} $2"
	report=$(hardening-check "${spared[@]}" "$2")
	for check in 'Position Independent Executable' 'Stack protected' 'Read-only relocations' 'Immediate binding'; do
		grep -q "$check: yes" <<<"$report" || fail "$2: $check"
	done
}

# Each processor's compiler with its control-flow flags, as the builds have
# them, and the mark that a plain program of each kind, static or not, gets
# (learnt once a kind).
declare -A compiler=([x86_64]="g++ -fcf-protection" [aarch64]="aarch64-linux-gnu-g++ -mbranch-protection=standard")
declare -A given_marks=()
learn_mark() { # PROCESSOR static|dynamic
	local flags
	[ -z "${given_marks[$1 $2]+set}" ] || return 0
	[ -n "${compiler[$1]:-}" ] || fail "no compiler is known here for $1"
	[ "$2" = static ] && flags=-static-pie || flags="-fPIE -pie"
	# shellcheck disable=SC2086 # the compiler and its flags, word by word
	given_marks[$1 $2]=$(given ${compiler[$1]} $flags)
}

# Every Linux program of the release that packaging/release-packages lists,
# of its processor and kind (static where it needs no dynamic loader): each
# .deb's, which Debian's own check takes too, and each tar.gz's.
check() { # PROGRAM [debian]
	local processor kind
	processor=$(processor_of "$1")
	kind=dynamic
	readelf -lW "$1" | grep -q INTERP || kind=static
	learn_mark "$processor" $kind
	protected "$processor" "$1" "${given_marks[$processor $kind]}"
	[ -z "${2:-}" ] || debian_hardened "$processor" "$1" "${given_marks[$processor $kind]}"
}
mapfile -t debs < <(of_kind .deb)
for package in "${debs[@]}"; do
	dpkg-deb -x "$package" "$work/$(basename "$package" .deb)"
	check "$work/$(basename "$package" .deb)/usr/bin/verbScribe" debian
done
mapfile -t tars < <(of_kind .tar.gz)
for tar in "${tars[@]}"; do
	tar -xzf "$tar" -C "$work"
	check "$work/$(basename "$tar" .tar.gz)/bin/verbScribe"
done
