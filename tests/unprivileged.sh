#!/bin/sh
# Runs a test program as an unprivileged user, so that permission checks that root bypasses are
# exercised too. Without root there is nothing to add to the ordinary run: report "skipped" (77).
[ "$(id -u)" -eq 0 ] || exit 77
exec setpriv --reuid=nobody --regid=nogroup --clear-groups "$@"
