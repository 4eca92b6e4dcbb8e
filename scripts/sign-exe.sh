#!/usr/bin/env bash
# Signs a Windows executable in place with osslsigncode (Authenticode,
# SHA-256). The key's password, if it has one, comes from the environment
# variable OSTRIVANE_SIGN_PASSWORD and is handed over on a pipe, never on a
# command line. No timestamp unless a timestamp server URL is given.
# Configure has checked the files; what can change or fail only now (the
# password in this build's environment, the timestamp server) is checked
# here, and said plainly: the executable is then left unsigned and the build
# fails.
#
#   sign-exe.sh CERT KEY EXE [TIMESTAMP_URL]
set -euo pipefail

cert=$1 key=$2 exe=$3 timestamp_url=${4:-}
signed="$exe.signing"
log="$exe.signing.log"
trap 'rm -f "$signed" "$log"' EXIT

fail() {
  echo "sign-exe.sh: $*" >&2
  echo "sign-exe.sh: $exe was not signed." >&2
  exit 1
}

# Without its password osslsigncode would ask for it on the terminal, or
# fail with OpenSSL's decoder errors.
if grep -qE -e '-----BEGIN ENCRYPTED PRIVATE KEY-----|^Proc-Type: 4,ENCRYPTED' "$key"; then
  [ -n "${OSTRIVANE_SIGN_PASSWORD+set}" ] ||
    fail "SIGN_KEY \"$key\" is encrypted and OSTRIVANE_SIGN_PASSWORD is not set: export it with the key's password before building."
  openssl pkey -in "$key" -passin env:OSTRIVANE_SIGN_PASSWORD -noout 2>/dev/null ||
    fail "OSTRIVANE_SIGN_PASSWORD does not hold the password of SIGN_KEY \"$key\"."
fi

args=(sign -certs "$cert" -key "$key" -h sha256 -n Ostrivane -in "$exe" -out "$signed")
[ -n "$timestamp_url" ] && args+=(-ts "$timestamp_url")

status=0
if [ -n "${OSTRIVANE_SIGN_PASSWORD+set}" ]; then
  printf '%s' "$OSTRIVANE_SIGN_PASSWORD" | osslsigncode "${args[@]}" -readpass /dev/stdin >"$log" 2>&1 ||
    status=$?
else
  osslsigncode "${args[@]}" </dev/null >"$log" 2>&1 || status=$?
fi
if [ "$status" != 0 ]; then
  if [ -n "$timestamp_url" ] && grep -q "timestamping failed" "$log"; then
    reason=$(grep -m1 "^HTTP failure" "$log" || true)
    fail "the timestamp server $timestamp_url could not be reached or gave no timestamp${reason:+ ($reason)}."
  fi
  cat "$log" >&2
  fail "osslsigncode could not sign it with SIGN_CERT \"$cert\" and SIGN_KEY \"$key\" (its output is above)."
fi
mv -f "$signed" "$exe"
echo "Signed $exe with $cert"
