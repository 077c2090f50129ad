#!/usr/bin/env bash
# Runs the test program's drive-root case in a sandbox whose prefix maps a fresh
# folder as drive R:.
set -uo pipefail
source "$(dirname "$0")/../../scripts/wine-env.sh"
trap close_sandbox EXIT
trap 'exit 143' TERM
open_sandbox || exit 1
mkdir "$SANDBOX/root"
ln -s "$SANDBOX/root" "$WINEPREFIX/dosdevices/r:"
AUTORUN_ROOT_DRIVE=R: wine "$1" --gtest_filter='*DrivesRoot*' &
wait $!
