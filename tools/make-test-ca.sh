#!/usr/bin/env bash
# Makes a throw-away certificate authority and certificates for local HTTPS tests:
#   ca.pem                         the test CA (give it to the app with --ca-file)
#   server.pem / server.key        for 127.0.0.1 and localhost, signed by the test CA
#   otherhost.pem / otherhost.key  for another host name only, signed by the test CA
#   unknown-ca.pem, untrusted.pem / untrusted.key  a second CA and a 127.0.0.1 certificate
#                                  signed by it (a CA the app does not know)
# Usage: tools/make-test-ca.sh OUT_DIR   (does nothing while the certificates there are valid)
set -euo pipefail
out=${1:?usage: make-test-ca.sh OUT_DIR}
mkdir -p "$out"
# Kept while every certificate is valid for at least another day; otherwise made anew.
still_valid() {
  local f
  for f in ca unknown-ca server otherhost untrusted; do
    openssl x509 -checkend 86400 -noout -in "$out/$f.pem" >/dev/null 2>&1 || return 1
  done
}
still_valid && exit 0
cd "$out"
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT

make_ca() {  # name subject
  openssl req -x509 -newkey rsa:2048 -nodes -keyout "$1.key" -out "$1.pem" -days 30 \
    -subj "/CN=$2" -addext "basicConstraints=critical,CA:TRUE" \
    -addext "keyUsage=critical,keyCertSign,cRLSign" 2>/dev/null
}
make_leaf() {  # name ca subjectAltName
  openssl req -newkey rsa:2048 -nodes -keyout "$1.key" -out "$tmp/$1.csr" -subj "/CN=$1" 2>/dev/null
  printf 'subjectAltName=%s\nbasicConstraints=CA:FALSE\nextendedKeyUsage=serverAuth\n' "$3" >"$tmp/$1.ext"
  openssl x509 -req -in "$tmp/$1.csr" -CA "$2.pem" -CAkey "$2.key" -CAcreateserial \
    -out "$1.pem" -days 30 -extfile "$tmp/$1.ext" 2>/dev/null
}

make_ca ca "Lumbora Test CA"
make_ca unknown-ca "Unknown Test CA"
make_leaf server ca "IP:127.0.0.1,DNS:localhost"
make_leaf otherhost ca "DNS:results.invalid"
make_leaf untrusted unknown-ca "IP:127.0.0.1,DNS:localhost"
chmod 600 ./*.key
