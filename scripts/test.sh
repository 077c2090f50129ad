#!/usr/bin/env bash
# Runs every test: set-up, build, then CTest under Wine. The tests run side by
# side, each in a sandbox of its own (scripts/wine-run.sh).
set -euo pipefail
source "$(dirname "$0")/build.sh"
# Left by runs that were killed outright.
rm -rf "$BUILD/sandboxes"
# The server of the tests that share a prefix ends by itself soon after them;
# the run ends after it.
trap 'WINEPREFIX=$BUILD/sandboxes/shared wineserver -w 2>/dev/null || true' EXIT
ctest --preset default "$@"
