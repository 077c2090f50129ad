#!/usr/bin/env bash
# The Linux wrapper under the C locale and the UTF-8 ones the build makes:
# arguments and file names in Japanese, Turkish, Polish and Russian reach the
# kit whole, and its output, UTF-8 with LF line ends, names them as given.
#   unicode.sh KIT_EXE MEDIUM WRAPPER LOCPATH
set -euo pipefail
kit=$1 medium=$2 wrapper=$3 locales=$4
work=$(mktemp -d)
cleanup() {
  WINEPREFIX=$work/wine wineserver -k 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT
fail() {
  echo "$*" >&2
  exit 1
}
# Runs the wrapper in the locale $1 with the arguments after it; its output
# goes to $work/out and $work/err, its status to $status.
status=0
run() {
  local locale=$1
  shift
  status=0
  (unset DISPLAY; LOCPATH=$locales LC_ALL=$locale AUTORUNKIT_EXE=$kit \
    AUTORUNKIT_WINEPREFIX=$work/wine "$wrapper" "$@") >"$work/out" 2>"$work/err" || status=$?
  ! grep -q $'\r' "$work/out" "$work/err" || fail "$locale: the output has CR line ends"
}
# Fails unless the output is exactly the lines given.
expect_out() {
  printf '%s\n' "$@" | cmp -s - "$work/out" || fail "$locale: the output is $(cat "$work/out" "$work/err")"
}
# A text as UTF-16, in hexadecimal, as a version resource stores it.
utf16() { printf %s "$1" | iconv -f UTF-8 -t UTF-16LE | od -An -tx1 -v | tr -d ' \n'; }

product="テッサルーム 3" company="Yazılım A.Ş." copyright="© Żółć, Ёжик"
for locale in C en_US.UTF-8 ru_RU.UTF-8; do
  dir="$work/$locale/Носитель テスト ż"
  mkdir -p "$dir"
  cp -r "$medium/." "$dir/"
  rm "$dir/autorun.inf"
  # A grey that both the white and the black texts read on.
  convert -size 420x318 xc:#767676 "$dir/obraz żółty.png"

  run "$locale" brand "$dir/AutoRun.exe" --out "$dir/wynik ż.exe" --picture "$dir/obraz żółty.png" \
    --product "$product" --company "$company" --copyright "$copyright"
  [ $status = 0 ] || fail "$locale: brand fails: $(cat "$work/err")"
  expect_out "$dir/AutoRun.exe branded into $dir/wynik ż.exe: picture $dir/obraz żółty.png, product '$product', company '$company', copyright '$copyright', title '$product', description '$product installation launcher'."
  hex=$(od -An -tx1 -v "$dir/wynik ż.exe" | tr -d ' \n')
  for text in "$product" "$company" "$copyright"; do
    [[ $hex == *"$(utf16 "$text")"* ]] || fail "$locale: '$text' is not in the version information"
  done

  run "$locale" preview "$dir" --lang en --out "$dir/podgląd"
  expect_out "$dir/podgląd/preview_en.png"
  [ -s "$dir/podgląd/preview_en.png" ] || fail "$locale: no preview in $dir/podgląd"

  # The medium has no autorun.inf: a warning that names it, with a slash
  # after the folder named without one.
  cd "$work/$locale"
  run "$locale" check "${dir##*/}"
  cd "$work"
  [ $status = 1 ] || fail "$locale: check ends with $status"
  expect_out "${dir##*/}/autorun.inf: warning: missing: Windows does not offer to start the launcher when the medium is inserted"

  # The system's reason for a failure in English, as the rest, whatever the
  # locale's language.
  run "$locale" check "$dir/brak"
  [ $status = 2 ] && [ "$(cat "$work/err")" = "AutoRunKit: error: cannot read the folder $dir/brak: File not found (error 2)" ] ||
    fail "$locale: a missing folder gives $status: $(cat "$work/err")"

  # The kit's commands, as the wrapper's, and the one the wrapper adds.
  run "$locale" --help
  [ $status = 0 ] && [ "$(head -n 1 "$work/out")" = usage: ] &&
    grep -qx "  autorunkit.sh check MEDIUM" "$work/out" &&
    grep -qx "  autorunkit.sh iso MEDIUM --out FILE \[--label TEXT\]" "$work/out" ||
    fail "$locale: --help says $(cat "$work/out")"
  # ... and after a mistake.
  run "$locale"
  [ $status = 2 ] && grep -qx "  autorunkit.sh iso MEDIUM --out FILE \[--label TEXT\]" "$work/err" &&
    ! grep -q "  AutoRunKit " "$work/err" || fail "$locale: without a command: $(cat "$work/err")"
done

# The kit itself on a Russian system, as on Windows, its output to a pipe:
# the system's reason for a failure in Russian, in UTF-8 as the rest.
(unset DISPLAY; LOCPATH=$locales LC_ALL=ru_RU.UTF-8 WINEPREFIX=$work/wine WINEDEBUG=-all \
  wine "$kit" check 'C:\нет' 2>&1 | cat) >"$work/err" || true
[ "$(cat "$work/err")" = "AutoRunKit: error: cannot read the folder C:\нет: Файл не найден (error 2)" ] ||
  fail "the system's reason on a Russian system: $(cat "$work/err")"

