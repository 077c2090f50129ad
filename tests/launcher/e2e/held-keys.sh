#!/usr/bin/env bash
# Keys as a person holds them, through the X server: a key held down repeats
# there as on a real keyboard. Enter or the space bar held for two seconds on
# the launcher's install button starts its program once; Alt+Space, the first
# keys after the start, starts nothing and leaves the window open.
#
#   held-keys.sh AUTORUN_EXE PROBE_EXE
set -uo pipefail
source "$(dirname "$0")/../../../scripts/wine-env.sh"
trap close_sandbox EXIT
trap 'exit 143' TERM
open_sandbox || exit 1
medium=$SANDBOX/medium
mkdir -p "$medium/Autorun" "$medium/Setup"
cp "$1" "$medium/AutoRun.exe"
cp "$2" "$medium/Setup/Setup.exe"
printf '[btnInstall]\r\nPATH=Setup\\Setup.exe\r\n' >"$medium/Autorun/Autorun_en.ini"
(cd "$medium" && exec wine AutoRun.exe) &

fail() {
  echo "$*" >&2
  exit 1
}
# The launcher's window, the only one of its size.
window() {
  local w
  for w in $(xdotool search --onlyvisible --classname autorun.exe 2>/dev/null); do
    xdotool getwindowgeometry "$w" | grep -q 'Geometry: 420x318' && echo "$w" && return 0
  done
  return 1
}
for _ in $(seq 200); do window >/dev/null && break; sleep 0.1; done
wnd=$(window) || fail "the launcher shows no window"
# The display has no window manager: keys go to the window under the pointer,
# here the picture, away from every button; the install button has the focus.
eval "$(xdotool getwindowgeometry --shell "$wnd")"
xdotool mousemove $((X + 60)) $((Y + 150))
started() { find "$medium/Setup" -name '*.started' | wc -l; }

status=0
while IFS='|' read -r name keys expected; do
  before=$(started)
  # shellcheck disable=SC2086 # the xdotool commands of the case
  xdotool $keys
  # A start the keys asked for has written its record by then.
  sleep 2
  n=$(($(started) - before))
  if [ "$n" != "$expected" ]; then
    echo "$name: $n starts, expected $expected" >&2
    status=1
  fi
  window >/dev/null || fail "$name: the launcher's window has gone"
done <<'EOF'
Alt+Space, Alt let go first|keydown alt keydown space keyup alt keyup space|0
Alt+Space|key alt+space|0
Enter held for 2 s|keydown Return sleep 2 keyup Return|1
space bar held for 2 s|keydown space sleep 2 keyup space|1
EOF
touch "$medium/Setup/release-all"
exit $status
