#!/usr/bin/env bash
# Installs the Debian packages Ostrel needs, on Debian 12, 13 or testing. Installs nothing when every
# package is already present; uses sudo only when not root. Where a release lacks a package, names what is
# missing and stops before installing anything.
# Usage: scripts/deps.sh [--test] [--ci] [--tools] [--peers]
#   (none)   what building and running the program needs (scripts/run.sh)
#   --test   also what the tests, the sanitizer build, the fuzzers and the package checks need
#            (scripts/test.sh), the test desktop's window managers included
#   --ci     also what only .ci/run uses: the fresh system the package is built and installed on;
#            implies --test
#   --tools  also what photographs, times and profiles the real windows (scripts/screenshot.sh,
#            bench/*.sh); implies --test, as both build the dev preset
#   --peers  also the general calculators that bench/startup.sh times beside Ostrel; implies --test
set -euo pipefail

run_packages=(
  g++ cmake ninja-build
  qt6-base-dev
  libxcb1-dev libxcb-icccm4-dev
  fonts-liberation
  # Liberation Sans Narrow: its own package since Debian 13, part of fonts-liberation 1.x before.
  "fonts-liberation-sans-narrow|fonts-liberation"
)
# Every program a test runs is here, also those a developer's machine usually has already: in the full
# check (scripts/test.sh) a test that lacks one fails (tests/skip.py, tests/skip.sh).
test_packages=(
  libgtest-dev libgmock-dev libbenchmark-dev
  python3 # the test scripts' interpreter
  locales
  desktop-file-utils appstream dpkg-dev file lintian
  pkg-config # where bash-completion keeps completions (tests/packaging/check_deb.sh)
  build-essential debhelper # the Debian package build (debian/rules)
  xvfb dbus-daemon dbus-bin at-spi2-core python3-gi gir1.2-atspi-2.0
  iproute2 # ss: the X connections a program holds (tests/ui/desktop_test.py)
  orca # the screen reader whose speech tests/a11y checks
  procps # pgrep, with which Orca looks for another Orca (tests/a11y/orca_test.py)
  openbox xdotool x11-utils x11-apps weston qt6-wayland # the program on a desktop (tests/ui/desktop_test.py,
                                                        # tests/packaging/fresh_system.sh)
  xclip # reads what the program put on the clipboard (tests/ui/keys_test.py)
  bash-completion # the framework the completion of ostrel is tried in (tests/cli/completion_test.py)
  clang libclang-rt-dev # fuzz targets (fuzz/run.sh): clang with its libFuzzer runtime
  # GNOME's settings portal, which passes on the desktop's contrast setting (tests/ui/contrast_portal_test.py)
  xdg-desktop-portal xdg-desktop-portal-gtk dconf-cli gsettings-desktop-schemas
  libglib2.0-bin # gsettings and gdbus, which set the desktop's setting and ask its portal there
)
# KDE's window manager with its default frame, which it tells only once a window is shown. Only the
# desktop test needs it (tests/ui/desktop_test.py, which fails without it), but it is half of what --test
# fetches: 144 packages, 29 MiB to fetch, 172 MiB installed.
desktop_packages=(kwin-x11 kwin-style-breeze)
# The compositors and window managers of the desktops a Debian user logs into, for the sessions test
# (tests/ui/sessions_test.py): 154 packages, 191 MB to fetch, 530 MB installed on Debian 12. Cinnamon's and
# MATE's window managers stop without their settings daemons' schemas; Plasma 6 keeps its global shortcuts
# in a service of their own, which Plasma 5's kwin_x11 held itself.
session_packages=(
  gnome-shell xwayland xdg-desktop-portal-gnome gnome-settings-daemon dbus-x11 mutter
  kwin-wayland breeze "kglobalacceld|kwin-x11"
  xfwm4 muffin cinnamon-settings-daemon marco mate-settings-daemon-common metacity icewm
)
ci_packages=(debootstrap) # the fresh-system build and install (tests/packaging/fresh_system.sh)
tools_packages=(xauth imagemagick libxcb-damage0-dev valgrind)
peer_packages=(speedcrunch galculator kcalc) # and xcalc, from x11-apps in the test list

packages=("${run_packages[@]}")
test=no
for arg in "$@"; do
  case "$arg" in
    --test) test=yes ;;
    --ci) test=yes; packages+=("${ci_packages[@]}") ;;
    --tools) test=yes; packages+=("${tools_packages[@]}") ;;
    --peers) test=yes; packages+=("${peer_packages[@]}") ;;
    *) echo "usage: $0 [--test] [--ci] [--tools] [--peers]" >&2; exit 2 ;;
  esac
done
[ "$test" = no ] || packages+=("${test_packages[@]}" "${desktop_packages[@]}" "${session_packages[@]}")

sudo=""
[ "$(id -u)" -eq 0 ] || sudo="sudo"

installed() { dpkg-query -W -f='${Status}' "$1" 2>/dev/null | grep -q 'install ok installed'; }
offered() {
  local candidate
  candidate=$(apt-cache policy "$1" 2>/dev/null | awk '$1 == "Candidate:" { print $2 }')
  [ -n "$candidate" ] && [ "$candidate" != "(none)" ]
}

# An entry "a|b" asks for the first of its packages this release offers. It is met by one installed that
# comes no later than the first offered (Debian 12's fonts-liberation, with no narrow package to offer).
met() {
  local p
  [ "$1" != "${1%|*}" ] || { installed "$1"; return; }
  for p in ${1//|/ }; do
    installed "$p" && return 0
    offered "$p" && return 1
  done
  return 1
}
wanted=()
for entry in "${packages[@]}"; do
  met "$entry" || wanted+=("$entry")
done

if [ ${#wanted[@]} -gt 0 ]; then
  $sudo apt-get update -qq
  missing=()
  unavailable=()
  for entry in "${wanted[@]}"; do
    chosen=""
    for p in ${entry//|/ }; do
      if offered "$p"; then chosen=$p; break; fi
    done
    if [ -n "$chosen" ]; then missing+=("$chosen"); else unavailable+=("${entry//|/ or }"); fi
  done
  if [ ${#unavailable[@]} -gt 0 ]; then
    echo "This system's package sources offer no: ${unavailable[*]}" >&2
    echo "Nothing was installed. Ostrel supports Debian 12, 13 and testing." >&2
    exit 1
  fi
  echo "Installing: ${missing[*]}"
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi

# The tests also run the calculator under German, French and Arabic C library locales, to prove that its
# number texts never follow the C library's separator and that scripts may write the period in any of them.
if [ "$test" = yes ]; then
  for name in de_DE fr_FR ar_EG; do
    locale -a 2>/dev/null | grep -qi "^$name\.utf-\?8\$" || $sudo localedef -i "$name" -f UTF-8 "$name.UTF-8"
  done
fi
