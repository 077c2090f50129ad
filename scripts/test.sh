#!/usr/bin/env bash
# Runs every test: set-up, build, then CTest under Wine. Each test runs in a
# sandbox of its own (scripts/wine-run.sh), so they run side by side.
set -euo pipefail
source "$(dirname "$0")/build.sh"
prepare_prefix
# Left by runs that were killed outright.
rm -rf "$BUILD/sandboxes"
ctest --preset default "$@"
