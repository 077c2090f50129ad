#!/usr/bin/env bash
# Runs the launcher on the demo medium. Without a display it runs on Xvfb and
# saves a screenshot instead.
set -euo pipefail
had_display=0
[ -n "${DISPLAY:-}" ] && xdpyinfo >/dev/null 2>&1 && had_display=1
source "$(dirname "$0")/build.sh"
start_display
start_wine
cd "$BUILD/medium"
if [ "$had_display" = 1 ]; then
  exec wine AutoRun.exe
fi
wine AutoRun.exe &
app=$!
sleep 4
shot="$BUILD/demo.png"
import -window root "$shot"
kill "$app" 2>/dev/null || true
echo "No display: the launcher ran on Xvfb ($DISPLAY); screenshot saved to $shot"
