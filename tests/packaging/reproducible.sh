#!/usr/bin/env bash
# Builds the Debian packages a second time, in another folder and later than the first build in FIRST_DIR
# (made by build_deb.sh, as the debian_package test does), and fails unless every binary package is the
# same, bit for bit. Prints the checksums of both builds.
# Usage: reproducible.sh SOURCE_DIR FIRST_DIR SECOND_DIR
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
src=$1
first=$2
second=$3

shopt -s nullglob
firsts=("$first"/*.deb "$first"/*.ddeb)
[ ${#firsts[@]} -gt 0 ] || { echo "no packages in $first: build them first" >&2; exit 1; }

"$here/build_deb.sh" "$src" "$second"
seconds=("$second"/*.deb "$second"/*.ddeb)
[ ${#seconds[@]} -eq ${#firsts[@]} ] || {
  echo "the builds made different packages: ${firsts[*]##*/} and ${seconds[*]##*/}" >&2
  exit 1
}

differ=0
for a in "${firsts[@]}"; do
  name=${a##*/}
  b=$second/$name
  [ -f "$b" ] || { echo "the second build made no $name" >&2; differ=1; continue; }
  sum_a=$(sha256sum <"$a" | cut -d' ' -f1)
  sum_b=$(sha256sum <"$b" | cut -d' ' -f1)
  printf '%s\n  %s  %s\n  %s  %s\n' "$name" "$sum_a" "$a" "$sum_b" "$b"
  if [ "$sum_a" != "$sum_b" ]; then
    echo "  differ" >&2
    differ=1
  fi
done
[ "$differ" -eq 0 ] && echo "both builds are identical"
exit "$differ"
