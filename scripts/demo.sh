#!/usr/bin/env bash
# Runs the launcher on the demo medium. Without a display it runs on Xvfb and
# saves a screenshot instead.
set -euo pipefail
source "$(dirname "$0")/build.sh"
show_program "$BUILD/medium" AutoRun.exe "$BUILD/demo.png"
