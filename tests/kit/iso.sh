#!/usr/bin/env bash
# The disc image as the project makes it (cmake --build build --target iso)
# and a publisher (autorunkit.sh iso), listed with xorriso: the medium
# folder's files exactly, by their long names as Windows reads them (Joliet),
# autorun.inf and the launcher at the root as they are on the medium, and the
# product's volume label; names of 103 characters, counted as Windows counts
# them, keep every character and longer ones are refused; the kit's own files
# stay off the disc.
#   iso.sh BUILD VERSION LABEL WRAPPER
set -euo pipefail
build=$1 version=$2 label=$3 wrapper=$4
# xorriso lists names beyond ASCII in a UTF-8 locale only.
export LC_ALL=C.UTF-8
medium=$build/medium
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() {
  echo "$*" >&2
  exit 1
}
# The files of an image by the names Windows reads, one per line, sorted.
joliet_files() {
  xorriso -read_fs norock -indev "$1" -find / -type f 2>/dev/null | sed "s/^'//; s/'\$//" | sort
}
# The Joliet volume label: the volume identifier of the supplementary volume
# descriptor, 16 characters of UTF-16.
joliet_label() {
  local sector type
  for sector in 16 17 18 19 20; do
    type=$(dd if="$1" bs=2048 skip=$sector count=1 2>/dev/null | head -c 1 | od -An -tu1 | tr -d ' ')
    if [ "$type" = 2 ]; then
      dd if="$1" bs=2048 skip=$sector count=1 2>/dev/null | tail -c +41 | head -c 32 |
        iconv -f UTF-16BE -t UTF-8 | sed 's/ *$//'
      return
    fi
  done
}

iso=$build/AutoRun-$version.iso
rm -f "$iso"
cmake --build "$build" --target iso >"$work/build.log" 2>&1 || fail "the iso target fails: $(cat "$work/build.log")"
[ -f "$iso" ] || fail "no $iso"

(cd "$medium" && find . -type f | sed 's/^\.//' | sort) >"$work/medium.txt"
joliet_files "$iso" >"$work/image.txt"
grep -qx /AutoRun.exe "$work/image.txt" || fail "no launcher at the image's root"
grep -qx /autorun.inf "$work/image.txt" || fail "no autorun.inf at the image's root"
grep -qx /Autorun/Autorun_en.ini "$work/image.txt" || fail "no Autorun folder"
diff -u "$work/medium.txt" "$work/image.txt" >"$work/diff.txt" ||
  fail "the image holds other files than the medium: $(cat "$work/diff.txt")"
for file in AutoRun.exe autorun.inf Autorun/Autorun_de.ini Setup/Setup.exe; do
  xorriso -osirrox on -read_fs norock -indev "$iso" -extract "/$file" "$work/out/$file" >/dev/null 2>&1
  cmp -s "$medium/$file" "$work/out/$file" || fail "$file differs on the image"
done
xorriso -indev "$iso" -pvd_info 2>/dev/null | grep -q "^Volume Id *: $label\$" ||
  fail "the image's volume id is not $label: $(xorriso -indev "$iso" -pvd_info 2>/dev/null)"
[ "$(joliet_label "$iso")" = "$label" ] || fail "the Joliet label is '$(joliet_label "$iso")', not $label"

# Long names, nested, on a medium of its own, through the kit's command under
# the C locale: 103 characters are kept whole, also of a name in Cyrillic
# (206 bytes), 104 are refused rather than cut; the kit stays off the disc.
long="Read this before you install the product on a computer of your company or at your home, with thanks.txt"
[ ${#long} -eq 103 ] || fail "the long name has ${#long} characters"
cyrillic=$(printf 'Я%.0s' $(seq 99)).txt
mkdir -p "$work/own/Extras/Second level"
cp "$medium/autorun.inf" "$build/kit/AutoRunKit.exe" "$wrapper" "$work/own/"
echo "read me" >"$work/own/Extras/Second level/$long"
echo "прочти" >"$work/own/Extras/$cyrillic"
LC_ALL=C "$wrapper" iso "$work/own" --out "$work/own.iso" --label "Acme Tool 2026" >/dev/null ||
  fail "the kit cannot make an image of another medium"
printf '%s\n' "/Extras/$cyrillic" "/Extras/Second level/$long" /autorun.inf | sort >"$work/own-expected.txt"
joliet_files "$work/own.iso" | diff -u "$work/own-expected.txt" - ||
  fail "the long names do not keep every character"
[ "$(joliet_label "$work/own.iso")" = "Acme Tool 2026" ] || fail "the other label is '$(joliet_label "$work/own.iso")'"
refused() { # ISO_NAME LABEL: the kit refuses and leaves no image
  ! "$wrapper" iso "$work/own" --out "$work/$1" --label "$2" >"$work/refusal.txt" 2>&1 &&
    [ ! -e "$work/$1" ]
}
refused bad-label.iso "A label of seventeen" || fail "a label Windows cannot show whole is taken"
grep -q "needs 1 to 16 characters" "$work/refusal.txt" || fail "the label's refusal says: $(cat "$work/refusal.txt")"
"$wrapper" iso "$work/own" --out "$work/cyrillic.iso" --label "УстановкаПрограм" >/dev/null &&
  [ "$(joliet_label "$work/cyrillic.iso")" = "УстановкаПрограм" ] || fail "a label of 32 bytes is not taken whole"
refused bad-label.iso "セットアップ・ディスク 2026" || fail "a label of 38 bytes is taken"
grep -q "takes 38 bytes in UTF-8, and a disc holds 32" "$work/refusal.txt" ||
  fail "the Japanese label's refusal says: $(cat "$work/refusal.txt")"
mv "$work/own/Extras/Second level/$long" "$work/own/Extras/Second level/${long%.txt}!.txt"
refused bad-name.iso "Acme" || fail "a name of 104 characters is taken"
grep -q "Second level/${long%.txt}!.txt (104 characters)" "$work/refusal.txt" ||
  fail "the long name's refusal says: $(cat "$work/refusal.txt")"
echo "the image lists the medium's $(wc -l <"$work/image.txt") files, labelled $label"
