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
trap 'kill $(jobs -p) 2>/dev/null || true; rm -rf "$work"' EXIT

export DISPLAY=:97
Xvfb "$DISPLAY" -screen 0 640x480x24 -nolisten tcp -noreset &
sleep 1
(cd "$work" && "$OLDPWD/build/dev/ui/ostrel") &
sleep 1.5
/usr/bin/import -window root "$out/notice.png"

note=$(xdotool search --onlyvisible --name '^IMPORTANT$' | head -n 1)
eval "$(xdotool getwindowgeometry --shell "$note")"
xdotool mousemove $((X + 28)) $((Y + 160)) click 1   # OK
sleep 1
/usr/bin/import -window root "$out/calculator.png"

main=$(xdotool search --onlyvisible --name '^Ostrel$' | head -n 1)
eval "$(xdotool getwindowgeometry --shell "$main")"
xdotool mousemove $((X + 30)) $((Y + 40)) click 1 key --clearmodifiers ctrl+a type 133
xdotool mousemove $((X + 40)) $((Y + 84)) click 1     # Calculate
sleep 0.3
xdotool mousemove $((X + 140)) $((Y + 100)) click 1   # a multiplier
sleep 0.5
/usr/bin/import -window root "$out/calculated.png"
echo "Screenshots in $out"
