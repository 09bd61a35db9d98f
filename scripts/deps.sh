#!/usr/bin/env bash
# Installs the Debian 12 packages Ostrel needs to build, test and run.
# Installs nothing when every package is already present; uses sudo only when not root.
# Usage: scripts/deps.sh [--tools] [--peers]
set -euo pipefail

packages=(
  g++ make cmake ninja-build
  qt6-base-dev
  libgtest-dev libgmock-dev libbenchmark-dev
  fonts-liberation
  locales
  desktop-file-utils dpkg-dev
  xvfb dbus-daemon at-spi2-core python3-gi gir1.2-atspi-2.0
)
for option in "$@"; do
  case $option in
    # What photographs, times and profiles the real windows (scripts/screenshot.sh, bench/*.sh).
    --tools) packages+=(xauth xdotool x11-utils imagemagick pkg-config libxcb-damage0-dev valgrind) ;;
    # General calculators that bench/startup.sh times beside Ostrel.
    --peers) packages+=(speedcrunch galculator kcalc x11-apps) ;;
    *)
      echo "usage: $0 [--tools] [--peers]" >&2
      exit 2
      ;;
  esac
done

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done

if [ ${#missing[@]} -gt 0 ]; then
  sudo=""
  [ "$(id -u)" -eq 0 ] || sudo="sudo"
  echo "Installing: ${missing[*]}"
  $sudo apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi

# The tests also run the calculator under a German C library locale, to prove that its number texts never
# follow the C library's separator.
if ! locale -a 2>/dev/null | grep -qi '^de_DE\.utf-\?8$'; then
  sudo=""
  [ "$(id -u)" -eq 0 ] || sudo="sudo"
  $sudo localedef -i de_DE -f UTF-8 de_DE.UTF-8
fi
