#!/usr/bin/env bash
# Builds the source and binary Debian packages the way a packager does, dpkg-buildpackage -us -uc, in a
# copy of the source tree inside OUT_DIR (copy_source.sh), so the checkout stays clean; the packages land
# in OUT_DIR. Prints how long the build took.
# Usage: build_deb.sh SOURCE_DIR OUT_DIR
set -euo pipefail
out=$2
rm -rf "$out"
mkdir -p "$out"
out=$(cd "$out" && pwd)
"$(dirname "$0")/copy_source.sh" "$1" "$out/ostrel"

start=$(date +%s)
if ! (cd "$out/ostrel" && dpkg-buildpackage -us -uc) >"$out/build.log" 2>&1; then
  tail -n 60 "$out/build.log"
  echo "dpkg-buildpackage failed; the whole log is $out/build.log" >&2
  exit 1
fi
echo "dpkg-buildpackage: $(($(date +%s) - start)) s"
