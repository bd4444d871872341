#!/usr/bin/env bash
# tests/release/same-bytes.bash OUTDIR VERSION EMULATOR...: of the release that
# packaging/release wrote into OUTDIR, another build, from the source
# tarball, a second later and in a hostile environment, gives the same
# SHA256SUMS and BUILDINFO.
set -euo pipefail
# shellcheck source=common.bash
. "$(dirname "$0")/common.bash"

# A second release, a second later, built from the source tarball
# unpacked inside another git work tree, with the temporary folder on a
# tmpfs where there is one, and with an environment that would change
# the bytes if the release let it.
sleep 1
host="$work/another repository"
mkdir -p "$host"
git -C "$host" init -q
git -C "$host" -c user.name=x -c user.email=x@example.org commit -q --allow-empty -m other
tar -xzf "$src" -C "$host"
tmp=$work/tmp
if [ "$(stat -f -c %T /dev/shm 2>/dev/null)" = tmpfs ]; then
	tmp=$(mktemp -d /dev/shm/verbScribe-release-check.XXXXXX)
	trap 'rm -rf "$work" "$tmp"' EXIT
else
	echo "/dev/shm is no tmpfs here: the temporary folder stays where it was"
fi
mkdir -p "$tmp"
env TMPDIR="$tmp" CFLAGS=-g CXXFLAGS='-g -O0' CPPFLAGS=-DVERBSCRIBE_OTHER LDFLAGS=-Wl,--build-id=sha1 \
	CC=false CXX=false ZIPOPT=-9 GZIP=-1 TAR_OPTIONS=--format=posix CDPATH=/ LANGUAGE=de \
	CMAKE_GENERATOR=Ninja "$host/verbScribe-$version/packaging/release" "$work/rebuilt" >/dev/null
if ! diff "$out/SHA256SUMS" "$work/rebuilt/SHA256SUMS" || ! diff "$out/BUILDINFO" "$work/rebuilt/BUILDINFO"; then
	command -v diffoscope >/dev/null && echo "diffoscope shows what differs"
	fail "a build from the source tarball differs from the build of the commit"
fi
