#!/bin/bash
# A browser for a Wine prefix without a display: Wine's winebrowser starts it with the page the shell was asked to
# open (a Linux path or a file: URL), and it writes what it was given into "opened" beside this script. script/run
# has headless Chromium draw that page afterwards, outside Wine (the Wine 10 root has no Chromium).
here=$(cd "$(dirname "$0")" && pwd)
printf '%s\n' "$1" >"$here/opened.new"
mv "$here/opened.new" "$here/opened"
