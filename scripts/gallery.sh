#!/usr/bin/env bash
# Runs the button gallery, Gallery.exe: the button classes in the
# configurations that matter. Without a display it runs on Xvfb and saves a
# screenshot instead.
set -euo pipefail
source "$(dirname "$0")/build.sh"
show_program "$BUILD/gallery" Gallery.exe "$BUILD/gallery.png"
