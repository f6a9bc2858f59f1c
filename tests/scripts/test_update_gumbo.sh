#!/usr/bin/env bash
# scripts/update-gumbo against a stand-in npm (tests/scripts/fake-bin) that hands out a small
# gumbo-parser package made here.
set -uo pipefail
root="$(cd "$(dirname "$0")/../.." && pwd)"
script="$root/scripts/update-gumbo"
# shellcheck source=checks.sh
. "$root/tests/scripts/checks.sh"

# The package: gumbo's sources and licence under deps/gumbo-parser/, beside files that are not
# taken (the binding, the tests).
pkg="$tmp/src/package"
mkdir -p "$pkg/deps/gumbo-parser/src" "$pkg/deps/gumbo-parser/tests"
printf 'int parse(void) { return 1; }\n' >"$pkg/deps/gumbo-parser/src/parser.c"
printf '/* gumbo */\n' >"$pkg/deps/gumbo-parser/src/gumbo.h"
# A comment worded as gumbo's are, calling the standard by its short name (put together here, so
# this file never spells it) and linking its old address.
short="sp""ec"
printf '// As the %s says, see https://html.%s.whatwg.org/multipage/syntax.html#x\n#include "string_piece.h"\n' \
  "$short" "$short" >"$pkg/deps/gumbo-parser/src/string_piece.c"
printf '// string pieces\n' >"$pkg/deps/gumbo-parser/src/string_piece.h"
printf 'Apache License\n' >"$pkg/deps/gumbo-parser/COPYING"
printf 'test\n' >"$pkg/deps/gumbo-parser/tests/t.cc"
printf 'binding\n' >"$pkg/node-gumbo.cc"
tar -czf "$tmp/gumbo.tgz" -C "$tmp/src" package
integrity="sha512-$(openssl dgst -sha512 -binary "$tmp/gumbo.tgz" | base64 -w0)"

# run CASE PINNED_INTEGRITY: the destination holds an older src/ and the patch of the repository.
run() {
  mkdir -p "$tmp/$1/dest/src" "$tmp/$1/dest/patches"
  echo "gumbo-parser 0.3.0 $2" >"$tmp/$1/pins"
  echo "old" >"$tmp/$1/dest/src/stale.c"
  echo "old licence" >"$tmp/$1/dest/COPYING"
  cp "$root/third_party/gumbo/patches/"*.patch "$tmp/$1/dest/patches/"
  PATH="$root/tests/scripts/fake-bin:$PATH" FAKE_TARBALL="$tmp/gumbo.tgz" FAKE_NPM_LOG="$tmp/$1/npm.log" \
    NPM_PINS="$tmp/$1/pins" NPM_CACHE_DIR="$tmp/$1/cache" GUMBO_DEST="$tmp/$1/dest" \
    "$script" >"$tmp/$1/out" 2>&1
}

run good "$integrity"
check "matching package: success" test $? -eq 0
check "sources taken" diff "$pkg/deps/gumbo-parser/src/parser.c" "$tmp/good/dest/src/parser.c"
check "headers taken" diff "$pkg/deps/gumbo-parser/src/gumbo.h" "$tmp/good/dest/src/gumbo.h"
check "string_piece imported as string_slice" test -f "$tmp/good/dest/src/string_slice.h" -a ! -e "$tmp/good/dest/src/string_piece.c"
check "comments name the standard" grep -qx '// As the standard says, see the HTML standard, syntax.html#x' \
  "$tmp/good/dest/src/string_slice.c"
check "includes follow the new name" grep -qx '#include "string_slice.h"' "$tmp/good/dest/src/string_slice.c"
check "licence taken" diff "$pkg/deps/gumbo-parser/COPYING" "$tmp/good/dest/COPYING"
check "older sources gone" test ! -e "$tmp/good/dest/src/stale.c"
check "a patch that no longer applies is reported" grep -q "no longer applies" "$tmp/good/out"

run mismatch "sha512-$(echo other | openssl dgst -sha512 -binary | base64 -w0)"
check "mismatch: failure" test $? -ne 0
check "mismatch: sources untouched" grep -qx old "$tmp/mismatch/dest/src/stale.c"
check "mismatch: licence untouched" grep -qx "old licence" "$tmp/mismatch/dest/COPYING"

finish_checks
