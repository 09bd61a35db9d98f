# shellcheck shell=bash
# Fresh minimal Debian systems (debootstrap --variant=minbase) in chroots, of any release Debian's archive
# serves: bookworm (12), trixie (13) or forky (testing). Sourced by bash scripts that run as root:
#
#   . tests/packaging/fresh_root.sh
#   trap root_down_all EXIT
#   root_new trixie "$work/build"        # a fresh copy, mounted, with its release's apt sources and lists
#   in_root "$work/build" 'apt-get install -y ...'
#
# The bootstrapped base of each release is kept in $OSTREL_ROOT_CACHE (default /var/cache/ostrel/roots) for
# a day, and the packages apt fetches in $OSTREL_ROOT_CACHE/archives; a copy starts with empty apt lists and
# its own fresh `apt-get update`, so a kept base gives what a new one would. The mirror is the host's.
# root_new RELEASE ROOT: a fresh system of RELEASE in ROOT, its mounts recorded for root_down_all.
# in_root ROOT COMMAND: runs a shell command inside, with a clean environment (DISPLAY passed on).
# root_down_all: unmounts every system root_new mounted, in reverse order.
# root_archive_failure: true when the last failed step's log shows apt or debootstrap could not get a
#   package or list from the archive (to tell a moving testing archive from a fault of ours).

root_cache=${OSTREL_ROOT_CACHE:-/var/cache/ostrel/roots}
root_mounts=()

root_mirror() { # the host's Debian mirror: its first deb822 URIs line, else its first sources.list line
  local uri
  uri=$(awk '/^URIs:/ && $2 !~ /security/ { print $2; exit }' /etc/apt/sources.list.d/*.sources 2>/dev/null) || true
  [ -n "$uri" ] || uri=$(awk '/^deb / && $0 !~ /security/ { print $2; exit }' /etc/apt/sources.list 2>/dev/null) || true
  echo "${uri:-http://deb.debian.org/debian}"
}

root_sources() { # ROOT RELEASE: apt sources of RELEASE from the host's mirror
  local mirror suites=$2
  mirror=$(root_mirror)
  # Stable releases get their updates; testing has none, and its Release file here may be past its
  # Valid-Until date, which apt refuses unless told.
  case "$2" in
    forky | testing | sid | unstable)
      echo 'Acquire::Check-Valid-Until "false";' >"$1/etc/apt/apt.conf.d/99ostrel-valid-until" ;;
    *) suites="$2 $2-updates" ;;
  esac
  rm -f "$1/etc/apt/sources.list" "$1"/etc/apt/sources.list.d/*
  printf 'Types: deb\nURIs: %s\nSuites: %s\nComponents: main\nSigned-By: %s\n' "$mirror" "$suites" \
    /usr/share/keyrings/debian-archive-keyring.gpg >"$1/etc/apt/sources.list.d/debian.sources"
  mkdir -p "$1/usr/share/keyrings"
  cp /usr/share/keyrings/debian-archive-keyring.gpg "$1/usr/share/keyrings/"
}

root_base() { # RELEASE: the path of the kept base of RELEASE, bootstrapped when missing or a day old
  local base=$root_cache/$1 script=/usr/share/debootstrap/scripts
  mkdir -p "$root_cache/archives/partial"
  if [ -f "$base.done" ] && [ -n "$(find "$base.done" -mtime -1)" ]; then
    echo "$base"
    return
  fi
  rm -rf --one-file-system "$base" "$base.done"
  # Debian 12's debootstrap predates forky; testing is bootstrapped as sid is.
  [ -e "$script/$1" ] || ln -s sid "$script/$1"
  debootstrap --variant=minbase "$1" "$base" "$(root_mirror)" >&2 || return 1
  rm -f "$base"/var/cache/apt/archives/*.deb
  touch "$base.done"
  echo "$base"
}

root_mount() { # SOURCE TARGET [OPTIONS...]
  mount "$@"
  root_mounts+=("${*: -1}")
}

root_new() { # RELEASE ROOT
  local base root=$2
  base=$(root_base "$1") || return 1
  rm -rf --one-file-system "$root"
  mkdir -p "$(dirname "$root")"
  cp -a "$base" "$root"
  # A root that is a mount point, as on a real machine (bubblewrap and some tests look).
  root_mount --bind "$root" "$root"
  root_mount -t proc proc "$root/proc"
  root_mount -t sysfs sys "$root/sys"
  root_mount --bind /dev "$root/dev"
  # Build daemons give their builds pseudo-terminals; the completion tests type into an interactive bash.
  root_mount --bind /dev/pts "$root/dev/pts"
  root_mount --bind "$root_cache/archives" "$root/var/cache/apt/archives"
  cp /etc/resolv.conf "$root/etc/" 2>/dev/null || true
  root_sources "$root" "$1"
  in_root "$root" 'apt-get update'
}

in_root() { # ROOT COMMAND
  chroot "$1" /usr/bin/env -i PATH=/usr/sbin:/usr/bin:/sbin:/bin HOME=/root LC_ALL=C.UTF-8 \
    DEBIAN_FRONTEND=noninteractive DISPLAY="${display:-}" /bin/sh -c "$2"
}

root_down_all() {
  local i
  for ((i = ${#root_mounts[@]} - 1; i >= 0; i--)); do umount -l "${root_mounts[i]}" 2>/dev/null || true; done
  root_mounts=()
}

root_archive_failure() { # LOG: did the archive fail us, rather than the build?
  grep -qE "^(E: (Unable to locate package|Failed to fetch|Package '.*' has no installation candidate|The repository .* (does not have a Release file|is not signed))|E: Unable to correct problems, you have held broken packages|W: Failed to fetch|E: Release file .* is expired|I?E?:? ?Couldn't download|E: Some packages could not be installed|E: Version '.*' for '.*' was not found)|^E: Couldn't download" "$1"
}
