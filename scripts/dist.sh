#!/usr/bin/env bash
# Makes the release tarball of a commit: its tracked files in a folder ostrel-VERSION, without .git, what
# distributions and users who download an archive start from. Unpacked, it needs no git: scripts/test.sh
# passes there, the Debian package build included. The same commit always gives the same bytes, every
# file dated at the commit.
# Usage: scripts/dist.sh [COMMIT [OUT_DIR]]   (default HEAD and build/dist); prints the tarball's path
set -euo pipefail
cd "$(dirname "$0")/.."
commit=${1:-HEAD}
out=${2:-build/dist}
version=$(git show "$commit:CMakeLists.txt" | sed -n 's/^project(Ostrel VERSION \([0-9.]*\) .*/\1/p')
[ -n "$version" ] || { echo "no project version in $commit:CMakeLists.txt" >&2; exit 1; }
mkdir -p "$out"
tarball=$out/ostrel-$version.tar.gz
git archive --format=tar.gz --prefix="ostrel-$version/" -o "$tarball" "$commit"
echo "$tarball"
