# shellcheck shell=bash
# installed PACKAGE: whether dpkg has PACKAGE installed, for the scripts of
# .ci that source this.
installed() { dpkg-query -W -f='${Status}' "$1" 2>/dev/null | grep -q 'ok installed'; }
