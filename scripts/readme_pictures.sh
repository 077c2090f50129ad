#!/usr/bin/env bash
# Redraws the README's pictures in docs/, each the launcher's window at its
# size (420 x 318): the kit's previews of the three layouts in the package,
# each on a picture it suits (the stock one on the demo's, system buttons on a
# light picture, coloured flat buttons on a dark one), and a screenshot of the
# real launcher on the second demo medium, on Xvfb; and the demo's window as
# the kit previews it at 150% (630 x 477).
set -euo pipefail
source "$(dirname "$0")/build.sh"
docs=$ROOT/docs
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$docs"
kit() {
  AUTORUNKIT_EXE=$BUILD/kit/AutoRunKit.exe AUTORUNKIT_WINEPREFIX=$BUILD/autorunkit-wine \
    sh "$ROOT/kit/autorunkit.sh" "$@" >/dev/null
}
# The demo medium branded with a picture and a layout, previewed in English.
preview() {
  local name=$1 picture=$2 layout=$3
  cp -r "$BUILD/medium" "$work/$name"
  [ -z "$picture" ] || kit brand "$work/$name/AutoRun.exe" --out "$work/$name/AutoRun.exe" \
    --picture "$picture" --layout "$layout"
  kit preview "$work/$name" --lang en --out "$work/$name.previews"
  cp "$work/$name.previews/preview_en.png" "$docs/$name.png"
}
convert -size 420x318 "gradient:#F4F7FA-#DCE4EC" "$work/light.png"
convert -size 420x318 "gradient:#202848-#080810" "$work/dark.png"
preview layout-stock "" ""
preview layout-system-buttons "$work/light.png" "$ROOT/medium/layouts/SystemButtons.layout"
preview layout-coloured-buttons "$work/dark.png" "$ROOT/medium/layouts/ColouredButtons.layout"
kit preview "$BUILD/medium" --lang en --dpi 144 --out "$work/scaled"
cp "$work/scaled/preview_en_144dpi.png" "$docs/preview-150.png"

# The real launcher, centred on a screen of 1024 x 768 of its own.
open_sandbox
trap 'close_sandbox; rm -rf "$work"' EXIT
(cd "$BUILD/halcyon" && exec wine AutoRun.exe) &
for _ in $(seq 100); do
  xwininfo -root -tree 2>/dev/null | grep -q '"Halcyon Studio' && break
  sleep 0.2
done
sleep 2
import -window root -crop 420x318+302+225 +repage "$docs/halcyon.png"
echo "README pictures in $docs"
