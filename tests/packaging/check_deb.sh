#!/bin/sh
# Builds the Debian package of a build tree with CPack into a scratch folder, then checks it: lintian
# reports no error or warning, it holds exactly the installed files under /usr, and its Depends names
# the package of every shared library the program loads, so that apt pulls them all in.
# Usage: check_deb.sh BUILD_DIR SCRATCH_DIR
set -eu
here=$(cd "$(dirname "$0")" && pwd)
build=$1
scratch=$2
rm -rf "$scratch"
mkdir -p "$scratch"
cpack --config "$build/CPackConfig.cmake" -B "$scratch" >"$scratch/cpack.log" 2>&1 || {
  cat "$scratch/cpack.log"
  exit 1
}
set -- "$scratch"/ostrel_*.deb
[ $# -eq 1 ] && [ -f "$1" ] || { echo "expected one package, found: $*"; exit 1; }
deb=$1
echo "package: $deb"

"$here/no_complaints.sh" lintian --tag-display-limit 0 "$deb"

id=invalid.ostrel.ostrel
dpkg-deb --fsys-tarfile "$deb" | tar -t | grep -v '/$' | sort >"$scratch/files"
sort >"$scratch/expected" <<LIST
./usr/bin/ostrel
./usr/share/applications/$id.desktop
./usr/share/doc/ostrel/changelog.Debian.gz
./usr/share/doc/ostrel/copyright
./usr/share/icons/hicolor/128x128/apps/$id.png
./usr/share/icons/hicolor/16x16/apps/$id.png
./usr/share/icons/hicolor/256x256/apps/$id.png
./usr/share/icons/hicolor/32x32/apps/$id.png
./usr/share/icons/hicolor/48x48/apps/$id.png
./usr/share/icons/hicolor/64x64/apps/$id.png
./usr/share/man/man1/ostrel.1.gz
./usr/share/metainfo/$id.metainfo.xml
LIST
diff -u "$scratch/expected" "$scratch/files"

depends=$(dpkg-deb -f "$deb" Depends | tr ',' '\n' | sed 's/^ *//; s/ .*//')
dpkg-deb -x "$deb" "$scratch/root"
needed=$(objdump -p "$scratch/root/usr/bin/ostrel" | awk '$1 == "NEEDED" { print $2 }')
[ -n "$needed" ] || { echo "the program names no shared libraries"; exit 1; }
missing=""
for lib in $needed; do
  # The package that ships the library on this system, found by its path.
  path=$(ldconfig -p | awk -v lib="$lib" '$1 == lib && /x86-64|x86_64/ { print $NF; exit }')
  [ -n "$path" ] || path=$(ldconfig -p | awk -v lib="$lib" '$1 == lib { print $NF; exit }')
  owner=$(dpkg -S "$(realpath "$path")" 2>/dev/null | head -n 1 | cut -d: -f1) || owner=""
  [ -n "$owner" ] || owner=$(dpkg -S "$path" | head -n 1 | cut -d: -f1)
  echo "$lib: $owner"
  printf '%s\n' "$depends" | grep -qx "$owner" || missing="$missing $owner"
done
# The windows set their text in Liberation Sans; without it every caption would be wider.
printf '%s\n' "$depends" | grep -qx fonts-liberation || missing="$missing fonts-liberation"
if [ -n "$missing" ]; then
  echo "Depends: $(dpkg-deb -f "$deb" Depends)"
  echo "lacks:$missing"
  exit 1
fi
