# Sourced by the script tests: a scratch folder $tmp removed at exit, check() to
# count failed checks, and finish_checks to end with the runs' output on failure.
tmp="$(mktemp -d)"
trap 'rm -rf "$tmp"' EXIT

failures=0
check() { # check DESCRIPTION COMMAND...
  local what="$1"
  shift
  if "$@"; then
    echo "ok: $what"
  else
    echo "FAIL: $what"
    failures=$((failures + 1))
  fi
}

# Each run writes its output to $tmp/<case>/out.
finish_checks() {
  if [ "$failures" -ne 0 ]; then
    echo "$failures check(s) failed; output of the runs:"
    for f in "$tmp"/*/out; do echo "--- $f"; cat "$f"; done
    exit 1
  fi
}
