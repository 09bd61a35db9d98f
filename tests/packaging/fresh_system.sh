#!/usr/bin/env bash
# Two copies of a fresh minimal Debian system of RELEASE (default bookworm; trixie, forky) in chroots. The
# first gets nothing but build-essential and the Build-Depends (apt-get build-dep) and builds the packages
# from a copy of the source tree with dpkg-buildpackage: that proves the Build-Depends complete. The second
# installs the binary package with apt, as a person does, and must open the program's start-up notice on a
# virtual X server, and its calculator after OK; there the package's own tests then run under autopkgtest,
# whose summary lines are printed. Prints the time of each step. Needs root, debootstrap, Xvfb, xdotool and
# Debian's archive (the host's mirror). Where a step fails because the archive could not give a package,
# says so; with --archive-may-fail (for testing, which moves daily) that ends the script with status 0.
# With --twice the build system also builds the packages twice more and compares them bit for bit
# (reproducible.sh), for a release whose full check does not run here. With --sessions the installed
# program then runs in every desktop session of the release (tests/ui/sessions_test.py), the test's packages
# installed by scripts/deps.sh --test, for a release whose full check does not run here.
# Usage: fresh_system.sh [--archive-may-fail] [--twice] [--sessions] SOURCE_DIR WORK_DIR [RELEASE]
set -euo pipefail
archive_may_fail=no
twice=no
sessions=no
while [ $# -gt 0 ]; do
  case "$1" in
    --archive-may-fail) archive_may_fail=yes ;;
    --twice) twice=yes ;;
    --sessions) sessions=yes ;;
    *) break ;;
  esac
  shift
done
[ $# -eq 2 ] || [ $# -eq 3 ] || { echo "usage: $0 [--archive-may-fail] [--twice] [--sessions] SOURCE_DIR WORK_DIR [RELEASE]" >&2; exit 2; }
src=$(cd "$1" && pwd)
work=$2
release=${3:-bookworm}
[ "$(id -u)" -eq 0 ] || { echo "$0 needs root for debootstrap and chroot" >&2; exit 1; }

# shellcheck source=tests/xserver.sh
. "$(dirname "$0")/../xserver.sh"
# shellcheck source=tests/packaging/fresh_root.sh
. "$(dirname "$0")/fresh_root.sh"
program=""
cleanup() {
  [ -z "$program" ] || kill "$program" 2>/dev/null || true
  xserver_stop
  root_down_all
}
trap cleanup EXIT

step() { # NAME COMMAND...: runs a step, logs it, prints its time
  local name=$1 start=$(date +%s)
  shift
  if ! "$@" >"$work/$name.log" 2>&1; then
    tail -n 40 "$work/$name.log"
    if root_archive_failure "$work/$name.log"; then
      echo "$release: $name failed for want of a package or list from Debian's archive, not a fault of the" \
        "build; the whole log is $work/$name.log" >&2
      [ "$archive_may_fail" = no ] || exit 0
    fi
    echo "$release: $name failed; the whole log is $work/$name.log" >&2
    exit 1
  fi
  echo "$release: $name: $(($(date +%s) - start)) s"
}

rm -rf --one-file-system "$work"
mkdir -p "$work"
work=$(cd "$work" && pwd)
step debootstrap root_base "$release"
echo "fresh $release: $(in_root "$(root_base "$release")" "dpkg-query -f '.\n' -W | wc -l") packages"

step build_system root_new "$release" "$work/build"
"$(dirname "$0")/copy_source.sh" "$src" "$work/build/src/ostrel"
step build_dependencies in_root "$work/build" \
  'cd /src/ostrel && apt-get install -y --no-install-recommends build-essential && apt-get build-dep -y ./'
echo "$release build system: $(in_root "$work/build" "dpkg-query -f '.\n' -W | wc -l") packages"
step dpkg_buildpackage in_root "$work/build" 'cd /src/ostrel && dpkg-buildpackage -us -uc'
[ "$twice" = no ] || step reproducible in_root "$work/build" 'cd /src/ostrel &&
  tests/packaging/build_deb.sh . /tmp/first && tests/packaging/reproducible.sh . /tmp/first /tmp/second'
set -- "$work"/build/src/ostrel_*.deb
[ $# -eq 1 ] && [ -f "$1" ] || { echo "expected one package, found: $*" >&2; exit 1; }
deb=$1

step install_system root_new "$release" "$work/install"
cp "$deb" "$work/install/root/"
step apt_install in_root "$work/install" "cd /root && apt-get install -y ./${deb##*/}"
echo "$release after install: $(in_root "$work/install" "dpkg-query -f '.\n' -W | wc -l") packages"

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
  echo "$release: autopkgtest failed; the whole log is $work/autopkgtest.log" >&2
  exit 1
fi
echo "$release autopkgtest:"
sed -n '/@@@@@@ summary/,$p' "$work/autopkgtest.log" | grep -E '^[^ ]+ +(PASS|FAIL|SKIP|FLAKY|NEUTRAL|ERROR)'

[ "$sessions" = yes ] || exit 0
step session_packages in_root "$work/install" 'cd /root/src/ostrel && scripts/deps.sh --test'
if ! in_root "$work/install" 'cd /root/src/ostrel && OSTREL_FULL_CHECK=1 timeout 600 python3 tests/ui/sessions_test.py \
  --table /root/sessions.json /usr/bin/ostrel' >"$work/sessions.log" 2>&1; then
  grep -E '^(FAILED|NOTE)' "$work/sessions.log" || tail -n 40 "$work/sessions.log"
  echo "$release: the program failed in a desktop session; the whole log is $work/sessions.log" >&2
  exit 1
fi
echo "$release desktop sessions:"
cat "$work/install/root/sessions.json"
