#!/usr/bin/env bash
# Runs the launcher on the demo medium, or with "halcyon" on the second demo
# (a publisher's own medium, made with the kit). Without a display it runs on
# Xvfb and saves a screenshot instead.
#   scripts/demo.sh [halcyon]
set -euo pipefail
demo=${1:-}
case $demo in
  "") medium=medium shot=demo.png ;;
  halcyon) medium=halcyon shot=demo-halcyon.png ;;
  *) echo "usage: $0 [halcyon]" >&2; exit 2 ;;
esac
source "$(dirname "$0")/build.sh"
show_program "$BUILD/$medium" AutoRun.exe "$BUILD/$shot"
