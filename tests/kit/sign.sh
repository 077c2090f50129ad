#!/usr/bin/env bash
# A publisher brands the launcher, signs it with Debian's signing tool
# (osslsigncode) and a certificate of their own, and later brands the signed
# launcher again: the signature verifies, and the second copy comes out clean
# and unsigned, byte for byte what branding the unsigned launcher gives, with
# a correct checksum, and can be signed again.
#   sign.sh KIT_EXE AUTORUN_EXE WINE_RUN
set -euo pipefail
kit=$1 launcher=$2 wine_run=$3
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"
fail() {
  echo "$*" >&2
  exit 1
}
brand() {
  "$wine_run" "$kit" brand "$@" 2>&1 | tr -d '\r' | grep -v '^[0-9a-f]*:fixme:' || true
}
# What the signing tool says of a file, whatever its verdict.
verify() {
  osslsigncode verify "$@" 2>&1 || true
}

openssl req -x509 -newkey rsa:2048 -nodes -days 2 -subj "/CN=Acme Test Publisher" \
  -keyout key.pem -out cert.pem 2>/dev/null
cp "$launcher" AutoRun.exe

brand AutoRun.exe --out Branded.exe --version 2.1.0.0 --product "Acme Tool" >/dev/null
[ -f Branded.exe ] || fail "brand wrote no Branded.exe"
out=$(verify -in Branded.exe)
grep -q "PE checksum" <<<"$out" || fail "the signing tool reads no checksum of Branded.exe: $out"
! grep -qi "invalid PE checksum" <<<"$out" || fail "Branded.exe has a wrong checksum: $out"

osslsigncode sign -certs cert.pem -key key.pem -n "Acme Tool" -in Branded.exe -out Signed.exe >/dev/null ||
  fail "the signing tool cannot sign Branded.exe"
out=$(verify -CAfile cert.pem -in Signed.exe)
grep -q "Signature verification: ok" <<<"$out" || fail "the signed launcher does not verify: $out"

said=$(brand Signed.exe --out Rebranded.exe --version 2.2.0.0)
[ "$said" = "Signed.exe branded into Rebranded.exe: version 2.2.0.0. Signed.exe was signed; the changed copy carries no signature: sign it again." ] ||
  fail "brand said: $said"
brand Branded.exe --out Expected.exe --version 2.2.0.0 >/dev/null
cmp -s Rebranded.exe Expected.exe ||
  fail "the signed launcher branded again differs from the unsigned one branded alike"
i686-w64-mingw32-objdump -p Rebranded.exe >headers.txt
grep -q "^Entry 4 00000000 00000000 Security Directory" headers.txt ||
  fail "Rebranded.exe still names a certificate table"
out=$(verify -in Rebranded.exe)
grep -q "No signature found" <<<"$out" || fail "Rebranded.exe still carries a signature: $out"
! grep -qi "invalid PE checksum" <<<"$out" || fail "Rebranded.exe has a wrong checksum: $out"

osslsigncode sign -certs cert.pem -key key.pem -n "Acme Tool" -in Rebranded.exe -out Resigned.exe >/dev/null ||
  fail "the signing tool cannot sign Rebranded.exe"
out=$(verify -CAfile cert.pem -in Resigned.exe)
grep -q "Signature verification: ok" <<<"$out" || fail "the launcher signed again does not verify: $out"
echo "signed, verified, branded again unsigned, signed again"
