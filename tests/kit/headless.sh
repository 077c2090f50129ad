#!/usr/bin/env bash
# The Linux wrapper previews with no display at all (a fresh Wine prefix of
# its own on Wine's null graphics driver), and its pictures equal those the
# kit paints beside a display.
#   headless.sh KIT_EXE MEDIUM WRAPPER WINE_RUN
set -euo pipefail
kit=$1 medium=$2 wrapper=$3 wine_run=$4
work=$(mktemp -d)
cleanup() {
  WINEPREFIX=$work/wine wineserver -k 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT
(unset DISPLAY; AUTORUNKIT_EXE=$kit AUTORUNKIT_WINEPREFIX=$work/wine \
  "$wrapper" preview "$medium" --lang de fr --out "$work/headless" >/dev/null)
"$wine_run" "$kit" preview "$medium" --lang de fr --out "$work/display" >/dev/null
for ll in de fr; do
  compare -metric AE "$work/headless/preview_$ll.png" "$work/display/preview_$ll.png" null: 2>/dev/null || {
    echo "preview_$ll.png differs without a display" >&2
    exit 1
  }
done
