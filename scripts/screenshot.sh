#!/usr/bin/env bash
# Photographs Ostrel's windows on a virtual X server: the notice, then the calculator after OK, then the
# calculator after a calculation with a multiplier chosen. Pictures go to the folder given (default:
# build/screenshots). Builds the dev preset first.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/deps.sh --tools
cmake --preset dev >/dev/null
cmake --build --preset dev --target ostrel
out=$(realpath -m "${1:-build/screenshots}")
mkdir -p "$out"
work=$(mktemp -d)
# shellcheck source=tests/xserver.sh
. tests/xserver.sh
trap 'kill $(jobs -p) 2>/dev/null || true; xserver_stop; rm -rf "$work"' EXIT
xserver_start 640x480x24

readonly limit=10 # seconds a window may take to appear, and the screen to settle

# What the screen shows, as a checksum.
screen() { /usr/bin/import -window root -depth 8 rgb:- | md5sum; }

# settled BEFORE: waits until the screen shows something else than BEFORE and then stays the same for 0.2 s.
settled() {
  local before=$1 last now end=$((SECONDS + limit))
  last=$(screen)
  while ((SECONDS < end)); do
    sleep 0.2
    now=$(screen)
    [ "$now" != "$last" ] || [ "$now" = "$before" ] || return 0
    last=$now
  done
  echo "the screen did not settle within $limit s" >&2
  exit 1
}

# shown TITLE: the visible window of that title, once there is one.
shown() {
  local window
  if ! window=$(timeout "$limit" xdotool search --sync --onlyvisible --name "^$1\$"); then
    echo "no window \"$1\" within $limit s" >&2
    exit 1
  fi
  head -n 1 <<<"$window"
}

empty=$(screen)
(cd "$work" && exec "$OLDPWD/build/dev/ui/ostrel") &
note=$(shown IMPORTANT)
settled "$empty"
/usr/bin/import -window root "$out/notice.png"

eval "$(xdotool getwindowgeometry --shell "$note")"
before=$(screen)
xdotool mousemove $((X + 28)) $((Y + 160)) click 1 # OK
main=$(shown Ostrel)
settled "$before"
/usr/bin/import -window root "$out/calculator.png"

eval "$(xdotool getwindowgeometry --shell "$main")"
xdotool mousemove $((X + 30)) $((Y + 40)) click 1 key --clearmodifiers ctrl+a type 133
before=$(screen)
xdotool mousemove $((X + 40)) $((Y + 84)) click 1 # Calculate
settled "$before"
before=$(screen)
xdotool mousemove $((X + 140)) $((Y + 100)) click 1 # a multiplier
settled "$before"
/usr/bin/import -window root "$out/calculated.png"
echo "Screenshots in $out"
