#!/usr/bin/env bash
# Japanese, Chinese and Korean language files checked, and a Japanese one
# previewed, on a system with a font for them and on one without (fontconfig
# shown no fonts), each in a Wine prefix of its own: without, check and
# preview say so and name the package to install, and check measures
# nothing; with, neither speaks of fonts and check measures the captions. The
# set-up installs the package the kit names, one font for all three.
#   fonts.sh KIT_EXE MEDIUM WRAPPER
set -euo pipefail
kit=$1 medium=$2 wrapper=$3
work=$(mktemp -d)
cleanup() {
  for prefix in "$work"/wine-*; do WINEPREFIX=$prefix wineserver -k 2>/dev/null || true; done
  rm -rf "$work"
}
trap cleanup EXIT
fail() {
  echo "$*" >&2
  exit 1
}
fc-list :lang=ja | grep -q . || fail "no font for Japanese on this system: scripts/setup.sh installs fonts-wqy-microhei"

cp -r "$medium" "$work/medium"
printf '%s\r\n' "[ADMIN_MSG]" "NOADMIN=管理者の権限が必要です。" "[WELCOME]" "PRODUCT=Corvane%CRLF%セットアップ" \
  "WELCOME1=Corvane をお選びいただきありがとうございます" "[COPYRIGHT]" "CAPTION=(c) 2026 Corvane" \
  "[btnInstall]" "CAPTION=今すぐこのコンピューターにインストールしてください" "PATH=Setup\\Setup.exe" "ADMIN=1" "CLOSE=1" \
  "[btnViewSystemRequirements]" "CAPTION=システム要件" "PATH=Docs\\Requirements.htm" \
  "[btnViewDocumentation]" "CAPTION=ドキュメント" "PATH=http://www.example.com/corvane/docs/" \
  "[btnExit]" "CAPTION=終了" "CLOSE=1" "[PackageForTheWeb]" "PATH1=Setup\\Setup.exe" |
  iconv -f UTF-8 -t CP932 >"$work/medium/Autorun/Autorun_ja.ini"
# Chinese, both ways, and Korean: the same font covers them.
for file in zh-CN:GBK:感谢您选择 zh-TW:BIG5:感謝您選擇 ko:CP949:선택해 주셔서 감사합니다; do
  IFS=: read -r language encoding text <<<"$file"
  printf '[WELCOME]\r\nWELCOME1=%s Corvane\r\n' "$text" |
    iconv -f UTF-8 -t "$encoding" >"$work/medium/Autorun/Autorun_$language.ini"
done
printf '<?xml version="1.0"?>\n<fontconfig><cachedir>%s</cachedir></fontconfig>\n' "$work/fc" >"$work/none.conf"

# Runs the wrapper with a prefix named $1 and the arguments after it.
run() {
  local prefix=$1
  shift
  (unset DISPLAY; AUTORUNKIT_EXE=$kit AUTORUNKIT_WINEPREFIX=$work/wine-$prefix "$wrapper" "$@") \
    >"$work/out" 2>"$work/err" || true
}
gap="warning: this system has no font with Japanese letters for the window: it draws 'Corvane をお選びいただきありがとうございます' in"
package="as boxes or as other letters; install one, such as Debian's fonts-wqy-microhei"
caption="warning: the caption of btnInstall needs"

FONTCONFIG_FILE=$work/none.conf run without check "$work/medium"
grep -qF "Autorun_ja.ini: $gap" "$work/out" && grep -qF "$package, and check again" "$work/out" ||
  fail "check without a font says: $(cat "$work/out" "$work/err")"
! grep -qF "$caption" "$work/out" || fail "check measures without a font: $(cat "$work/out")"
for language in zh-CN zh-TW ko; do
  grep "Autorun_$language.ini: warning: this system has no font with" "$work/out" | grep -qF "$package" ||
    fail "check without a font says of $language: $(cat "$work/out")"
done
FONTCONFIG_FILE=$work/none.conf run without preview "$work/medium" --lang ja --out "$work/previews"
grep -qF "AutoRunKit: ${gap/warning: /warning: preview_ja.png: }" "$work/err" && grep -qF "$package" "$work/err" ||
  fail "preview without a font says: $(cat "$work/err")"

run with check "$work/medium"
! grep -q "no font" "$work/out" || fail "check with a font says: $(cat "$work/out")"
grep -qF "Autorun_ja.ini:9: $caption" "$work/out" || fail "check with a font does not measure: $(cat "$work/out")"
run with preview "$work/medium" --lang ja --out "$work/previews"
[ ! -s "$work/err" ] || fail "preview with a font says: $(cat "$work/err")"
