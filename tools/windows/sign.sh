#!/usr/bin/env bash
# Signs Windows executables in place (Authenticode, SHA-256) with osslsigncode:
#     tools/windows/sign.sh FILE.exe...
#     tools/windows/sign.sh --configured   exit 0 when a certificate is given; else say so, exit 1
# The certificate comes from the environment: TARNWICK_SIGN_PKCS12 (a .p12 or .pfx file), or
# TARNWICK_SIGN_CERT with TARNWICK_SIGN_KEY (PEM or DER). TARNWICK_SIGN_PASSWORD_FILE holds the
# password of the PKCS#12 file or of the key, when there is one. TARNWICK_SIGN_TIMESTAMP_URL names
# an RFC 3161 time-stamping service, so that the signature outlives the certificate.
set -euo pipefail

if [ -n "${TARNWICK_SIGN_PKCS12:-}" ]; then
    credentials=(-pkcs12 "$TARNWICK_SIGN_PKCS12")
elif [ -n "${TARNWICK_SIGN_CERT:-}" ] && [ -n "${TARNWICK_SIGN_KEY:-}" ]; then
    credentials=(-certs "$TARNWICK_SIGN_CERT" -key "$TARNWICK_SIGN_KEY")
else
    echo "sign: not signing: no certificate given (TARNWICK_SIGN_PKCS12, or TARNWICK_SIGN_CERT and TARNWICK_SIGN_KEY)" >&2
    exit 1
fi
if [ "${1:-}" = --configured ]; then
    exit 0
fi
if [ $# -eq 0 ]; then
    echo "usage: $0 FILE.exe... | --configured" >&2
    exit 2
fi
command -v osslsigncode >/dev/null || {
    echo "sign: osslsigncode is not installed; run tools/windows/install-deps.sh" >&2
    exit 1
}
if [ -n "${TARNWICK_SIGN_PASSWORD_FILE:-}" ]; then
    credentials+=(-readpass "$TARNWICK_SIGN_PASSWORD_FILE")
fi
if [ -n "${TARNWICK_SIGN_TIMESTAMP_URL:-}" ]; then
    credentials+=(-ts "$TARNWICK_SIGN_TIMESTAMP_URL")
fi

for file in "$@"; do
    signed="$file.signed"
    # osslsigncode writes a new file: the signed copy replaces the original only when whole.
    if ! osslsigncode sign "${credentials[@]}" -h sha256 -n Tarnwick -in "$file" -out "$signed" \
        >"$signed.log" 2>&1; then
        cat "$signed.log" >&2
        rm -f "$signed" "$signed.log"
        echo "sign: signing $file failed" >&2
        exit 1
    fi
    rm -f "$signed.log"
    mv -f "$signed" "$file"
    echo "sign: signed $file"
done
