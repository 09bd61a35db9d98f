#!/usr/bin/env bash
# Runs a window test program on a virtual X server of its own, where mouse grabs, focus and key delivery
# are an X server's rather than the offscreen platform's. Reports "skipped" (77) where Xvfb is missing,
# a failure in the full check (tests/skip.sh).
# Usage: on_x_server.sh PROGRAM [ARGUMENTS...]
set -uo pipefail
# shellcheck source=tests/skip.sh
. "$(dirname "$0")/skip.sh"
command -v Xvfb >/dev/null || skip_missing "the window tests on an X server" xvfb

# shellcheck source=tests/xserver.sh
. "$(dirname "$0")/xserver.sh"
trap xserver_stop EXIT
xserver_start 1024x768x24 || exit 1

export QT_QPA_PLATFORM=xcb
"$@"
