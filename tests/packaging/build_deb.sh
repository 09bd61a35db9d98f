#!/usr/bin/env bash
# Builds the source and binary Debian packages the way a packager does, dpkg-buildpackage -us -uc, in a
# copy of the source tree inside OUT_DIR, so the checkout stays clean; the packages land in OUT_DIR. The
# copy holds the tracked and the new files as they are now, without build trees or anything else git
# ignores. Prints how long the build took.
# Usage: build_deb.sh SOURCE_DIR OUT_DIR
set -euo pipefail
src=$(cd "$1" && pwd)
out=$2
rm -rf "$out"
mkdir -p "$out/ostrel"
out=$(cd "$out" && pwd)

(cd "$src" && git ls-files -z --cached --others --exclude-standard) |
  while IFS= read -r -d '' f; do [ -e "$src/$f" ] && printf '%s\0' "$f"; done |
  tar -C "$src" --null -T - -cf - | tar -C "$out/ostrel" -xf -

start=$(date +%s)
if ! (cd "$out/ostrel" && dpkg-buildpackage -us -uc) >"$out/build.log" 2>&1; then
  tail -n 60 "$out/build.log"
  echo "dpkg-buildpackage failed; the whole log is $out/build.log" >&2
  exit 1
fi
echo "dpkg-buildpackage: $(($(date +%s) - start)) s"
