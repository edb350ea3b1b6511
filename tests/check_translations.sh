#!/usr/bin/env bash
# The translation kept complete: lupdate reads the program's sources into a copy of the committed
# .ts, with the options the build gives it, and the check fails when a text marked in the code is
# not translated there (lupdate adds it unfinished) or an entry of the .ts is unfinished itself.
# Usage: check_translations.sh LUPDATE SOURCE_DIR TS_FILE
set -euo pipefail
lupdate=$1 source=$2 ts=$3

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cp "$ts" "$work/check.ts"
cd "$source"
"$lupdate" -silent -tr-function-alias QT_TRANSLATE_NOOP+=REG_TR_NOOP -locations none -no-obsolete \
    -extensions cpp,h core util sql dictionary appdata logic kit ui app -ts "$work/check.ts"
if grep -n -B2 'type="unfinished"' "$work/check.ts"; then
    echo "$(basename "$ts"): the texts above are marked in the code but not translated." >&2
    exit 1
fi
echo "$(basename "$ts"): every marked text is translated."
