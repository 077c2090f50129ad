# Sourced by the other scripts: the project's Wine prefix under the build
# folder, displays, and sandboxes in which programs run side by side.
ROOT=${ROOT:-$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)}
BUILD=${BUILD:-$ROOT/build}
export WINEPREFIX=${WINEPREFIX:-$BUILD/wineprefix}
export WINEARCH=win32
export WINEDEBUG=${WINEDEBUG:--all}
# No Mono or Gecko installer prompts in a fresh prefix.
export WINEDLLOVERRIDES=${WINEDLLOVERRIDES:-mscoree,mshtml=}

start_display() {
  if [ -n "${DISPLAY:-}" ] && xdpyinfo >/dev/null 2>&1; then
    return 0
  fi
  local n=${AUTORUN_XVFB_DISPLAY:-97}
  export DISPLAY=:$n
  if ! xdpyinfo >/dev/null 2>&1; then
    Xvfb ":$n" -screen 0 1024x768x24 -nolisten tcp >/dev/null 2>&1 &
    for _ in $(seq 50); do
      xdpyinfo >/dev/null 2>&1 && break
      sleep 0.1
    done
  fi
  xdpyinfo >/dev/null 2>&1 || { echo "could not start Xvfb on $DISPLAY" >&2; return 1; }
}

# Makes the project's prefix once: Wine's first start, and the window's font.
# Several callers may ask at once; one makes it, the others wait.
prepare_prefix() {
  mkdir -p "$BUILD"
  [ -f "$WINEPREFIX/.autorun-ready" ] && return 0
  (
    flock 9
    [ -f "$WINEPREFIX/.autorun-ready" ] && exit 0
    # No display: nothing Wine makes here needs one.
    DISPLAY= wineboot --init >/dev/null 2>&1
    wineserver -w
    # Windows ships Tahoma, the window's font; Wine's own copy is not found by
    # its font loader unless it lies in the prefix's font folder.
    local fonts="$WINEPREFIX/drive_c/windows/Fonts"
    for f in /usr/share/wine/fonts/tahoma.ttf /usr/share/wine/fonts/tahomabd.ttf; do
      [ -f "$f" ] && cp "$f" "$fonts/"
    done
    [ -f "$WINEPREFIX/system.reg" ] && touch "$WINEPREFIX/.autorun-ready"
  ) 9>"$BUILD/.wineprefix.lock"
  [ -f "$WINEPREFIX/.autorun-ready" ] || { echo "could not make the Wine prefix $WINEPREFIX" >&2; return 1; }
}

start_wine() {
  prepare_prefix || return 1
  # A persistent server keeps every later Wine start cheap.
  wineserver -p >/dev/null 2>&1 || true
  # The first program on a new server starts Wine's background services; they
  # would keep the output of whatever started them open.
  wine cmd /c exit </dev/null >/dev/null 2>&1 || true
}

# Copies the prefix $1 to $2. Wine's program files are only read, so they are
# shared as hard links; everything Wine may write (registry, INI and INF files)
# is copied.
copy_prefix() {
  mkdir "$2" &&
    cp -a "$1/dosdevices" "$1/.update-timestamp" "$1"/*.reg "$2/" &&
    cp -al "$1/drive_c" "$2/" &&
    (cd "$2" && find drive_c -type f ! -regex '.*\.\(dll\|exe\|drv\|sys\|ocx\|acm\|cpl\|nls\|vxd\|tlb\|ttf\|ds\|ax\|com\|mod\|msstyles\)' \
      -exec sh -c 'for f; do cp --remove-destination "$0/$f" "$f"; done' "$1" {} +)
}

# Programs that open no window run without a display on one copy of the prefix
# that they share, made once; its wineserver ends by itself about 2 s after
# the last of them.
use_shared_prefix() {
  prepare_prefix || return 1
  local shared=$BUILD/sandboxes/shared
  mkdir -p "$BUILD/sandboxes"
  if [ ! -f "$shared/.ready" ]; then
    (
      flock 9
      [ -f "$shared/.ready" ] && exit 0
      rm -rf "$shared"
      copy_prefix "$WINEPREFIX" "$shared" && touch "$shared/.ready"
    ) 9>"$BUILD/sandboxes/shared.lock"
  fi
  [ -f "$shared/.ready" ] || return 1
  export WINEPREFIX=$shared
  unset DISPLAY
}

# A sandbox is a run of Wine that shares nothing with any other: an X display of
# its own (so its own pointer, keyboard focus and foreground window), a copy of
# the project's prefix (so its own wineserver, desktop, registry, temporary
# folder and drive letters) and a folder of its own for the program it runs.
# open_sandbox sets SANDBOX, DISPLAY and WINEPREFIX; close_sandbox ends every
# program of the sandbox, its wineserver and its display, and removes it.
open_sandbox() {
  prepare_prefix || return 1
  local template=$WINEPREFIX
  mkdir -p "$BUILD/sandboxes"
  SANDBOX=$(mktemp -d "$BUILD/sandboxes/XXXXXX") || return 1
  # The display: Xvfb takes the first free number itself, under the X server's
  # own lock, so runs from any number of checkouts never meet on one.
  mkfifo "$SANDBOX/display"
  Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3>"$SANDBOX/display" >/dev/null 2>&1 &
  SANDBOX_XVFB=$!
  SANDBOX_OWNER=$BASHPID
  local prefix=$SANDBOX/prefix
  copy_prefix "$template" "$prefix" || return 1
  local n
  read -r n <"$SANDBOX/display" || { echo "could not start Xvfb" >&2; return 1; }
  export DISPLAY=:$n WINEPREFIX=$prefix
  # Whoever opened the sandbox closes it; should it be killed outright (as a
  # test that runs out of time is), a watcher outside its process tree does.
  ( (
    trap '' HUP INT TERM
    while kill -0 "$SANDBOX_OWNER" 2>/dev/null; do sleep 1; done
    close_sandbox
  ) </dev/null >/dev/null 2>&1 & )
}

close_sandbox() {
  [ -n "${SANDBOX:-}" ] || return 0
  local prefix=$SANDBOX/prefix server
  if [ -f "$prefix/wineserver" ]; then
    WINEPREFIX=$prefix wineserver -k 2>/dev/null
    WINEPREFIX=$prefix wineserver -w 2>/dev/null
    # The server's socket folder outlives it.
    server=$(cat "$prefix/wineserver")
    [[ $server =~ ^wine-[A-Za-z0-9]+$ ]] && rm -rf "/tmp/$server"
  fi
  # The display server is the owner's child; the watcher checks the display's
  # lock file, which names its server while it runs, so that it never hits a
  # process that took over the number.
  if [ "$SANDBOX_OWNER" = "$BASHPID" ] ||
    [ "$(tr -dc 0-9 <"/tmp/.X${DISPLAY#:}-lock" 2>/dev/null)" = "$SANDBOX_XVFB" ]; then
    kill "$SANDBOX_XVFB" 2>/dev/null
    wait "$SANDBOX_XVFB" 2>/dev/null
  fi
  rm -rf "$SANDBOX"
  SANDBOX=
}

# Runs the Windows program $2 from the folder $1 on the user's display when
# there is one; otherwise on Xvfb, where a screenshot is saved to $3 once the
# program has had time to paint, and the program is ended.
show_program() {
  local folder=$1 program=$2 shot=$3 had_display=0
  [ -n "${DISPLAY:-}" ] && xdpyinfo >/dev/null 2>&1 && had_display=1
  start_display
  start_wine
  cd "$folder"
  if [ "$had_display" = 1 ]; then
    exec wine "$program"
  fi
  wine "$program" &
  local app=$!
  sleep 4
  import -window root "$shot"
  kill "$app" 2>/dev/null || true
  echo "No display: $program ran on Xvfb ($DISPLAY); screenshot saved to $shot"
}
