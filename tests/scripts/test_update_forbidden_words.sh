#!/usr/bin/env bash
# scripts/update-forbidden-words against a stand-in npm (tests/scripts/fake-bin)
# that hands out a small badwords-ko package made here.
set -uo pipefail
root="$(cd "$(dirname "$0")/../.." && pwd)"
script="$root/scripts/update-forbidden-words"
# shellcheck source=checks.sh
. "$root/tests/scripts/checks.sh"

# The package: one text in decomposed form (NFD), duplicates, an empty text,
# one-character texts to keep (좆, the middle-finger emoji) and to leave out
# (앰, ㅉ), rows reviewed out (노무, 뚝배기), a text with a closing blank, and texts
# that need escaping in a C++ literal.
mkdir -p "$tmp/src/package/src"
/usr/bin/python3 - "$tmp/src/package/src/badwords.ko.config.json" <<'PYTHON'
import json, sys, unicodedata
words = ["씨발", unicodedata.normalize("NFD", "개소리"), "개소리", "", "씨발", "좆", "\U0001F595",
         "앰", "ㅉ", "노무", "뚝배기", "로린 ", 'a"b', "c\\d", "기레기"]
json.dump({"badWords": words}, open(sys.argv[1], "w", encoding="utf-8"), ensure_ascii=False)
PYTHON
printf 'The MIT License (MIT)\n\nCopyright (c) 2015 Someone Example\n\nPermission is hereby granted.\n' \
  >"$tmp/src/package/LICENSE"
echo '{"name":"badwords-ko","version":"1.0.4"}' >"$tmp/src/package/package.json"
tar -czf "$tmp/badwords.tgz" -C "$tmp/src" package
integrity="sha512-$(openssl dgst -sha512 -binary "$tmp/badwords.tgz" | base64 -w0)"

# run CASE PINNED_INTEGRITY
run() {
  mkdir -p "$tmp/$1"
  echo "badwords-ko 1.0.4 $2" >"$tmp/$1/pins"
  PATH="$root/tests/scripts/fake-bin:$PATH" FAKE_TARBALL="$tmp/badwords.tgz" FAKE_NPM_LOG="$tmp/$1/npm.log" \
    NPM_PINS="$tmp/$1/pins" NPM_CACHE_DIR="$tmp/$1/cache" FORBIDDEN_WORDS_OUT="$tmp/$1/words.inc" \
    "$script" >"$tmp/$1/out" 2>&1
}

run good "$integrity"
check "matching package: success" test $? -eq 0
out="$tmp/good/words.inc"
# The expected entries: NFC, each once, no empty text, sorted by code point,
# reviewed one-character texts and rows left out, C++ escapes.
cat >"$tmp/expected" <<'EOF'
QStringLiteral("a\"b"),
QStringLiteral("c\\d"),
QStringLiteral("개소리"),
QStringLiteral("기레기"),
QStringLiteral("로린 "),
QStringLiteral("씨발"),
QStringLiteral("좆"),
QStringLiteral("🖕"),
EOF
check "entries" diff -u "$tmp/expected" <(grep -v '^//' "$out" | grep -v '^$')
check "header names the source and version" grep -q "^// Source: npm package badwords-ko 1.0.4," "$out"
check "header names the integrity" grep -qF "// tarball integrity $integrity." "$out"
check "header holds the licence's copyright line" grep -qx "// Copyright (c) 2015 Someone Example" "$out"
check "header holds the licence's text" grep -qx "// Permission is hereby granted." "$out"
check "no temporary file left" test ! -e "$out.tmp"

# A package that does not match its pin leaves the file as it was.
mkdir -p "$tmp/mismatch" && echo "earlier" >"$tmp/mismatch/words.inc"
run mismatch "sha512-$(echo other | openssl dgst -sha512 -binary | base64 -w0)"
check "mismatch: failure" test $? -ne 0
check "mismatch: file untouched" grep -qx earlier "$tmp/mismatch/words.inc"
check "mismatch: no temporary file left" test ! -e "$tmp/mismatch/words.inc.tmp"

finish_checks
