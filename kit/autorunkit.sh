#!/bin/sh
# Runs the publisher's kit, AutoRunKit.exe, under Wine on Linux (usage below,
# or autorunkit.sh --help). It keeps a Wine prefix of its own whose graphics
# driver is Wine's null driver: the kit draws the launcher's window without
# any display, on a server as on a desktop. Paths may be written the Linux
# way, and names and texts in any script, under any locale.
set -e
usage() {
  cat <<'USAGE'
usage:
  autorunkit.sh check MEDIUM
  autorunkit.sh preview MEDIUM [--lang ll ...] [--out DIR] [--hot] [--focused]
  autorunkit.sh brand LAUNCHER --out FILE [--picture BMP|PNG|JPEG] [--icon ICO]
                      [--version a.b.c.d] [--product TEXT] [--company TEXT]
                      [--copyright TEXT]
  autorunkit.sh --help
USAGE
}
case ${1:-} in
  --help | -h) usage; exit 0 ;;
esac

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
# Wine reads the arguments and the files' names in the locale's character
# set; in one without letters beyond ASCII (C, POSIX, or a locale the system
# lacks) it would lose them, so it reads them as UTF-8.
if [ "$(locale charmap 2>/dev/null)" = ANSI_X3.4-1968 ]; then
  export LC_ALL=C.UTF-8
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
# The kit's output goes through pipes: on a terminal, Wine would give it a
# console of its own, with its own line ends. Through a pipe the kit writes
# UTF-8 with LF line ends, as Linux programs do.
status=$(mktemp)
trap 'rm -f "$status"' EXIT
set +e
{ { wine "$exe" "$@" 3>&-; echo $? >"$status"; } 2>&1 1>&3 | cat >&2; } 3>&1 | cat
exit "$(cat "$status")"
