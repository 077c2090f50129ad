#!/usr/bin/env bash
# Runs a Windows program under Wine for CTest (its emulator), so that tests run
# side by side and never meet: in a sandbox of its own (see wine-env.sh) or,
# with --no-display for programs that open no window, on the prefix that such
# programs share. Either way the program runs from a private folder holding
# links to the files of its own folder, so what a test writes beside its
# program stays its own.
#
#   scripts/wine-run.sh [--no-display] PROGRAM [ARGUMENTS...]
#
# AUTORUN_DPI, when set, is the display's scale in the sandbox, in pixels per
# inch (96 is 100%, 144 is 150%): Wine takes it from the user's LogPixels.
set -uo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/wine-env.sh"
folder=
trap 'close_sandbox; [ -n "$folder" ] && rm -rf "$folder"' EXIT
trap 'exit 129' HUP
trap 'exit 130' INT
trap 'exit 143' TERM
if [ "${1:-}" = --no-display ]; then
  shift
  use_shared_prefix || exit 1
else
  open_sandbox || exit 1
  if [ -n "${AUTORUN_DPI:-}" ]; then
    wine reg add 'HKCU\Control Panel\Desktop' /v LogPixels /t REG_DWORD /d "$AUTORUN_DPI" /f \
      >/dev/null 2>&1 || { echo "could not set the display's scale to $AUTORUN_DPI" >&2; exit 1; }
  fi
fi
program=$(realpath "$1")
shift
folder=$(mktemp -d "$BUILD/sandboxes/program.XXXXXX") || exit 1
find "$(dirname "$program")" -maxdepth 1 -type f -exec ln -t "$folder" {} + || exit 1
# In the background, so that a signal reaches the traps at once.
wine "$folder/$(basename "$program")" "$@" &
wait $!
