#!/bin/sh
# Builds the source and binary Debian packages from a copy of the source tree (build_deb.sh) into a scratch
# folder, then checks them: lintian, pedantic and with notes, says nothing about either; the binary package
# holds exactly the installed files under /usr plus the package's copyright, changelog and lintian
# overrides; its Depends names the package of every shared library the program and its windows load, so
# that apt pulls them all in.
# Usage: check_deb.sh SOURCE_DIR SCRATCH_DIR APP_ID COMMAND, the last two as CMakeLists.txt sets them.
set -eu
id=$3
command=$4
here=$(cd "$(dirname "$0")" && pwd)
scratch=$2
"$here/build_deb.sh" "$1" "$scratch"

set -- "$scratch"/ostrel_*.changes
[ $# -eq 1 ] && [ -f "$1" ] || { echo "expected one .changes file, found: $*"; exit 1; }
changes=$1
for kind in dsc tar.xz; do
  grep -q " ostrel_[^ ]*\.$kind\$" "$changes" || { echo "$changes lists no .$kind"; exit 1; }
done
set -- "$scratch"/ostrel_*.deb
[ $# -eq 1 ] && [ -f "$1" ] || { echo "expected one package, found: $*"; exit 1; }
deb=$1
echo "package: $deb"

# Every tag lintian knows, down to pedantic and informational ones, on the source and the binary package,
# but for what ties one source to one release's tools. The same source builds on Debian 12, 13 and
# testing. It follows the newest Debian policy, and an older release's lintian, which knows only the
# policy of its day, would ask for itself to be upgraded (newer-standards-version). Debian 12's dpkg and
# debhelper still want Rules-Requires-Root and Priority written out and know compat 14 only as a beta,
# which testing's lintian calls redundant and old.
declared=$(sed -n 's/^Standards-Version: *//p' "$scratch/ostrel/debian/control")
known=$(sed -n 's/.*"version" *: *"\([0-9.]*\)".*/\1/p' /usr/share/lintian/data/debian-policy/releases.json |
  sort -V | tail -n 1)
tied=newer-standards-version
if dpkg --compare-versions "$declared" gt "$known"; then
  echo "lintian knows Debian policy up to $known, the package follows $declared"
else
  tied=""
fi
# Only the tags this lintian knows: it refuses to leave out one it does not.
for tag in redundant-rules-requires-root-no-field redundant-priority-optional-field \
  package-uses-old-debhelper-compat-version; do
  ! lintian-explain-tags "$tag" >/dev/null 2>&1 || tied="$tied${tied:+,}$tag"
done
lintian --pedantic -I -E --tag-display-limit 0 ${tied:+--suppress-tags "$tied"} "$changes" >"$scratch/lintian" 2>&1 || true
grep -v '^running with root privileges' "$scratch/lintian" >"$scratch/lintian.tags" || true
if [ -s "$scratch/lintian.tags" ]; then
  cat "$scratch/lintian.tags"
  echo "lintian has something to say"
  exit 1
fi

multiarch=$(dpkg-architecture -qDEB_HOST_MULTIARCH)
windows=usr/lib/$multiarch/ostrel/windows.so
dpkg-deb --fsys-tarfile "$deb" | tar -t | grep -v '/$' | sort >"$scratch/files"
sort >"$scratch/expected" <<LIST
./usr/bin/$command
./$windows
./usr/share/applications/$id.desktop
./usr/share/bash-completion/completions/$command
./usr/share/doc/ostrel/changelog.gz
./usr/share/doc/ostrel/copyright
./usr/share/icons/hicolor/128x128/apps/$id.png
./usr/share/icons/hicolor/16x16/apps/$id.png
./usr/share/icons/hicolor/256x256/apps/$id.png
./usr/share/icons/hicolor/32x32/apps/$id.png
./usr/share/icons/hicolor/48x48/apps/$id.png
./usr/share/icons/hicolor/64x64/apps/$id.png
./usr/share/lintian/overrides/ostrel
./usr/share/man/man1/$command.1.gz
./usr/share/metainfo/$id.metainfo.xml
LIST
diff -u "$scratch/expected" "$scratch/files"

# The completion lies where bash-completion itself says completions go.
completions=$(pkg-config --variable=completionsdir bash-completion)
[ "$completions" = /usr/share/bash-completion/completions ] ||
  { echo "bash-completion keeps completions in $completions"; exit 1; }

# The package's own changelog and copyright, not stand-ins.
dpkg-deb -x "$deb" "$scratch/root"
doc="$scratch/root/usr/share/doc/ostrel"
gzip -dc "$doc/changelog.gz" | cmp - "$scratch/ostrel/debian/changelog"
cmp "$doc/copyright" "$scratch/ostrel/debian/copyright"
version=$(dpkg-parsechangelog -l "$scratch/ostrel/debian/changelog" -S Version)
[ "$(dpkg-deb -f "$deb" Version)" = "$version" ] || { echo "package version is not $version"; exit 1; }
# The package's version is the program's, with a part of Debian's own after it (1.0.3.1 for 1.0.3): the
# changelog is written by hand, the program takes its version from the build.
program=$("$scratch/root/usr/bin/$command" --version)
case "$version" in
  "${program#"$command" }" | "${program#"$command" }"[.+~-]*) echo "version: $version, of $program" ;;
  *) echo "package version $version is not that of $program"; exit 1 ;;
esac

depends=$(dpkg-deb -f "$deb" Depends | tr ',' '\n' | sed 's/^ *//; s/ .*//')
missing=""
# The program and the windows' library it loads.
for binary in "usr/bin/$command" "$windows"; do
  needed=$(objdump -p "$scratch/root/$binary" | awk '$1 == "NEEDED" { print $2 }')
  [ -n "$needed" ] || { echo "$binary names no shared libraries"; exit 1; }
  for lib in $needed; do
    # The package that ships the library on this system, found by the path the loader takes, whatever the
    # architecture.
    path=$(ldd "$scratch/root/$binary" | awk -v lib="$lib" '$1 == lib && $2 == "=>" { print $3; exit }')
    [ -n "$path" ] || { echo "the loader finds no $lib for $binary"; exit 1; }
    owner=$(dpkg -S "$(realpath "$path")" 2>/dev/null | head -n 1 | cut -d: -f1) || owner=""
    [ -n "$owner" ] || owner=$(dpkg -S "$path" | head -n 1 | cut -d: -f1)
    echo "$binary: $lib: $owner"
    printf '%s\n' "$depends" | grep -qx "$owner" || missing="$missing $owner"
  done
done
# The windows set their text in Liberation Sans, and the notice's check box in Liberation Sans Narrow,
# its own package since Debian 13; without them every caption would be drawn in another face.
printf '%s\n' "$depends" | grep -qx fonts-liberation || missing="$missing fonts-liberation"
printf '%s\n' "$depends" | grep -qx fonts-liberation-sans-narrow || missing="$missing fonts-liberation-sans-narrow"
if [ -n "$missing" ]; then
  echo "Depends: $(dpkg-deb -f "$deb" Depends)"
  echo "lacks:$missing"
  exit 1
fi
