#!/usr/bin/env bash
# Makes the serial lists of the spreadsheet tests the way a dealer's spreadsheet writes them: the
# typed sheets (typed.csv, typed-reordered.csv) are read into LibreOffice Calc as if typed in (numbers,
# dates and TRUE/FALSE recognised, formulas evaluated), then saved with Calc's own CSV filter.
# Run once by hand (needs libreoffice-calc-nogui); the tests read the files it left.
set -euo pipefail
cd "$(dirname "$0")"
typed='CSV:44,34,76,1,,1033,false,true,false,false,false,-1,true'
save() {  # NAME SOURCE FIELD-SEPARATOR CHARSET
    local out
    out=$(mktemp -d)
    soffice --headless --infilter="$typed" \
        --convert-to "csv:Text - txt - csv (StarCalc):$3,34,$4,1,,1033,false" --outdir "$out" \
        "$2" >/dev/null
    mv "$out/${2%.csv}.csv" "$1"
    rmdir "$out"
}
save comma.csv typed.csv 44 76          # Calc's default: comma, UTF-8
save semicolon.csv typed.csv 59 76      # as saved in a locale whose decimal mark is a comma
save tab.txt typed.csv 9 76             # the text a copied range gives
save utf16.txt typed.csv 9 65535        # "Unicode" text: UTF-16 with a byte-order mark
save windows-1252.csv typed.csv 59 1    # a legacy character set, not UTF-8
save reordered.csv typed-reordered.csv 44 76  # columns in another order, named as exported
