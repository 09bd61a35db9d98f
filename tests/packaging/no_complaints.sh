#!/bin/sh
# Runs a checker and fails when it fails or reports any error (E:) or warning (W:), even where the
# checker itself only fails on errors. Notes of lower severity (I:, P:, N:) pass.
out=$("$@" 2>&1)
status=$?
printf '%s\n' "$out"
[ "$status" -eq 0 ] || exit 1
if printf '%s\n' "$out" | grep -Eq '^[[:space:]]*[EW]:'; then
  echo "complaints above" >&2
  exit 1
fi
