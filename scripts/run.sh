#!/usr/bin/env bash
# Installs what building and running need, builds the program alone (no tests or benchmarks) and starts
# it in the current folder, where it keeps its start-up notice choice (mivo.dat).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/deps.sh"
(cd "$root" && cmake --preset run >/dev/null && cmake --build --preset run --target ostrel)
exec "$root/build/run/ui/ostrel"
