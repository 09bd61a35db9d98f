#!/usr/bin/env bash
# Builds the source and binary Debian packages the way a packager does, dpkg-buildpackage -us -uc, in a
# copy of the source tree inside OUT_DIR (copy_source.sh), so the checkout stays clean; the packages land
# in OUT_DIR. Prints how long the build took.
# The package's build-time tests (debian/rules) are left out (DEB_BUILD_OPTIONS=nocheck): building them
# is most of the package build's work, and what is checked of the packages made here is their files, their
# metadata, lintian's verdict and that two builds agree. The fresh-system build in .ci/run
# (fresh_system.sh) runs those tests, from the Build-Depends alone.
# Usage: build_deb.sh SOURCE_DIR OUT_DIR
set -euo pipefail
export DEB_BUILD_OPTIONS="nocheck${DEB_BUILD_OPTIONS:+ $DEB_BUILD_OPTIONS}"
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
