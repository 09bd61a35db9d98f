#!/bin/sh
# Runs a test program as an unprivileged user, so that permission checks that root bypasses are
# exercised too. Without root there is nothing to add to the ordinary run: report "skipped" (77).
# The program is copied to a folder of its own first: the build tree may lie where that user cannot go.
if [ "$(id -u)" -ne 0 ]; then
  echo "SKIP: only root can run the tests as another user; run unprivileged, the ordinary run already is such a run"
  exit 77
fi
set -eu
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
chmod 755 "$dir"
cp "$1" "$dir/test"
shift
cd "$dir"
setpriv --reuid=nobody --regid=nogroup --clear-groups ./test "$@"
