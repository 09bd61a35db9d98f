#!/usr/bin/env bash
# Copies a source tree as it is now, its tracked and new files, without build trees or anything else git
# ignores, into DEST_DIR: what a fresh clone plus the uncommitted work would hold.
# Usage: copy_source.sh SOURCE_DIR DEST_DIR
set -euo pipefail
mkdir -p "$2"
cd "$1"
git ls-files -z --cached --others --exclude-standard |
  while IFS= read -r -d '' f; do [ -e "$f" ] && printf '%s\0' "$f"; done |
  tar --null -T - -cf - | tar -C "$2" -xf -
