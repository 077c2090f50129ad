#!/usr/bin/env bash
# Start-up time of the launcher against a bare Win32 window that paints one
# bitmap, measured side by side under the same Wine and wineserver.
#
#   scripts/benchmark.sh [rounds]        (default 15)
#
# BENCH_APP, BENCH_BARE and BENCH_TIMER name other programs to measure or to
# measure with; BENCH_BUILD=0 skips the build.
set -euo pipefail

ROOT=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
source "$ROOT/scripts/wine-env.sh"

rounds=${1:-15}
[[ $rounds =~ ^[1-9][0-9]*$ ]] || { echo "usage: $0 [rounds]" >&2; exit 2; }

app=${BENCH_APP:-$BUILD/medium/AutoRun.exe}
bare=${BENCH_BARE:-$BUILD/tests/bench/BareWindow.exe}
timer=${BENCH_TIMER:-$BUILD/tests/bench/StartTimer.exe}

die() { echo "benchmark: $*" >&2; exit 1; }

if [ "${BENCH_BUILD:-1}" != 0 ]; then
  cd "$ROOT"
  [ -f "$BUILD/build.ninja" ] || cmake --preset default
  cmake --build --preset default --parallel 2 --target demo_medium BareWindow StartTimer
fi
for f in "$app" "$bare" "$timer"; do
  [ -f "$f" ] || die "missing $f"
done

start_display
start_wine

# Prints the milliseconds from the start of $1 until its window shows. The
# program starts in its own folder, as it would from an opened medium.
time_start() {
  local exe dir out
  exe=$(realpath "$1")
  dir=$(dirname "$exe")
  out=$(cd "$dir" && wine "$timer" "Z:${exe//\//\\}") || die "StartTimer failed on $exe"
  out=${out//$'\r'/}
  [[ $out =~ ^[0-9]+(\.[0-9]+)?$ ]] || die "unexpected StartTimer output for $exe: $out"
  echo "$out"
}

median() {
  printf '%s\n' "$@" | sort -g | awk '{ v[NR] = $1 }
    END { if (NR % 2) print v[(NR + 1) / 2]; else printf "%.1f\n", (v[NR / 2] + v[NR / 2 + 1]) / 2 }'
}

range() {
  printf '%s\n' "$@" | sort -g | sed -n '1p;$p' | paste -sd' ' | awk '{ printf "min %s, max %s", $1, $2 }'
}

app_name=$(basename "$app")
bare_name=$(basename "$bare")

# One untimed start each, so that neither side pays alone for a cold file cache.
time_start "$app" >/dev/null
time_start "$bare" >/dev/null

app_times=()
bare_times=()
for ((i = 1; i <= rounds; i++)); do
  # The order swaps every round, so neither program always runs second.
  if ((i % 2)); then
    a=$(time_start "$app")
    b=$(time_start "$bare")
  else
    b=$(time_start "$bare")
    a=$(time_start "$app")
  fi
  app_times+=("$a")
  bare_times+=("$b")
  printf 'round %2d: %-16s %8s ms   %-16s %8s ms\n' "$i" "$app_name" "$a" "$bare_name" "$b"
done

app_median=$(median "${app_times[@]}")
bare_median=$(median "${bare_times[@]}")
echo
echo "$(wine --version) on $(uname -m), $rounds rounds, time to the first visible window"
printf '%-16s median %8s ms   (%s)\n' "$app_name" "$app_median" "$(range "${app_times[@]}")"
printf '%-16s median %8s ms   (%s)\n' "$bare_name" "$bare_median" "$(range "${bare_times[@]}")"
awk -v a="$app_median" -v b="$bare_median" -v name="${app_name%.exe}" \
  'BEGIN { printf "ratio %s/bare: %.2f\n", name, a / b }'

echo
echo "$app_name: $(stat -c %s "$app") bytes"
echo "imported DLLs (size in $WINEPREFIX/drive_c/windows/system32):"
sys32=$WINEPREFIX/drive_c/windows/system32
i686-w64-mingw32-objdump -p "$app" | awk '/DLL Name:/ { print $3 }' | while read -r dll; do
  file=$(find "$sys32" -maxdepth 1 -iname "$dll" -print -quit 2>/dev/null)
  if [ -n "$file" ]; then
    printf '  %-20s %10s bytes\n' "$dll" "$(stat -c %s "$file")"
  else
    printf '  %-20s %10s\n' "$dll" "(not present)"
  fi
done
