#!/usr/bin/env bash
# tests/release/lintian.bash OUTDIR VERSION EMULATOR...: of the release that
# packaging/release wrote into OUTDIR, lintian finds no error and no warning
# in either .deb.
set -euo pipefail
# shellcheck source=common.bash
. "$(dirname "$0")/common.bash"

# As root, lintian says so on standard error; that is no finding. Its
# caches go where this check's files go, and with them. Its status is
# not 0 for an error or a warning, and for a package it cannot read.
mapfile -t debs < <(of_kind .deb)
for package in "${debs[@]}"; do
	if ! TMPDIR=$work lintian --fail-on error,warning --tag-display-limit 0 "$package" 2>"$work/lintian.err"; then
		cat "$work/lintian.err" >&2
		fail "lintian: $package"
	fi
done
