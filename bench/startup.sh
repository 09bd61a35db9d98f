#!/usr/bin/env bash
# Start-up benchmark: how long Ostrel takes from launch until its first window is completely drawn on the
# screen, and how much memory it holds by then, beside two Qt programs that mark the floor, and how long
# other calculators take to show a window.
#
# Usage: bench/startup.sh [--no-peers] [--compare OSTREL] [RUNS]      (default: 30 runs)
#
# Cases, each run RUNS times, interleaved so that drift on the machine falls on all of them alike:
#   calculator  a working folder holding mivo.dat " 1 \r\n": the calculator window "Ostrel" opens directly
#   calculator-portal  the same, on a second private session bus where a settings portal runs (the tests'
#               stand-in, tests/ui/stand_in_portal.py, answering as Debian 12's does with high contrast off),
#               which the program asks for the desktop's contrast setting
#   notice      an empty working folder: the start-up notice "IMPORTANT" opens
#   empty       bench/empty_window.cpp: an empty QWidget the size of the calculator
#   label       bench/label_window.cpp: the same window with one QLabel of text
#   speedcrunch, galculator, kcalc, xcalc: general calculators, where installed (scripts/deps.sh --peers),
#               each with a private HOME of its own; --no-peers leaves them out
#   then-calculator, then-calculator-portal, then-notice: with --compare, the same three cases for another
#               build of ostrel (an older commit, say), so that before and after are timed in one interleaved run
# Every case but calculator-portal runs on a private session bus with no settings portal, as on a desktop
# without one. Every case runs once more first, untimed, so that the shared libraries and the font cache are
# warm and the other calculators have written their first-start settings.
#
# Times run from just before the launch until the X server maps the window ("map") and until every pixel
# of the window has been drawn at least once ("first frame"). A small watcher, bench/firstframe.c, built
# here, listens on the root window and puts a DAMAGE object on each new top-level window, so that nothing
# polls and nothing runs inside the program measured. The other calculators' windows are filled by the
# server when mapped, so for them only the map time is meaningful. A window's title is checked outside the
# timed span. Peak RSS is VmHWM from /proc/PID/status, read 0.3 s after the first frame (the map, for the
# other calculators).
#
# Runs on a private Xvfb display of its own, a free one, and cleans up after itself: every wait has a time limit and
# every process the script starts is ended on exit. Builds the release preset's ostrel, startup_empty and
# startup_label targets first.
# Needs: xvfb, xdotool, a C compiler, pkg-config, libxcb-damage0-dev, qt6-base-dev, dbus-daemon and
# python3-gi (scripts/deps.sh --tools).
set -euo pipefail

peers=(speedcrunch galculator kcalc xcalc)
then=""
while [ $# -gt 0 ]; do
  case $1 in
    --no-peers) peers=() ;;
    --compare)
      then=$(realpath "${2:-}")
      [ -x "$then" ] || {
        echo "--compare needs an ostrel program" >&2
        exit 2
      }
      shift
      ;;
    *) break ;;
  esac
  shift
done
runs=${1:-30}
if ! [[ $runs =~ ^[1-9][0-9]*$ ]] || [ $# -gt 1 ]; then
  echo "usage: $0 [--no-peers] [--compare OSTREL] [RUNS]" >&2
  exit 2
fi

readonly window_limit=10 # seconds a window may take to appear and to be drawn
readonly settle=0.3      # seconds between the first frame and reading VmHWM
readonly quiet=0.1       # seconds without X events that count as a program fully gone

root=$(cd "$(dirname "$0")/.." && pwd)
# shellcheck source=bench/session.sh
. "$root/bench/session.sh"
need xdotool dbus-daemon

# --- What is measured -----------------------------------------------------------------------------------

prepare
ostrel="$root/build/release/ui/ostrel"
empty="$root/build/release/bench/startup_empty"
label="$root/build/release/bench/startup_label"

cases=(calculator calculator-portal notice empty label)
[ -z "$then" ] || cases+=(then-calculator then-calculator-portal then-notice)
for peer in "${peers[@]}"; do
  if command -v "$peer" >/dev/null; then
    cases+=("$peer")
    mkdir -p "$work/home-$peer"
  else
    echo "$peer is not installed; scripts/deps.sh --peers installs the other calculators" >&2
  fi
done

# --- The private X server and the watcher -----------------------------------------------------------------

start_display

# The two session buses, the second with a settings portal that has taken its name.
bus_pids=()
start_bus() {
  local out
  out=$(timeout 10 dbus-daemon --session --fork --print-address=1 --print-pid=1) || {
    echo "a session bus did not start" >&2
    exit 1
  }
  bus_address=$(sed -n 1p <<<"$out")
  bus_pids+=("$(sed -n 2p <<<"$out")")
}
stop_buses() {
  local pid
  for pid in "${bus_pids[@]}"; do
    stop "$pid"
  done
  cleanup
}
trap stop_buses EXIT
start_bus
bare_bus=$bus_address
start_bus
portal_bus=$bus_address
# Every Qt program on X11 connects to the session bus for its accessibility bridge, and without one it tries
# to launch one; a desktop always has one, so every case runs on a bus, the bare one unless it says otherwise.
export DBUS_SESSION_BUS_ADDRESS=$bare_bus
DBUS_SESSION_BUS_ADDRESS=$portal_bus setpriv --pdeathsig TERM -- /usr/bin/python3 \
  "$root/tests/ui/stand_in_portal.py" --version 1 org.gnome.desktop.a11y.interface high-contrast b false \
  org.freedesktop.appearance color-scheme u 0 </dev/null >"$work/portal.log" 2>&1 &
bus_pids+=($!)
for _ in {1..100}; do
  grep -qx ready "$work/portal.log" && break
  sleep 0.1
done
grep -qx ready "$work/portal.log" || {
  echo "the settings portal did not start:" >&2
  cat "$work/portal.log" >&2
  exit 1
}

# stamp VAR: sets VAR to the wall clock in microseconds, without starting a subshell.
stamp() {
  local t=$EPOCHREALTIME
  printf -v "$1" '%s' "${t//[.,]/}"
}

# Reads the watcher's reports until none arrive for $quiet seconds.
drain_events() {
  local line
  while read -r -t "$quiet" -u "${WATCH[0]}" line; do :; done
}

# Ends the running program and waits (at most 2 s after SIGTERM) until it and its windows are gone.
end_program() {
  stop "$app_pid"
  wait "$app_pid" 2>/dev/null || true
  app_pid=""
  drain_events
}

# measure CASE COMMAND FOLDER TITLE FRAMED: one launch; appends the times (µs) and peak RSS (KiB) to the
# case's result files unless CASE is empty (warm-up). TITLE empty: any window counts. FRAMED "yes": wait
# for the first complete frame as well.
measure() {
  local case=$1 command=$2 folder=$3 title=$4 framed=$5
  local start now kind window time map_window="" map_time="" frame_time="" name visible hwm
  drain_events
  stamp start
  (cd "$folder" && exec $command) >>"$work/program.log" 2>&1 &
  app_pid=$!
  while :; do
    read -r -t "$window_limit" -u "${WATCH[0]}" kind window time || kind=""
    stamp now
    if [ -z "$kind" ] || ((now - start > window_limit * 1000000)); then
      echo "no window drawn by \"$command\" within $window_limit s; its messages:" >&2
      tail -n 20 "$work/program.log" >&2
      exit 1
    fi
    if [ "$kind" = map ] && [ -z "$map_time" ]; then
      map_window=$window
      map_time=$time
      [ "$framed" = yes ] || break
    elif [ "$kind" = frame ] && [ "$window" = "$map_window" ]; then
      frame_time=$time
      break
    fi
  done
  if [ -n "$title" ]; then
    name=$(xdotool getwindowname "$map_window" 2>/dev/null || true)
    if [ "$name" != "$title" ]; then
      echo "expected the window \"$title\", but \"$name\" opened (\"$command\" in $folder)" >&2
      exit 1
    fi
    visible=$(xdotool search --onlyvisible --name "^$title\$" || true)
    if ! grep -qx "$((map_window))" <<<"$visible"; then
      echo "the window \"$title\" was mapped but is not visible" >&2
      exit 1
    fi
  fi
  sleep "$settle"
  hwm=$(awk '/^VmHWM:/ { print $2 }' "/proc/$app_pid/status")
  end_program
  if [ -n "$case" ]; then
    echo $((map_time - start)) >>"$work/$case.map"
    [ -z "$frame_time" ] || echo $((frame_time - start)) >>"$work/$case.frame"
    echo "$hwm" >>"$work/$case.kib"
  fi
}

run_case() {
  case $2 in
    calculator) measure "$1" "$ostrel" "$work/calculator" Ostrel yes ;;
    calculator-portal)
      measure "$1" "env DBUS_SESSION_BUS_ADDRESS=$portal_bus $ostrel" "$work/calculator" Ostrel yes
      ;;
    notice) measure "$1" "$ostrel" "$work/notice" IMPORTANT yes ;;
    empty) measure "$1" "$empty" "$work/floor" Empty yes ;;
    label) measure "$1" "$label" "$work/floor" Label yes ;;
    then-calculator) measure "$1" "$then" "$work/calculator" Ostrel yes ;;
    then-calculator-portal)
      measure "$1" "env DBUS_SESSION_BUS_ADDRESS=$portal_bus $then" "$work/calculator" Ostrel yes
      ;;
    then-notice) measure "$1" "$then" "$work/notice" IMPORTANT yes ;;
    *) HOME="$work/home-$2" measure "$1" "$2" "$work/home-$2" "" no ;;
  esac
}

# --- Runs -------------------------------------------------------------------------------------------------

echo "Load average before: $(cut -d' ' -f1-3 /proc/loadavg)"
for c in "${cases[@]}"; do
  run_case "" "$c"
done
for ((i = 1; i <= runs; i++)); do
  [ ! -t 2 ] || printf '\rRun %d of %d' "$i" "$runs" >&2
  for c in "${cases[@]}"; do
    run_case "$c" "$c"
  done
done
[ ! -t 2 ] || echo >&2
echo "Load average after:  $(cut -d' ' -f1-3 /proc/loadavg)"

# --- Report -----------------------------------------------------------------------------------------------

# Prints "median min max" of the numbers in a file, one a line.
stats() {
  sort -n "$1" | awk '{ v[NR] = $1 }
    END { m = NR % 2 ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2; print m, v[1], v[NR] }'
}

read -r empty_frame _ < <(stats "$work/empty.frame")
read -r label_frame _ < <(stats "$work/label.frame")
read -r label_kib _ < <(stats "$work/label.kib")

# Prints the median, over the rounds, of the ratio between two cases' times in the same round.
paired() {
  paste "$1" "$2" | awk '{ print $1 / $2 }' | sort -g | awk '{ v[NR] = $1 }
    END { print NR % 2 ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'
}

echo
echo "Start-up, $runs runs per case, display $DISPLAY; times in ms, medians unless marked"
printf '%-22s %7s %8s %7s %7s %7s %7s %7s %8s %7s\n' case map frame "÷label" paired fastest "÷label" \
  "÷empty" "RSS MiB" "÷label"
read -r _ label_min _ < <(stats "$work/label.frame")
for c in "${cases[@]}"; do
  read -r map _ < <(stats "$work/$c.map")
  frame="" frame_min="" pair=""
  if [ -s "$work/$c.frame" ]; then
    read -r frame frame_min _ < <(stats "$work/$c.frame")
    pair=$(paired "$work/$c.frame" "$work/label.frame")
  fi
  read -r kib _ < <(stats "$work/$c.kib")
  awk -v c="$c" -v mp="$map" -v fr="$frame" -v fmin="$frame_min" -v pr="$pair" -v kib="$kib" \
    -v ef="$empty_frame" -v lf="$label_frame" -v lmin="$label_min" -v lk="$label_kib" 'BEGIN {
      printf "%-22s %7.1f ", c, mp / 1000
      if (fr == "") printf "%8s %7s %7s %7s %7s %7s ", "-", "-", "-", "-", "-", "-"
      else printf "%8.1f %7.2f %7.2f %7.1f %7.2f %7.2f ", fr / 1000, fr / lf, pr, fmin / 1000, fmin / lmin,
        fr / ef
      printf "%8.1f %7.3f\n", kib / 1024, kib / lk }'
done
echo "paired: median over the rounds of the ratio to the label window's time in the same round."
echo "Peak RSS: median of the runs. The other calculators are timed to the map only."
