#!/usr/bin/env bash
# Copies a source tree as it is now into DEST_DIR without .git, build trees or anything else its
# .gitignore names: what a fresh clone plus the uncommitted work holds, or an unpacked release tarball
# (scripts/dist.sh) and what was changed in it. Needs no git, which a tarball's machine may lack.
# Usage: copy_source.sh SOURCE_DIR DEST_DIR
set -euo pipefail
mkdir -p "$2"
cd "$1"
# .gitignore's patterns as tar's: one with a leading slash holds at the top of the tree only, the others
# at any depth; a trailing slash, for folders only, is dropped.
anchored=()
anywhere=()
if [ -f .gitignore ]; then
  while IFS= read -r pattern; do
    case "$pattern" in "" | "#"*) continue ;; esac
    pattern=${pattern%/}
    case "$pattern" in
      /*) anchored+=("--exclude=.$pattern") ;;
      *) anywhere+=("--exclude=$pattern") ;;
    esac
  done <.gitignore
fi
tar --anchored --exclude=./.git "${anchored[@]}" --no-anchored "${anywhere[@]}" -cf - . | tar -C "$2" -xf -
