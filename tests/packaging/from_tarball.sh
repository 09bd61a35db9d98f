#!/usr/bin/env bash
# Unpacks a release tarball (scripts/dist.sh) into WORK_DIR and builds and checks its Debian packages
# there with the tarball's own check_deb.sh, on a PATH where git fails, as on a machine without it.
# Usage: from_tarball.sh TARBALL WORK_DIR
set -euo pipefail
[ $# -eq 2 ] || { echo "usage: $0 TARBALL WORK_DIR" >&2; exit 2; }
tarball=$(realpath "$1")
rm -rf "$2"
mkdir -p "$2/src" "$2/no-git"
work=$(cd "$2" && pwd)
tar -C "$work/src" -xzf "$tarball"
set -- "$work"/src/*
[ $# -eq 1 ] && [ -d "$1" ] || { echo "expected one folder in $tarball, found: $*" >&2; exit 1; }
[ ! -e "$1/.git" ] || { echo "$tarball holds .git" >&2; exit 1; }
printf '#!/bin/sh\necho "git: not on this machine" >&2\nexit 127\n' >"$work/no-git/git"
chmod +x "$work/no-git/git"
# The application id and the command, as the tarball's CMakeLists.txt sets them.
setting() { sed -n "s/^set($1 \\([^ )]*\\))\$/\\1/p" "$2/CMakeLists.txt"; }
PATH=$work/no-git:$PATH "$1/tests/packaging/check_deb.sh" "$1" "$work/deb" \
  "$(setting OSTREL_APP_ID "$1")" "$(setting OSTREL_COMMAND "$1")"
