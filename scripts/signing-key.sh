#!/usr/bin/env bash
# Opens the key Ostrivane.exe is signed with, as signing opens it, and prints
# its public key (PEM). Configure runs it to compare that key with the
# certificate's; each signing runs it first, so a missing or wrong password
# is reported in the same words at both. The password or PIN comes from the
# environment variable OSTRIVANE_SIGN_PASSWORD, read by openssl from the
# environment or a pipe, never from a command line: no step waits for a
# terminal.
#
#   signing-key.sh CERT KEY PKCS11_MODULE
#
# KEY is one of: a PEM private key file; empty, when CERT is a PKCS#12 bundle
# holding the certificate and its key; or an RFC 7512 pkcs11: URI of a key on
# the token that the library PKCS11_MODULE reaches.
set -euo pipefail

cert=$1 key=$2 module=$3

fail() { echo "$*" >&2; exit 1; }
have_password() { [ -n "${OSTRIVANE_SIGN_PASSWORD+set}" ]; }
if have_password; then passin=(-passin env:OSTRIVANE_SIGN_PASSWORD); else passin=(-passin pass:); fi
first_error() { grep -m1 -iE 'error|unable|cannot|could not' <<<"$1" || echo "$1"; }

# The public key goes to the real standard output, openssl's complaints into
# a variable to be told apart.
exec 3>&1

if [ -z "$key" ]; then
  bundle="the PKCS#12 bundle SIGN_CERT \"$cert\""
  errors=$({ openssl pkcs12 -in "$cert" -nocerts -nodes "${passin[@]}" | openssl pkey -pubout >&3; } 2>&1) && exit 0
  case "$errors" in
    *"invalid password"*)
      have_password ||
        fail "SIGN_CERT \"$cert\" is a PKCS#12 bundle with a password and OSTRIVANE_SIGN_PASSWORD is not set: export it with the bundle's password, for configure and for each build."
      fail "OSTRIVANE_SIGN_PASSWORD does not hold the password of $bundle." ;;
    *Type=PKCS12*) fail "SIGN_CERT \"$cert\" is not a PKCS#12 bundle, and no SIGN_KEY is given." ;;
    *"Could not read key"*) fail "$bundle holds no private key." ;;
    *) fail "$bundle cannot be opened: $(first_error "$errors")" ;;
  esac
fi

if [[ $key != pkcs11:* ]]; then
  # Whether the key is encrypted shows in its PEM text, so a wrong password
  # is told apart from a file that holds no key.
  encrypted=$(grep -cE -e '-----BEGIN ENCRYPTED PRIVATE KEY-----|^Proc-Type: 4,ENCRYPTED' "$key" || true)
  if [ "$encrypted" != 0 ] && ! have_password; then
    fail "SIGN_KEY \"$key\" is encrypted and OSTRIVANE_SIGN_PASSWORD is not set: export it with the key's password, for configure and for each build."
  fi
  errors=$(openssl pkey -in "$key" "${passin[@]}" -pubout 2>&1 >&3) && exit 0
  [ "$encrypted" = 0 ] || fail "OSTRIVANE_SIGN_PASSWORD does not hold the password of SIGN_KEY \"$key\"."
  grep -qE -e '-----BEGIN [A-Z ]*PRIVATE KEY-----' "$key" ||
    fail "SIGN_KEY \"$key\" is not a PEM private key: it has no \"-----BEGIN ... PRIVATE KEY-----\" line."
  fail "SIGN_KEY \"$key\" is not a valid PEM private key: $(first_error "$errors")"
fi

# A key on a token, through OpenSSL's PKCS#11 engine (libp11), which takes the
# library from PKCS11_MODULE_PATH and the PIN from the pipe.
token="SIGN_KEY \"$key\""
case "$key" in
  *pin-value=* | *pin-source=*)
    fail "$token holds a PIN: leave it out of the URI and export the PIN as OSTRIVANE_SIGN_PASSWORD." ;;
esac
if [[ $key =~ [:\;]type=([^\;?]*) ]] && [ "${BASH_REMATCH[1]}" != private ]; then
  fail "$token names a ${BASH_REMATCH[1]} object, not a private key: end it with type=private."
fi
have_password ||
  fail "$token is a key on a token and OSTRIVANE_SIGN_PASSWORD is not set: export it with the token's PIN, for configure and for each build."
openssl engine pkcs11 >/dev/null 2>&1 ||
  fail "OpenSSL's PKCS#11 engine is not installed (Debian's libengine-pkcs11-openssl): run scripts/setup-debian.sh."
errors=$({ printf '%s' "$OSTRIVANE_SIGN_PASSWORD" |
  PKCS11_MODULE_PATH=$module openssl pkey -engine pkcs11 -inform ENGINE -in "$key" -passin stdin -pubout >&3; } 2>&1) &&
  exit 0
case "$errors" in
  *"Unable to load module"*)
    fail "SIGN_PKCS11_MODULE \"$module\" is not a PKCS#11 library that loads: $(grep -m1 -v '^Engine ' <<<"$errors")" ;;
  *"PIN incorrect"*) fail "OSTRIVANE_SIGN_PASSWORD does not hold the PIN of the token of $token." ;;
  *"No matching initialized token"*) fail "SIGN_PKCS11_MODULE \"$module\" reaches no token that $token names." ;;
  *"object not found"*) fail "$token names no private key on its token." ;;
  *) fail "$token cannot be opened through SIGN_PKCS11_MODULE \"$module\": $(first_error "$errors")" ;;
esac
