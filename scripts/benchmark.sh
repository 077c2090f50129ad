#!/usr/bin/env bash
# The launcher's speed and size figures, each printed with its goal, measured
# in one run under the same Wine and wineserver:
#   - start-up to the first visible, painted window against a bare Win32 window
#     that paints one bitmap, side by side;
#   - the size of AutoRun.exe without its picture and icon;
#   - one paint of each launcher button, and the GDI objects the window holds
#     at rest and after 10,000 repaints (WindowBench, the window in process);
#   - the same for the gallery's picture buttons: one paint of a bitmap-glyph
#     and of an image-list button, of a button with an arrow part drawn by the
#     theme and without it, the gallery's GDI objects (GalleryBench);
#   - from a tracked program's end to the launcher's end (EndTimer).
#
#   scripts/benchmark.sh [rounds]        (start-up rounds, default 31)
#
# BENCH_BUILD=0 skips the build; BENCH_END_ROUNDS sets the rounds of the end
# timing (default 5).
set -euo pipefail

ROOT=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
source "$ROOT/scripts/wine-env.sh"

rounds=${1:-31}
end_rounds=${BENCH_END_ROUNDS:-5}
[[ $rounds =~ ^[1-9][0-9]*$ && $end_rounds =~ ^[1-9][0-9]*$ ]] ||
  { echo "usage: $0 [rounds]" >&2; exit 2; }

die() { echo "benchmark: $*" >&2; exit 1; }

if [ "${BENCH_BUILD:-1}" != 0 ]; then
  cd "$ROOT"
  [ -f "$BUILD/build.ninja" ] || cmake --preset default
  cmake --build --preset default --parallel 2 --target bench
fi
bench=$BUILD/tests/launcher/bench
app=$BUILD/medium/AutoRun.exe
for f in "$app" "$bench"/{BareWindow,StartTimer,WindowBench,GalleryBench,EndTimer,Ender}.exe; do
  [ -f "$f" ] || die "missing $f"
done

start_display
start_wine

winpath() { local p; p=$(realpath "$1"); echo "Z:${p//\//\\}"; }
# Runs a Windows program, its output without carriage returns.
run() { local out; out=$(wine "$@") || return 1; echo "${out//$'\r'/}"; }
median() {
  printf '%s\n' "$@" | sort -g | awk '{ v[NR] = $1 }
    END { if (NR % 2) print v[(NR + 1) / 2]; else printf "%.2f\n", (v[NR / 2] + v[NR / 2 + 1]) / 2 }'
}
range() { printf '%s\n' "$@" | sort -g | sed -n '1p;$p' | paste -sd' ' | awk '{ printf "min %s, max %s", $1, $2 }'; }

# The figures and their goals, printed together at the end.
summary=()
figure() { # name value unit goal-text verdict
  summary+=("$(printf '%-44s %12s %-3s goal %-14s %s' "$1" "$2" "$3" "$4" "$5")")
}
verdict() { awk -v v="$1" -v g="$2" 'BEGIN { print (v <= g) ? "met" : "MISSED" }'; }

# A medium of our own: the demo medium with the window bench beside the launcher,
# and a second one whose install button starts a tracked program that ends by itself.
work=$BUILD/bench-medium
rm -rf "$work"
mkdir -p "$work/end/Autorun"
cp -r "$BUILD/medium/." "$work/"
cp "$bench/WindowBench.exe" "$work/"
cp "$app" "$bench/Ender.exe" "$work/end/"
printf '[btnInstall]\r\nPATH=Ender.exe\r\nCLOSE=1\r\n[PackageForTheWeb]\r\nPATH1=Ender.exe\r\n' \
  >"$work/end/Autorun/Autorun_en.ini"

# --- start-up ------------------------------------------------------------------
# Milliseconds from the start of $1 until its window shows painted. The program
# starts in its own folder, as it would from an opened medium.
time_start() {
  local out
  out=$(cd "$(dirname "$1")" && run "$bench/StartTimer.exe" "$(winpath "$1")") ||
    die "StartTimer failed on $1"
  [[ $out =~ ^[0-9]+(\.[0-9]+)?$ ]] || die "unexpected StartTimer output for $1: $out"
  echo "$out"
}
launcher=$work/AutoRun.exe
bare=$bench/BareWindow.exe
# One untimed start each, so that neither side pays alone for a cold file cache.
time_start "$launcher" >/dev/null
time_start "$bare" >/dev/null
app_times=()
bare_times=()
for ((i = 1; i <= rounds; i++)); do
  # The order swaps every round, so neither program always runs second.
  if ((i % 2)); then
    a=$(time_start "$launcher")
    b=$(time_start "$bare")
  else
    b=$(time_start "$bare")
    a=$(time_start "$launcher")
  fi
  app_times+=("$a")
  bare_times+=("$b")
  printf 'round %2d: AutoRun.exe %8s ms   BareWindow.exe %8s ms\n' "$i" "$a" "$b"
done
app_median=$(median "${app_times[@]}")
bare_median=$(median "${bare_times[@]}")
# The two starts of a round ran back to back, under the same load from the
# rest of the machine: the ratio within each round is the figure, its median
# over the rounds the result.
ratios=()
for ((i = 0; i < rounds; i++)); do
  ratios+=("$(awk -v a="${app_times[i]}" -v b="${bare_times[i]}" 'BEGIN { printf "%.4f", a / b }')")
done
ratio=$(median "${ratios[@]}")
echo "AutoRun.exe    median $app_median ms ($(range "${app_times[@]}"))"
echo "BareWindow.exe median $bare_median ms ($(range "${bare_times[@]}"))"
fastest() { printf '%s\n' "$@" | sort -g | head -1; }
awk -v r="$ratio" -v a="$app_median" -v b="$bare_median" -v am="$(fastest "${app_times[@]}")" \
  -v bm="$(fastest "${bare_times[@]}")" \
  'BEGIN { printf "median of the per-round ratios %.3f; ratio of the medians %.3f, of the fastest starts %.3f\n", r, a / b, am / bm }'
figure "start-up to painted window, AutoRun/bare" "$ratio" "x" "<= 1.00" "$(verdict "$ratio" 1.00)"

# --- size ----------------------------------------------------------------------
# The picture is the BACKGROUND bitmap; the icon is the icon group and its
# images. objdump indents the resource directory by level: type entries by 3
# blanks, name entries by 5, data leaves by 8.
total=$(stat -c %s "$app")
artwork=0
while IFS= read -r line; do
  if [[ $line =~ ^[0-9a-f]+\ {3}Entry:\ ID:\ 0x([0-9a-f]+) ]]; then
    type=$((16#${BASH_REMATCH[1]}))
  elif [[ $line =~ ^[0-9a-f]+\ {5}Entry: ]]; then
    [[ $line == *": BACKGROUND,"* ]] && named=1 || named=0
  elif [[ $line =~ Leaf:.*Size:\ 0x([0-9a-f]+) ]]; then
    if { [ "$type" = 2 ] && [ "$named" = 1 ]; } || [ "$type" = 3 ] || [ "$type" = 14 ]; then
      artwork=$((artwork + 16#${BASH_REMATCH[1]}))
    fi
  fi
done < <(i686-w64-mingw32-objdump -p "$app" | sed -n '/The .rsrc Resource Directory/,/Resources start/p')
rest=$((total - artwork))
echo "AutoRun.exe: $total bytes, of which picture and icon $artwork bytes"
figure "AutoRun.exe without picture and icon" "$rest" "B" "<= 245760" "$(verdict "$rest" 245760)"
echo "imported DLLs: $(i686-w64-mingw32-objdump -p "$app" | awk '/DLL Name:/ { printf "%s ", $3 }')"

# --- the window in process -----------------------------------------------------
window=$(cd "$work" && run WindowBench.exe) || die "WindowBench failed"
echo "$window"
slowest=$(awk '/^paint / && $3 > m { m = $3 } END { print m }' <<<"$window")
at_rest=$(awk '/^gdi-at-rest / { print $2 }' <<<"$window")
after=$(awk '/^gdi-after / { print $2 }' <<<"$window")
repaints=$(awk '/^gdi-after / { print $3 }' <<<"$window")
figure "one paint of a launcher button (slowest)" "$slowest" "ms" "<= 0.5" "$(verdict "$slowest" 0.5)"
figure "GDI objects of the window at rest" "$at_rest" "" "<= 40" "$(verdict "$at_rest" 40)"
figure "GDI objects after $repaints repaints" "$after" "" "<= $at_rest (flat)" "$(verdict "$after" "$at_rest")"

# --- the gallery's picture buttons in process -----------------------------------
gallery=$(run "$bench/GalleryBench.exe") || die "GalleryBench failed"
echo "$gallery"
paint_of() { awk -v b="$1" '$1 == "paint" && $2 == b { print $3 }' <<<"$gallery"; }
bitmap_paint=$(paint_of btnBitmapLeft)
list_paint=$(paint_of btnListLeft)
gallery_rest=$(awk '/^gdi-at-rest / { print $2 }' <<<"$gallery")
gallery_after=$(awk '/^gdi-after / { print $2 }' <<<"$gallery")
gallery_paints=$(awk '/^gdi-after / { print $3 }' <<<"$gallery")
figure "one paint of a bitmap-glyph button" "$bitmap_paint" "ms" "<= 0.5" "$(verdict "$bitmap_paint" 0.5)"
figure "one paint of an image-list button" "$list_paint" "ms" "<= 0.5" "$(verdict "$list_paint" 0.5)"
themed_arrow=$(paint_of btnThemedArrow)
plain_arrow=$(paint_of btnPlainArrow)
figure "one paint of a themed button with an arrow" "$themed_arrow" "ms" "<= 0.5" \
  "$(verdict "$themed_arrow" 0.5)"
figure "the same button without the theme" "$plain_arrow" "ms" "<= 0.5" "$(verdict "$plain_arrow" 0.5)"
figure "GDI objects of the gallery at rest" "$gallery_rest" "" "-" ""
figure "GDI objects of the gallery after $gallery_paints paints" "$gallery_after" "" \
  "<= $gallery_rest (flat)" "$(verdict "$gallery_after" "$gallery_rest")"

# --- tracked program's end to the launcher's end -------------------------------
end_times=()
for ((i = 1; i <= end_rounds; i++)); do
  t=$(run "$bench/EndTimer.exe" "$(winpath "$work/end/AutoRun.exe")") || die "EndTimer failed"
  [[ $t =~ ^-?[0-9]+(\.[0-9]+)?$ ]] || die "unexpected EndTimer output: $t"
  end_times+=("$t")
done
end_median=$(median "${end_times[@]}")
echo "tracked end to launcher end: ${end_times[*]} ms"
figure "tracked program's end to launcher's end" "$end_median" "ms" "<= 30" "$(verdict "$end_median" 30)"

echo
echo "$(wine --version) on $(uname -m); $rounds start-up rounds, $end_rounds end rounds (medians)"
printf '%s\n' "${summary[@]}"
