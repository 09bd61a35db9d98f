#!/usr/bin/env bash
# Counts the instructions each start-up case of bench/startup.sh executes until its first complete frame,
# under callgrind. Unlike times, the counts repeat to within a few thousandths from run to run, even while
# other work loads the machine, so they show what a change to the start-up saves.
#
# Usage: bench/instructions.sh [--compare OSTREL]
#
# Each case runs once under valgrind --tool=callgrind on a private Xvfb display; the program is ended
# 0.3 s after bench/firstframe.c reports its first complete frame (the idle event loop adds next to
# nothing in that time). The profiles stay in build/release/bench/callgrind/ for callgrind_annotate.
# Needs: valgrind, xvfb, a C compiler, pkg-config and libxcb-damage0-dev (scripts/deps.sh --tools).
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
[ $# -eq 0 ] || {
  echo "usage: $0 [--compare OSTREL]" >&2
  exit 2
}

root=$(cd "$(dirname "$0")/.." && pwd)
# shellcheck source=bench/session.sh
. "$root/bench/session.sh"
need valgrind
prepare
out="$root/build/release/bench/callgrind"
mkdir -p "$out"
start_display

declare -A counted

# count CASE PROGRAM FOLDER: counts the instructions CASE executes until its first complete frame.
count() {
  local case=$1 program=$2 folder=$3 kind
  while read -r -t 0.2 -u "${WATCH[0]}" kind _; do :; done
  (cd "$folder" && exec valgrind --tool=callgrind --callgrind-out-file="$out/$case.%p" "$program") \
    >"$work/$case.log" 2>&1 &
  app_pid=$!
  while :; do
    if ! read -r -t 120 -u "${WATCH[0]}" kind _; then
      echo "no frame from $case within 120 s:" >&2
      tail -n 20 "$work/$case.log" >&2
      exit 1
    fi
    [ "$kind" != frame ] || break
  done
  sleep 0.3
  kill "$app_pid"
  wait "$app_pid" 2>/dev/null || true
  # The main process is the one valgrind started; a child Qt forks may leave a profile of its own.
  mv "$out/$case.$app_pid" "$out/$case.out"
  rm -f "$out/$case".[0-9]*
  app_pid=""
  counted[$case]=$(awk '/^summary:/ { print $2 }' "$out/$case.out")
}

cases=(calculator notice empty label)
[ -z "$then" ] || cases+=(then-calculator then-notice)
for c in "${cases[@]}"; do
  case $c in
    calculator) count "$c" "$root/build/release/ui/ostrel" "$work/calculator" ;;
    notice) count "$c" "$root/build/release/ui/ostrel" "$work/notice" ;;
    empty) count "$c" "$root/build/release/bench/startup_empty" "$work/floor" ;;
    label) count "$c" "$root/build/release/bench/startup_label" "$work/floor" ;;
    then-calculator) count "$c" "$then" "$work/calculator" ;;
    then-notice) count "$c" "$then" "$work/notice" ;;
  esac
done

echo
echo "Instructions until the first complete frame (callgrind), ratios to the label and the empty window"
printf '%-15s %14s %8s %8s\n' case instructions "÷label" "÷empty"
for c in "${cases[@]}"; do
  awk -v c="$c" -v n="${counted[$c]}" -v l="${counted[label]}" -v e="${counted[empty]}" \
    'BEGIN { printf "%-15s %14.0f %8.3f %8.3f\n", c, n, n / l, n / e }'
done
echo "Profiles: $out/CASE.out (callgrind_annotate --inclusive=yes FILE)"
