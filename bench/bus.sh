#!/usr/bin/env bash
# How long `ostrel --bus 133` takes as a whole process, from launch to exit, beside the floor of a Qt
# program answering in a terminal: bench/print_line.cpp, which links QtCore alone and prints one line.
#
# Usage: bench/bus.sh [--compare OSTREL] [RUNS]      (default: 200 pairs)
#
# The two run in pairs, their order swapped from pair to pair so that neither always follows the other,
# after 10 untimed pairs that warm the shared libraries; each pair's ratio is taken, so that drift on the
# machine falls on both alike, and the median ratio is what to quote. Output goes to /dev/null. With
# --compare, another build of ostrel (an older commit, say) runs in the same pairs as a third member.
# Builds the release preset's ostrel and bus_floor targets first.
set -euo pipefail

then=""
if [ "${1:-}" = --compare ]; then
  then=$(realpath "${2:-}")
  [ -x "$then" ] || {
    echo "--compare needs an ostrel program" >&2
    exit 2
  }
  shift 2
fi
runs=${1:-200}
if ! [[ $runs =~ ^[1-9][0-9]*$ ]] || [ $# -gt 1 ]; then
  echo "usage: $0 [--compare OSTREL] [RUNS]" >&2
  exit 2
fi

root=$(cd "$(dirname "$0")/.." && pwd)
echo "Building ostrel and the floor (release preset)..."
(cd "$root" && timeout 1800 cmake --preset release >/dev/null &&
  timeout 1800 cmake --build --preset release --target ostrel bus_floor >/dev/null)
ostrel="$root/build/release/ui/ostrel"
floor="$root/build/release/bench/bus_floor"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# Without a display, as from a script; the answer is the same with one.
unset DISPLAY WAYLAND_DISPLAY

cases=(ostrel floor)
[ -z "$then" ] || cases+=(then)

# once CASE: one timed run, its wall time in microseconds appended to CASE's file.
once() {
  local start end status=0
  start=$EPOCHREALTIME
  case $1 in
    ostrel) "$ostrel" --bus 133 >/dev/null || status=$? ;;
    floor) "$floor" >/dev/null || status=$? ;;
    then) "$then" --bus 133 >/dev/null || status=$? ;;
  esac
  end=$EPOCHREALTIME
  [ "$status" -eq 0 ] || {
    echo "$1 ended with status $status" >&2
    exit 1
  }
  echo $((${end/./} - ${start/./})) >>"$work/$1"
}

for ((i = 0; i < 10; i++)); do
  for c in "${cases[@]}"; do once "$c"; done
done
rm -f "$work"/*
for ((i = 0; i < runs; i++)); do
  if ((i % 2)); then
    for ((j = ${#cases[@]} - 1; j >= 0; j--)); do once "${cases[j]}"; done
  else
    for c in "${cases[@]}"; do once "$c"; done
  fi
done

# median FILE: the median of the numbers in FILE, one a line.
median() {
  sort -n "$1" | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'
}

echo
echo "Wall time, launch to exit, $runs pairs (ms): median, and the median of the ratios pair by pair"
printf '%-8s %10s %10s %10s %12s\n' case median min max "÷floor"
for c in "${cases[@]}"; do
  paste "$work/$c" "$work/floor" | awk '{ print $1 / $2 }' >"$work/$c.ratio"
  printf '%-8s %10.2f %10.2f %10.2f %12.3f\n' "$c" "$(median "$work/$c" | awk '{ print $1 / 1000 }')" \
    "$(sort -n "$work/$c" | head -n 1 | awk '{ print $1 / 1000 }')" \
    "$(sort -n "$work/$c" | tail -n 1 | awk '{ print $1 / 1000 }')" "$(median "$work/$c.ratio")"
done
