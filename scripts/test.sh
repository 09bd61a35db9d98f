#!/usr/bin/env bash
# Installs what is missing, builds Ostrel and runs every test.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/deps.sh
cmake --workflow --preset dev
