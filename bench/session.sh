# Shared by bench/startup.sh and bench/instructions.sh, which source it after reading their arguments:
# the tools check, a working folder that is cleaned up on exit, the release build of the programs
# measured, the frame watcher bench/firstframe.c, and a private Xvfb display with the watcher on it.
# The sourcing script sets `root` (the repository).

# shellcheck source=tests/xserver.sh
. "$root/tests/xserver.sh"

# need TOOL...: stops with a hint when a tool, or the DAMAGE headers the watcher is built with, is missing.
need() {
  local tool
  for tool in "$@" Xvfb cc pkg-config timeout; do
    if ! command -v "$tool" >/dev/null; then
      echo "$tool is missing; scripts/deps.sh --tools installs what this script needs" >&2
      exit 1
    fi
  done
  if ! pkg-config --exists xcb-damage; then
    echo "libxcb-damage0-dev is missing; scripts/deps.sh --tools installs what this script needs" >&2
    exit 1
  fi
}

work=$(mktemp -d)
app_pid=""
WATCH_PID=""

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
  for pid in "$app_pid" "${WATCH_PID:-}"; do
    [ -n "$pid" ] && stop "$pid"
  done
  xserver_stop
  rm -rf "$work"
}
trap cleanup EXIT
trap 'exit 130' INT
trap 'exit 143' TERM

# prepare: builds the programs measured and the watcher, and makes the working folders: `calculator`,
# whose mivo.dat skips the notice, `notice`, which has none, and `floor` for the floor windows.
prepare() {
  echo "Building ostrel and the two floor windows (release preset)..."
  (cd "$root" && timeout 1800 cmake --preset release >/dev/null &&
    timeout 1800 cmake --build --preset release --target ostrel startup_empty startup_label >/dev/null)
  # Word splitting of pkg-config's flags is intended.
  # shellcheck disable=SC2046
  timeout 300 cc -std=c11 -O2 "$root/bench/firstframe.c" -o "$work/firstframe" \
    $(pkg-config --cflags --libs xcb xcb-damage)
  mkdir "$work/calculator" "$work/notice" "$work/floor"
  printf ' 1 \r\n' >"$work/calculator/mivo.dat"
}

# start_display: starts the private X server on a free display, then the watcher on it, which answers
# "ready" and then reports maps and complete frames on the file descriptor ${WATCH[0]}.
start_display() {
  local line
  xserver_start 1024x768x24 || exit 1
  export QT_QPA_PLATFORM=xcb
  coproc WATCH { exec "$work/firstframe" 2>>"$work/watch.log"; }
  if ! read -r -t 10 -u "${WATCH[0]}" line || [ "$line" != ready ]; then
    echo "the watcher did not start on $DISPLAY:" >&2
    cat "$work/watch.log" >&2
    exit 1
  fi
}
