#!/usr/bin/env bash
# Runs the test program's cases that FILTER names in a sandbox whose prefix
# maps a fresh folder as drive R:. The drive goes, as a disc taken out, once a
# test writes R:\eject.
#
#   drive-root.sh PROGRAM FILTER
set -uo pipefail
source "$(dirname "$0")/../../../scripts/wine-env.sh"
watcher=
trap '[ -n "$watcher" ] && kill "$watcher" 2>/dev/null; close_sandbox' EXIT
trap 'exit 143' TERM
open_sandbox || exit 1
mkdir "$SANDBOX/root"
ln -s "$SANDBOX/root" "$WINEPREFIX/dosdevices/r:"
(
  while [ ! -e "$SANDBOX/root/eject" ]; do sleep 0.1; done
  rm "$WINEPREFIX/dosdevices/r:"
) &
watcher=$!
AUTORUN_ROOT_DRIVE=R: wine "$1" --gtest_filter="$2" &
wait $!
