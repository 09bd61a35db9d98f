#!/usr/bin/env bash
# scripts/deps.sh against stand-ins for dpkg-query, apt-cache and apt-get, one release a case: what it
# installs where a release offers every package, the narrow font's package chosen by what the release
# offers, and on a release that lacks a package the name of what is missing and nothing installed.
# Usage: deps_test.sh SOURCE_DIR
set -euo pipefail
deps=$(cd "$1" && pwd)/scripts/deps.sh
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failed=0

# The stand-ins read the case's lists: installed (dpkg-query), offered (apt-cache policy); apt-get logs
# what it is asked to do.
mkdir "$work/bin"
cat >"$work/bin/dpkg-query" <<'EOF'
#!/bin/sh
eval "package=\${$#}"
grep -qx "$package" "$CASE/installed" && printf 'install ok installed'
exit 0
EOF
cat >"$work/bin/apt-cache" <<'EOF'
#!/bin/sh
printf '%s:\n' "$2"
if grep -qx "$2" "$CASE/offered"; then echo '  Candidate: 1.0'; else echo '  Candidate: (none)'; fi
EOF
cat >"$work/bin/apt-get" <<'EOF'
#!/bin/sh
echo "$*" >>"$CASE/apt-get"
EOF
printf '#!/bin/sh\nexec "$@"\n' >"$work/bin/sudo"
chmod +x "$work/bin"/*

# NAME EXPECTED_STATUS OFFERED_EXTRA MISSING_FROM_OFFER [all]: a release offering every package the script
# names but MISSING_FROM_OFFER and the narrow font's own package, plus OFFERED_EXTRA; with "all", every
# package it offers is installed already.
check() {
  local name=$1 status=$2 extra=$3 absent=$4 all=${5:-}
  local case=$work/$name
  mkdir "$case"
  : >"$case/apt-get"
  : >"$case/installed"
  # Every package the script names, as the release's archive would list them.
  grep -oE '[a-z0-9][a-z0-9.+-]+' "$deps" | sort -u | grep -vx "$absent" >"$case/offered"
  grep -vx fonts-liberation-sans-narrow "$case/offered" >"$case/offered.tmp" || true
  mv "$case/offered.tmp" "$case/offered"
  [ -z "$extra" ] || echo "$extra" >>"$case/offered"
  [ -z "$all" ] || cp "$case/offered" "$case/installed"
  local got=0
  CASE=$case PATH=$work/bin:$PATH bash "$deps" >"$case/out" 2>&1 || got=$?
  if [ "$got" -ne "$status" ]; then
    echo "FAILED  $name: status $got, not $status"
    cat "$case/out"
    failed=$((failed + 1))
    return 1
  fi
  echo "ok      $name: status $got"
}

installs() { # NAME WORD: the case asked apt-get to install WORD
  grep -q "^install .* $2\( \|\$\)" "$work/$1/apt-get" && echo "ok      $1: installs $2" ||
    { echo "FAILED  $1: installs no $2 ($(cat "$work/$1/apt-get"))"; failed=$((failed + 1)); }
}
leaves() { # NAME WORD: the case did not ask apt-get to install WORD
  ! grep -q "^install .* $2\( \|\$\)" "$work/$1/apt-get" && echo "ok      $1: leaves $2" ||
    { echo "FAILED  $1: installs $2"; failed=$((failed + 1)); }
}

# Debian 12: fonts-liberation holds the narrow face; there is no package of its own.
check bookworm 0 "" "" || true
installs bookworm fonts-liberation
leaves bookworm fonts-liberation-sans-narrow
# Debian 13 and testing: the narrow face is a package of its own, installed beside fonts-liberation.
check trixie 0 fonts-liberation-sans-narrow "" || true
installs trixie fonts-liberation-sans-narrow
installs trixie fonts-liberation
# Already set up: nothing asked of apt at all.
check installed 0 "" "" all || true
[ ! -s "$work/installed/apt-get" ] && echo "ok      installed: apt-get not called" ||
  { echo "FAILED  installed: apt-get called: $(cat "$work/installed/apt-get")"; failed=$((failed + 1)); }
# A release without a package the program needs: named, and nothing installed.
check lacking 1 "" qt6-base-dev || true
grep -q "offer no: qt6-base-dev" "$work/lacking/out" && echo "ok      lacking: names qt6-base-dev" ||
  { echo "FAILED  lacking: says $(cat "$work/lacking/out")"; failed=$((failed + 1)); }
! grep -q "^install" "$work/lacking/apt-get" && echo "ok      lacking: installs nothing" ||
  { echo "FAILED  lacking: $(cat "$work/lacking/apt-get")"; failed=$((failed + 1)); }

[ "$failed" -eq 0 ]
