#!/usr/bin/env bash
# Installs what is missing, builds Ostrel and starts it in the current folder, where it keeps its
# start-up notice choice (mivo.dat).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/deps.sh"
(cd "$root" && cmake --preset release >/dev/null && cmake --build --preset release --target ostrel)
exec "$root/build/release/ui/ostrel"
