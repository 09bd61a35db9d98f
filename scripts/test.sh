#!/usr/bin/env bash
# Installs what is missing, builds Ostrel and runs every test as a Debug build with warnings as errors,
# whose tests also build the Debian packages once and check them (lintian, contents, Depends); then ten
# seconds of property fuzzing per fuzz target. Every test must carry a time limit. Prints the time of each
# step. .ci/run goes on from here with what takes a whole compile or a distribution's time: every test
# again under AddressSanitizer, UndefinedBehaviorSanitizer and LeakSanitizer, the packages built a second
# time to prove both builds identical, a minute of fuzzing per target, and a fresh Debian 12 that builds
# the package from its Build-Depends alone, installs it and runs its as-installed tests.
# Every package a test needs is installed first, so a test that lacks one fails here and names it, where
# run by hand it would be skipped (OSTREL_FULL_CHECK, tests/skip.py and tests/skip.sh).
set -euo pipefail
cd "$(dirname "$0")/.."
export OSTREL_FULL_CHECK=1

step() { # COMMAND...: runs one step and prints its wall time
  local start=$SECONDS
  "$@"
  echo "== $* ($((SECONDS - start)) s)"
}

step scripts/deps.sh --test
step cmake --workflow --preset dev
step cmake -DBUILD_DIR=build/dev -P scripts/check_timeouts.cmake
step fuzz/run.sh --seconds 10
echo "== all steps: $SECONDS s"
