#!/bin/bash
# A browser for a Wine prefix without a display: Wine's winebrowser starts it with the page the shell was asked to
# open (a Linux path or a file: URL), and headless Chromium draws that page into page.png beside this script.
# Beside it too: "opened" (what it was given), "chromium.log", and "status" (Chromium's exit code), written last.
here=$(cd "$(dirname "$0")" && pwd)
printf '%s\n' "$1" >"$here/opened"
profile=$(mktemp -d)
# Without the networking switches Chromium tries to reach its servers, which this machine refuses.
chromium --headless --no-sandbox --disable-gpu --disable-quic --no-first-run --disable-background-networking \
    --disable-component-update --disable-sync --user-data-dir="$profile" --hide-scrollbars \
    --window-size=1024,768 --screenshot="$here/page.png" "$1" >"$here/chromium.log" 2>&1
status=$?
rm -rf "$profile"
echo "$status" >"$here/status"
