#!/usr/bin/env bash
# Installs what is missing, builds Ostrel and runs every test: once as a Debug build with warnings as
# errors, whose tests also build the Debian packages and check them; then the packages a second time, in
# another folder, to prove both builds identical; once under AddressSanitizer, UndefinedBehaviorSanitizer
# and LeakSanitizer; then a minute of property fuzzing per fuzz target. Every test must carry a time limit.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/deps.sh --test
cmake --workflow --preset dev
cmake -DBUILD_DIR=build/dev -P scripts/check_timeouts.cmake
tests/packaging/reproducible.sh . build/dev/tests/packaging/deb build/deb-again
cmake --workflow --preset asan
cmake -DBUILD_DIR=build/asan -P scripts/check_timeouts.cmake
fuzz/run.sh --seconds 60
