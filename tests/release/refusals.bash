#!/usr/bin/env bash
# tests/release/refusals.bash OUTDIR VERSION EMULATOR...: of the release that
# packaging/release wrote into OUTDIR, a tree that is not the commit's, or
# whose time is unknown, is not released; built anyway, its BUILDINFO lists
# what differed.
set -euo pipefail
# shellcheck source=common.bash
. "$(dirname "$0")/common.bash"

# Each stops before anything is built, and says why.
refused() { # EXPECTED-WORDS COMMAND...: fails unless the release is refused so
	local words=$1 said
	shift
	rm -rf "$work/refused"
	if said=$("$@" "$work/refused" 2>&1); then
		fail "released: $*"
	fi
	grep -q -- "$words" <<<"$said" || fail "$* said: $said"
	[ -z "$(ls -A "$work/refused" 2>/dev/null)" ] || fail "$* wrote $(ls "$work/refused")"
}
refused "not a number" env SOURCE_DATE_EPOCH=yesterday "$root/packaging/release" --uncommitted
tar -xzf "$src" -C "$work"
tree=$work/verbScribe-$version
echo " " >>"$tree/LICENSE"
refused "LICENSE: FAILED" "$tree/packaging/release"
# Built anyway, the release says which files were not the commit's.
"$tree/packaging/release" --uncommitted "$work/anyway" >/dev/null
sed -n "/^Tree: not the commit's; these files differed from it:$/,/^[^ ]/p" "$work/anyway/BUILDINFO" | grep -qx ' LICENSE' ||
	fail "BUILDINFO of a changed tree does not list LICENSE:"$'\n'"$(cat "$work/anyway/BUILDINFO")"
# shellcheck disable=SC2016 # the words of sh -c's own
refused "set SOURCE_DATE_EPOCH" sh -c 'rm "$0/packaging/commit" && exec "$0/packaging/release" "$1"' "$tree"
