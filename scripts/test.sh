#!/usr/bin/env bash
# Installs what is missing, builds Ostrel and runs every test: once as a Debug build with warnings as
# errors, once under AddressSanitizer, UndefinedBehaviorSanitizer and LeakSanitizer, then a minute of
# property fuzzing per fuzz target.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/deps.sh --test
cmake --workflow --preset dev
cmake --workflow --preset asan
fuzz/run.sh --seconds 60
