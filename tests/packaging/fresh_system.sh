#!/usr/bin/env bash
# Two copies of a fresh minimal Debian 12 (debootstrap --variant=minbase) in chroots. The first gets
# nothing but build-essential and the Build-Depends (apt-get build-dep) and builds the packages from a copy
# of the source tree with dpkg-buildpackage: that proves the Build-Depends complete. The second installs the
# binary package with apt, as a person does, and must open the program's start-up notice on a virtual X
# server, and its calculator after OK; there the package's own tests then run under autopkgtest, whose
# summary lines are printed. Prints the time of each step. Needs root, debootstrap, Xvfb, xdotool
# and Debian's archive; both systems use the host's apt sources.
# Usage: fresh_system.sh SOURCE_DIR WORK_DIR
set -euo pipefail
[ $# -eq 2 ] || { echo "usage: $0 SOURCE_DIR WORK_DIR" >&2; exit 2; }
src=$(cd "$1" && pwd)
work=$2
[ "$(id -u)" -eq 0 ] || { echo "$0 needs root for debootstrap and chroot" >&2; exit 1; }

# shellcheck source=tests/xserver.sh
. "$(dirname "$0")/../xserver.sh"
mounted=()
program=""
cleanup() {
  [ -z "$program" ] || kill "$program" 2>/dev/null || true
  xserver_stop
  for m in "${mounted[@]}"; do umount "$m" 2>/dev/null || true; done
}
trap cleanup EXIT

step() { # NAME COMMAND...: runs a step, logs it, prints its time
  local name=$1 start=$(date +%s)
  shift
  if ! "$@" >"$work/$name.log" 2>&1; then
    tail -n 40 "$work/$name.log"
    echo "$name failed; the whole log is $work/$name.log" >&2
    exit 1
  fi
  echo "$name: $(($(date +%s) - start)) s"
}

in_root() { # ROOT COMMAND: runs a shell command inside a fresh system
  chroot "$1" /usr/bin/env -i PATH=/usr/sbin:/usr/bin:/sbin:/bin HOME=/root LC_ALL=C.UTF-8 \
    DEBIAN_FRONTEND=noninteractive DISPLAY="${display:-}" /bin/sh -c "$2"
}

fresh_copy() { # NAME: a copy of the bootstrapped system with /proc, /dev/pts, the host's apt sources, fresh lists
  local root=$work/$1
  cp -a "$work/base" "$root"
  mount -t proc proc "$root/proc"
  mounted+=("$root/proc")
  # Build daemons give their builds pseudo-terminals; the completion tests type into an interactive bash.
  mount --bind /dev/pts "$root/dev/pts"
  mounted+=("$root/dev/pts")
  rm -f "$root/etc/apt/sources.list"
  cp /etc/apt/sources.list "$root/etc/apt/" 2>/dev/null || true
  cp /etc/apt/sources.list.d/*.list /etc/apt/sources.list.d/*.sources "$root/etc/apt/sources.list.d/" 2>/dev/null || true
  in_root "$root" 'apt-get update'
}

rm -rf --one-file-system "$work"
mkdir -p "$work"
work=$(cd "$work" && pwd)
step debootstrap debootstrap --variant=minbase bookworm "$work/base"
echo "fresh system: $(in_root "$work/base" "dpkg-query -f '.\n' -W | wc -l") packages"

step build_system fresh_copy build
"$(dirname "$0")/copy_source.sh" "$src" "$work/build/src/ostrel"
step build_dependencies in_root "$work/build" \
  'cd /src/ostrel && apt-get install -y --no-install-recommends build-essential && apt-get build-dep -y ./'
echo "build system: $(in_root "$work/build" "dpkg-query -f '.\n' -W | wc -l") packages"
step dpkg_buildpackage in_root "$work/build" 'cd /src/ostrel && dpkg-buildpackage -us -uc'
set -- "$work"/build/src/ostrel_*.deb
[ $# -eq 1 ] && [ -f "$1" ] || { echo "expected one package, found: $*" >&2; exit 1; }
deb=$1

step install_system fresh_copy install
cp "$deb" "$work/install/root/"
step apt_install in_root "$work/install" "cd /root && apt-get install -y ./${deb##*/}"
echo "after install: $(in_root "$work/install" "dpkg-query -f '.\n' -W | wc -l") packages"

# A virtual X server on the host: the chroot shares its network namespace, so the abstract socket reaches it.
xserver_start 1024x768x24 || exit 1
display=$DISPLAY
start=$(date +%s%N)
in_root "$work/install" 'cd /root && exec ostrel' >"$work/ostrel.log" 2>&1 &
program=$!
if ! notice=$(timeout 30 xdotool search --sync --onlyvisible --name '^IMPORTANT$' | head -n 1); then
  cat "$work/ostrel.log"
  echo "the installed program opened no notice within 30 s" >&2
  exit 1
fi
echo "installed program showed its notice after $((($(date +%s%N) - start) / 1000000)) ms"
# As a person goes on: the pointer over the notice gives it the keys (no window manager), Space presses OK.
eval "$(xdotool getwindowgeometry --shell "$notice")"
xdotool mousemove $((X + WIDTH / 2)) $((Y + HEIGHT / 2))
sleep 0.3
xdotool key space
if ! timeout 10 xdotool search --sync --onlyvisible --name '^Ostrel$' >/dev/null; then
  cat "$work/ostrel.log"
  echo "OK on the notice opened no calculator within 10 s" >&2
  exit 1
fi
echo "and the calculator after OK"

# The package's own as-installed tests (debian/tests), as Debian's CI runs them: autopkgtest inside the
# installed system with its null runner, against the package built above. It installs what the tests
# depend on itself.
step autopkgtest_install in_root "$work/install" 'apt-get install -y --no-install-recommends autopkgtest'
"$(dirname "$0")/copy_source.sh" "$src" "$work/install/root/src/ostrel"
if ! in_root "$work/install" "cd /root && autopkgtest ./${deb##*/} src/ostrel/ -- null" \
  >"$work/autopkgtest.log" 2>&1; then
  tail -n 60 "$work/autopkgtest.log"
  echo "autopkgtest failed; the whole log is $work/autopkgtest.log" >&2
  exit 1
fi
echo "autopkgtest:"
sed -n '/@@@@@@ summary/,$p' "$work/autopkgtest.log" | grep -E '^[^ ]+ +(PASS|FAIL|SKIP|FLAKY|NEUTRAL|ERROR)'
