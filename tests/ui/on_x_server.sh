#!/usr/bin/env bash
# Runs a window test program on a virtual X server of its own, where mouse grabs, focus and key delivery
# are an X server's rather than the offscreen platform's. Reports "skipped" (77) where Xvfb is missing.
# Usage: on_x_server.sh PROGRAM [ARGUMENTS...]
set -uo pipefail
command -v Xvfb >/dev/null || exit 77

dir=$(mktemp -d)
Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3>"$dir/display" 2>"$dir/log" &
xvfb=$!
trap 'kill "$xvfb" 2>/dev/null; wait "$xvfb" 2>/dev/null; rm -rf "$dir"' EXIT

for _ in $(seq 200); do
  [ -s "$dir/display" ] && break
  kill -0 "$xvfb" 2>/dev/null || break
  sleep 0.05
done
if [ ! -s "$dir/display" ]; then
  echo "Xvfb did not start:" >&2
  cat "$dir/log" >&2
  exit 1
fi

export DISPLAY=":$(head -n 1 "$dir/display")"
unset QT_QPA_PLATFORM
"$@"
