#!/usr/bin/env bash
# Start-up benchmark: how long Ostrel takes from launch until its first window is mapped on the screen,
# and how much memory it holds by then, beside an empty Qt window as a baseline.
#
# Usage: bench/startup.sh [RUNS] [DISPLAY_NUMBER]     (defaults: 30 runs, display :98)
#
# Three cases, each run RUNS times, interleaved so that drift on the machine falls on all of them alike:
#   calculator  a working folder holding mivo.dat " 1 \r\n": the calculator window "Ostrel" opens directly
#   notice      an empty working folder: the start-up notice "IMPORTANT" opens
#   baseline    an empty QWidget titled "Baseline", built here in a temporary folder with g++ -O2
# Every case runs once more first, untimed, so that the shared libraries and the font cache are warm.
#
# The time runs from just before the launch until the X server reports the window mapped. The script does
# not poll for the window: an xev client watches the root window and reports every top-level window the
# moment the server maps it (MapNotify; without a window manager a mapped top-level window is viewable).
# The window's title is checked afterwards, outside the timed span. Peak RSS is VmHWM from
# /proc/PID/status, read 0.3 s after the map, once the first paint is done.
#
# Runs on a private Xvfb display of its own and cleans up after itself: every wait has a time limit and
# every process the script starts is ended on exit. Builds the release preset's ostrel target first.
# Needs: xvfb, x11-utils (xev), xdotool, g++, pkg-config and qt6-base-dev (scripts/deps.sh --tools).
set -euo pipefail

runs=${1:-30}
display_number=${2:-98}
if ! [[ $runs =~ ^[1-9][0-9]*$ && $display_number =~ ^[0-9]+$ ]]; then
  echo "usage: $0 [RUNS] [DISPLAY_NUMBER]" >&2
  exit 2
fi

readonly window_limit=10 # seconds a window may take to appear
readonly settle=0.3      # seconds between the map and reading VmHWM
readonly quiet=0.1       # seconds without X events that count as a program fully gone

root=$(cd "$(dirname "$0")/.." && pwd)

for tool in Xvfb xev xdotool g++ pkg-config timeout; do
  if ! command -v "$tool" >/dev/null; then
    echo "$tool is missing; scripts/deps.sh --tools installs what this script needs" >&2
    exit 1
  fi
done

work=$(mktemp -d)
xvfb_pid=""
app_pid=""
probe_pid=""
XEV_PID=""

# stop PID: asks the process to end, gives it two seconds, then ends it for certain.
stop() {
  kill "$1" 2>/dev/null || true
  for _ in {1..20}; do
    kill -0 "$1" 2>/dev/null || break
    sleep 0.1
  done
  kill -KILL "$1" 2>/dev/null || true
}

cleanup() {
  local pid
  for pid in "$app_pid" "$probe_pid" "${XEV_PID:-}" "$xvfb_pid"; do
    [ -n "$pid" ] && stop "$pid"
  done
  rm -rf "$work"
}
trap cleanup EXIT
trap 'exit 130' INT
trap 'exit 143' TERM

# --- What is measured -----------------------------------------------------------------------------------

echo "Building ostrel (release preset)..."
(cd "$root" && timeout 1800 cmake --preset release >/dev/null &&
  timeout 1800 cmake --build --preset release --target ostrel >/dev/null)
ostrel="$root/build/release/ui/ostrel"

echo "Building the baseline window..."
cat >"$work/baseline.cpp" <<'EOF'
#include <QApplication>
#include <QWidget>
int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    QWidget window;
    window.setWindowTitle(QStringLiteral("Baseline"));
    window.show();
    return QApplication::exec();
}
EOF
# Word splitting of pkg-config's flags is intended.
# shellcheck disable=SC2046
timeout 300 g++ -std=c++20 -O2 -fPIC "$work/baseline.cpp" -o "$work/baseline" \
  $(pkg-config --cflags --libs Qt6Widgets)

mkdir "$work/calculator" "$work/notice" "$work/baseline-dir"
printf ' 1 \r\n' >"$work/calculator/mivo.dat"

# --- The private X server and the map watcher -------------------------------------------------------------

export DISPLAY=":$display_number"
export QT_QPA_PLATFORM=xcb
# Xvfb writes the display number to the -displayfd descriptor once it accepts clients.
ready="$work/xvfb-ready"
Xvfb "$DISPLAY" -displayfd 3 -screen 0 1024x768x24 -nolisten tcp -noreset 3>"$ready" >"$work/xvfb.log" 2>&1 &
xvfb_pid=$!
for _ in {1..100}; do
  [ -s "$ready" ] && break
  if ! kill -0 "$xvfb_pid" 2>/dev/null; then
    echo "Xvfb could not start on $DISPLAY (try another display number as the second argument):" >&2
    cat "$work/xvfb.log" >&2
    exit 1
  fi
  sleep 0.1
done
if ! [ -s "$ready" ]; then
  echo "Xvfb did not become ready on $DISPLAY within 10 s" >&2
  exit 1
fi

coproc XEV { exec xev -root -event substructure 2>/dev/null; }
# The watcher prints nothing until the first event: a throwaway window (a plain xev, which opens one) is
# mapped until the watcher reports it, so that no launch starts before the watcher listens.
watching=""
for _ in {1..10}; do
  xev -geometry 10x10 >/dev/null 2>&1 &
  probe_pid=$!
  while read -r -t 1 -u "${XEV[0]}" line; do
    if [[ $line == MapNotify* ]]; then
      watching=yes
      break
    fi
  done
  kill "$probe_pid" 2>/dev/null || true
  wait "$probe_pid" 2>/dev/null || true
  [ -z "$watching" ] || break
done
if [ -z "$watching" ]; then
  echo "xev did not report windows on $DISPLAY within 10 s" >&2
  exit 1
fi

# stamp VAR: sets VAR to the wall clock in microseconds, without starting a subshell.
stamp() {
  local t=$EPOCHREALTIME
  printf -v "$1" '%s' "${t//[.,]/}"
}

# Reads X events until none arrive for $quiet seconds.
drain_events() {
  local line
  while read -r -t "$quiet" -u "${XEV[0]}" line; do :; done
}

# Ends the running program and waits (at most 2 s after SIGTERM) until it and its windows are gone.
end_program() {
  stop "$app_pid"
  wait "$app_pid" 2>/dev/null || true
  app_pid=""
  drain_events
}

# measure CASE PROGRAM FOLDER TITLE: one launch; appends the time (µs) and peak RSS (KiB) to the case's
# result files unless CASE is empty (warm-up).
measure() {
  local case=$1 program=$2 folder=$3 title=$4
  local start end now deadline got line window name visible hwm
  drain_events
  stamp start
  deadline=$((start + window_limit * 1000000))
  (cd "$folder" && exec "$program") 2>>"$work/program.log" &
  app_pid=$!
  end=""
  while [ -z "$end" ]; do
    got=yes
    read -r -t "$window_limit" -u "${XEV[0]}" line || got=""
    stamp now
    if [ -z "$got" ] || ((now > deadline)); then
      echo "no window \"$title\" within $window_limit s ($program in $folder); its messages:" >&2
      tail -n 20 "$work/program.log" >&2
      exit 1
    fi
    [[ $line == MapNotify* ]] || continue
    end=$now
    # The next line names the mapped window: "event 0x..., window 0x..., override NO".
    read -r -t "$window_limit" -u "${XEV[0]}" line || true
    window=$(sed -n 's/.*window \(0x[0-9a-f]*\).*/\1/p' <<<"$line")
    name=$(xdotool getwindowname "$window" 2>/dev/null || true)
    if [ "$name" != "$title" ]; then
      echo "expected the window \"$title\", but \"$name\" opened ($program in $folder)" >&2
      exit 1
    fi
  done
  visible=$(xdotool search --onlyvisible --name "^$title\$" || true)
  if ! grep -qx "$((window))" <<<"$visible"; then
    echo "the window \"$title\" was mapped but is not visible" >&2
    exit 1
  fi
  sleep "$settle"
  hwm=$(awk '/^VmHWM:/ { print $2 }' "/proc/$app_pid/status")
  end_program
  if [ -n "$case" ]; then
    echo $((end - start)) >>"$work/$case.us"
    echo "$hwm" >>"$work/$case.kib"
  fi
}

run_case() {
  case $2 in
    calculator) measure "$1" "$ostrel" "$work/calculator" Ostrel ;;
    notice) measure "$1" "$ostrel" "$work/notice" IMPORTANT ;;
    baseline) measure "$1" "$work/baseline" "$work/baseline-dir" Baseline ;;
  esac
}

cases=(calculator notice baseline)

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

read -r base_median base_min _ < <(stats "$work/baseline.us")
echo
echo "Start-up until the window is mapped, $runs runs per case, display $DISPLAY"
printf '%-11s %9s %9s %9s %12s %12s %14s\n' case "median ms" "min ms" "max ms" "median ratio" "min ratio" \
  "peak RSS MiB"
for c in "${cases[@]}"; do
  read -r median min max < <(stats "$work/$c.us")
  read -r rss_median _ rss_max < <(stats "$work/$c.kib")
  awk -v c="$c" -v md="$median" -v mn="$min" -v mx="$max" -v bmd="$base_median" -v bmn="$base_min" \
    -v rmd="$rss_median" -v rmx="$rss_max" 'BEGIN {
      printf "%-11s %9.1f %9.1f %9.1f %12.2f %12.2f %7.1f (max %.1f)\n",
        c, md / 1000, mn / 1000, mx / 1000, md / bmd, mn / bmn, rmd / 1024, rmx / 1024 }'
done
echo "Ratios are to the baseline's median and minimum. Peak RSS: median of the runs, and the largest."
