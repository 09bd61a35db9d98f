#!/usr/bin/env bash
# The README's test command on a fresh minimal Debian system of RELEASE (trixie, say) in a chroot, as a new
# contributor on that release runs it: a copy of the source tree, nothing installed beyond debootstrap's
# minimal system, then scripts/test.sh, which installs what it needs itself; then the packages it built are
# made a second time and compared bit for bit. Prints its steps' times.
# Needs root, debootstrap and Debian's archive (the host's mirror).
# Usage: fresh_check.sh SOURCE_DIR WORK_DIR RELEASE
set -euo pipefail
[ $# -eq 3 ] || { echo "usage: $0 SOURCE_DIR WORK_DIR RELEASE" >&2; exit 2; }
src=$(cd "$1" && pwd)
work=$2
release=$3
[ "$(id -u)" -eq 0 ] || { echo "$0 needs root for debootstrap and chroot" >&2; exit 1; }
# shellcheck source=tests/packaging/fresh_root.sh
. "$(dirname "$0")/fresh_root.sh"
trap root_down_all EXIT

rm -rf --one-file-system "$work"
mkdir -p "$work"
work=$(cd "$work" && pwd)
start=$SECONDS
root_new "$release" "$work/root" >"$work/system.log" 2>&1 || { cat "$work/system.log"; exit 1; }
echo "$release: a fresh system in $((SECONDS - start)) s"
"$(dirname "$0")/copy_source.sh" "$src" "$work/root/src/ostrel"
# As root, and as a person would; the test command finds its packages missing and installs them.
in_root "$work/root" 'cd /src/ostrel && scripts/test.sh &&
  tests/packaging/reproducible.sh . build/dev/tests/packaging/deb build/deb-again' 2>&1 | sed "s/^/$release: /"
