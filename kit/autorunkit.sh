#!/bin/sh
# Runs the publisher's kit, AutoRunKit.exe, under Wine on Linux:
#   autorunkit.sh check MEDIUM
#   autorunkit.sh preview MEDIUM [--lang ll ...] [--out DIR] [--hot] [--focused]
#   autorunkit.sh brand LAUNCHER --out FILE [--picture BMP|PNG|JPEG] [--icon ICO] [--version a.b.c.d] ...
# It keeps a Wine prefix of its own whose graphics driver is Wine's null
# driver: the kit draws the launcher's window without any display, on a
# server as on a desktop. Paths may be written the Linux way.
set -e
here=$(cd "$(dirname "$0")" && pwd)
exe=${AUTORUNKIT_EXE:-}
if [ -z "$exe" ]; then
  for candidate in "$here/AutoRunKit.exe" "$here/../build/kit/AutoRunKit.exe"; do
    if [ -f "$candidate" ]; then exe=$candidate; break; fi
  done
fi
if [ -z "$exe" ]; then
  echo "autorunkit: no AutoRunKit.exe beside this script; set AUTORUNKIT_EXE to it" >&2
  exit 2
fi
if ! command -v wine >/dev/null; then
  echo "autorunkit: Wine is needed (on Debian: apt install wine wine32 fonts-wine)" >&2
  exit 2
fi
export WINEPREFIX="${AUTORUNKIT_WINEPREFIX:-${XDG_CACHE_HOME:-$HOME/.cache}/autorunkit/wine}"
export WINEARCH=win32
export WINEDEBUG="${WINEDEBUG:--all}"
export WINEDLLOVERRIDES="${WINEDLLOVERRIDES:-mscoree,mshtml=}"
unset DISPLAY WAYLAND_DISPLAY
if [ ! -f "$WINEPREFIX/system.reg" ]; then
  mkdir -p "$WINEPREFIX"
  wineboot --init >/dev/null 2>&1
  wine reg add 'HKCU\Software\Wine\Drivers' /v Graphics /d null /f >/dev/null 2>&1
  # The launcher's font; Wine finds its own copy only in the prefix's font folder.
  for font in /usr/share/wine/fonts/tahoma.ttf /usr/share/wine/fonts/tahomabd.ttf; do
    if [ -f "$font" ]; then cp "$font" "$WINEPREFIX/drive_c/windows/Fonts/"; fi
  done
  # The next start reads the driver setting afresh.
  wineserver -k 2>/dev/null || true
  wineserver -w 2>/dev/null || true
fi
exec wine "$exe" "$@"
