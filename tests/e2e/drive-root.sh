#!/usr/bin/env bash
# Maps a fresh folder as drive R: of the Wine prefix and runs the test program's
# drive-root case against it.
set -euo pipefail
source "$(dirname "$0")/../../scripts/wine-env.sh"
root=$(mktemp -d)
link="$WINEPREFIX/dosdevices/r:"
ln -sfn "$root" "$link"
trap 'rm -f "$link"; rm -rf "$root"' EXIT
AUTORUN_ROOT_DRIVE=R: "$(dirname "$0")/../../scripts/wine-run.sh" "$1" --gtest_filter='*DrivesRoot*'
