#!/bin/sh
# Runs the publisher's kit, AutoRunKit.exe, under Wine on Linux, and makes a
# medium's disc image with xorriso (autorunkit.sh --help says how). It keeps
# a Wine prefix of its own whose graphics driver is Wine's null driver: the
# kit draws the launcher's window without any display, on a server as on a
# desktop. Paths may be written the Linux way, and names and texts in any
# script, under any locale.
set -e
iso_usage="  autorunkit.sh iso MEDIUM --out FILE [--label TEXT]"
# Wine and xorriso read arguments and file names in the locale's character
# set; in one without letters beyond ASCII (C, POSIX, or a locale the system
# lacks) they would lose them, so they read them as UTF-8. The kit speaks
# English, and so do the system's reasons it gives for a failure, which Wine
# would give in the locale's language and the kit's system's code page.
if [ -n "${LC_ALL:-}" ]; then
  export LC_CTYPE="$LC_ALL"
  unset LC_ALL
fi
if [ "$(locale charmap 2>/dev/null)" = ANSI_X3.4-1968 ]; then
  export LC_CTYPE=C.UTF-8
fi
export LC_MESSAGES=C

# The number of UTF-16 characters of a text given in UTF-8, as Joliet and
# Windows count them; its bytes when it is no UTF-8.
utf16_length() {
  if units=$(printf %s "$1" | iconv -f UTF-8 -t UTF-16LE 2>/dev/null | wc -c); then
    echo $((units / 2))
  else
    printf %s "$1" | wc -c
  fi
}

# The disc image of a medium, with xorriso: ISO 9660 with the long names
# Windows reads (Joliet, which keeps 103 characters of a name and would cut
# the rest without a word, so a longer name is refused) and those Linux reads
# (Rock Ridge), files of any size, and a volume label Windows shows whole (16
# characters). The kit's own files at the medium's root stay off the disc.
make_iso() {
  medium= out= label=
  while [ $# -gt 0 ]; do
    case $1 in
      --out | --label)
        if [ $# -lt 2 ]; then echo "autorunkit: $1 needs a value" >&2; exit 2; fi
        if [ "$1" = --out ]; then out=$2; else label=$2; fi
        shift 2 ;;
      -*) printf 'autorunkit: unknown option %s\nusage:\n%s\n' "$1" "$iso_usage" >&2; exit 2 ;;
      *) [ -z "$medium" ] || { echo "autorunkit: unexpected argument $1" >&2; exit 2; }
         medium=$1; shift ;;
    esac
  done
  if [ -z "$medium" ] || [ -z "$out" ]; then
    printf "autorunkit: iso needs the medium's folder and --out FILE\nusage:\n%s\n" "$iso_usage" >&2
    exit 2
  fi
  if ! command -v xorriso >/dev/null; then
    echo "autorunkit: xorriso makes the disc image (on Debian: apt install xorriso)" >&2
    exit 2
  fi
  if [ ! -d "$medium" ]; then
    echo "autorunkit: error: $medium: no such folder" >&2
    exit 2
  fi
  medium=${medium%/}
  [ -n "$label" ] || label=$(basename "$(cd "$medium" && pwd)")
  length=$(utf16_length "$label")
  if [ "$length" -lt 1 ] || [ "$length" -gt 16 ]; then
    echo "autorunkit: error: the volume label '$label' needs 1 to 16 characters; give one with --label" >&2
    exit 2
  fi
  # The label Linux reads holds 32 bytes of UTF-8: 10 Chinese or Japanese characters.
  bytes=$(printf %s "$label" | wc -c)
  if [ "$bytes" -gt 32 ]; then
    echo "autorunkit: error: the volume label '$label' takes $bytes bytes in UTF-8, and a disc holds 32 (16 letters of a European script, 10 Chinese or Japanese characters); give a shorter one with --label" >&2
    exit 2
  fi
  # A name of 104 bytes or more may have more than 103 characters.
  too_long=$(cd "$medium" && LC_ALL=C find . -mindepth 1 -regextype posix-basic -regex '.*/[^/]\{104,\}' | sort |
    while IFS= read -r path; do
      length=$(utf16_length "${path##*/}")
      if [ "$length" -gt 103 ]; then printf '\n  %s (%s characters)' "${path#./}" "$length"; fi
    done)
  if [ -n "$too_long" ]; then
    echo "autorunkit: error: a disc keeps 103 characters of a name for Windows; shorten:$too_long" >&2
    exit 2
  fi
  set --
  for own in AutoRunKit.exe autorunkit.sh Publishers.txt; do
    if [ -e "$medium/$own" ]; then set -- "$@" -x "$medium/$own"; fi
  done
  rm -f "$out.part"
  if ! log=$(xorriso -as mkisofs -iso-level 3 -J -joliet-long -r -V "$label" "$@" \
    -o "$out.part" "$medium" 2>&1); then
    rm -f "$out.part"
    printf 'autorunkit: error: xorriso could not make %s:\n%s\n' "$out" "$log" >&2
    exit 2
  fi
  mv -f "$out.part" "$out"
  echo "$out: the disc image of $medium, labelled $label"
}
if [ "${1:-}" = iso ]; then
  shift
  make_iso "$@"
  exit 0
fi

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
# The names the kit adds to a folder given without a slash ("check Medium")
# joined with slashes, as this system writes paths.
export AUTORUNKIT_SEPARATOR=/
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
# The kit's usage, in its help and after a mistake, as this script's, with
# the command it adds.
as_wrapper() {
  sed -e 's/^  AutoRunKit /  autorunkit.sh /' -e 's/^                   \[/                      [/' \
    -e "s|^  autorunkit.sh --help\$|$iso_usage\\n  autorunkit.sh --help|"
}
case ${1:-} in
  --help | -h)
    wine "$exe" --help | as_wrapper
    exit 0 ;;
esac
# The kit's output goes through pipes: on a terminal, Wine would give it a
# console of its own, with its own line ends. Through a pipe the kit writes
# UTF-8 with LF line ends, as Linux programs do.
status=$(mktemp)
trap 'rm -f "$status"' EXIT
set +e
{ { wine "$exe" "$@" 3>&-; echo $? >"$status"; } 2>&1 1>&3 | as_wrapper >&2; } 3>&1 | cat
exit "$(cat "$status")"
