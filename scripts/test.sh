#!/usr/bin/env bash
# Runs every test: set-up, build, then CTest under Wine on a display.
set -euo pipefail
source "$(dirname "$0")/build.sh"
# The tests move the pointer and type: they get a display of their own, never
# the desktop of whoever runs them.
unset DISPLAY
start_display
start_wine
# The tests share one display and drive it with real input: one at a time.
ctest --preset default "$@"
