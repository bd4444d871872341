#!/usr/bin/env bash
# manual-date.bash MANPAGE CHANGELOG VERSION
#
# The manual page is dated with its version's day in CHANGELOG.md, the
# heading "## VERSION (YYYY-MM-DD)".
set -euo pipefail
man=$1 changelog=$2 version=$3
day=$(sed -n "s/^## ${version//./\\.} (\([0-9]\{4\}-[0-9]\{2\}-[0-9]\{2\}\))$/\1/p" "$changelog")
[ -n "$day" ] || { echo "$changelog has no heading ## $version (YYYY-MM-DD)" >&2; exit 1; }
want=".Dd \$Mdocdate: $(LC_ALL=C date -u -d "$day" '+%B %-d %Y') \$"
have=$(sed -n '/^\.Dd /{p;q}' "$man")
[ "$have" = "$want" ] || { echo "$man is dated '$have', where version $version in $changelog wants '$want'" >&2; exit 1; }
