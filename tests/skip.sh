# shellcheck shell=sh
# What a test script does when Debian packages it needs are missing, as tests/skip.py does for Python:
# skipped (exit status 77) when run by hand, a failure in the full check (OSTREL_FULL_CHECK=1, set by
# scripts/test.sh, which installs them all). Sourced:
#
#   . tests/skip.sh
#   command -v Xvfb >/dev/null || skip_missing "the window tests on X" xvfb
#
# skip_missing TEST PACKAGE...: prints what TEST lacks and exits.
skip_missing() {
  test=$1
  shift
  if [ "${OSTREL_FULL_CHECK:-}" = 1 ]; then
    echo "FAILED: $test: missing Debian packages $*, which scripts/deps.sh --test installs"
    exit 1
  fi
  echo "SKIP: $test: missing Debian packages $* (scripts/deps.sh --test installs them)"
  exit 77
}
