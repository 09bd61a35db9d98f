#!/usr/bin/env bash
# Builds the fuzz targets with clang and runs each one from its seed corpus.
# Usage: fuzz/run.sh [--seconds N | --runs N]   (default: --seconds 60 per target)
# New inputs go to build/fuzz/corpus/<target>; the committed seeds under fuzz/corpus stay as they are.
# A broken property or a sanitizer report leaves build/fuzz/crash-* and makes the script fail.
set -euo pipefail
cd "$(dirname "$0")/.."

limit=(-max_total_time=60)
case "${1:-}" in
  --seconds) limit=(-max_total_time="$2") ;;
  --runs) limit=(-runs="$2") ;;
  "") ;;
  *) echo "usage: $0 [--seconds N | --runs N]" >&2; exit 2 ;;
esac

cmake -S fuzz -B build/fuzz -G Ninja -DCMAKE_CXX_COMPILER=clang++ >/dev/null
cmake --build build/fuzz

# Longest input per target: bus texts with long digit runs; preference files past the 4096-byte line limit.
declare -A maxlen=([bus_text]=1024 [prefs_file]=5000)
out=$PWD/build/fuzz
# The preference target rewrites its file for every input: in memory that costs microseconds, on a disk
# with ext4's flush on truncate it costs milliseconds.
[ -d /dev/shm ] && [ -w /dev/shm ] && export TMPDIR=/dev/shm
for target in bus_text prefs_file; do
  mkdir -p "$out/corpus/$target"
  echo "== fuzz_$target (${limit[*]})"
  UBSAN_OPTIONS=print_stacktrace=1 "$out/fuzz_$target" "${limit[@]}" -timeout=10 \
    -max_len="${maxlen[$target]}" -print_final_stats=1 -artifact_prefix="$out/" \
    "$out/corpus/$target" "$PWD/fuzz/corpus/$target"
done
