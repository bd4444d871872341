#!/bin/sh
# scribe.sh NAME < COMMAND: what verbScribe NAME does, in printf and sed.
printf 'Windows Registry Editor Version 5.00\r\n\r\n[HKEY_CLASSES_ROOT\\Directory\\Background\\shell\\%s\\command]\r\n@="' "$1"
sed -n '1{s/[\r\x1a].*//;s/\x00.*//;s/[\\"]/\\&/g;p;q}' | tr -d '\n'
printf '"\r\n\r\n'
