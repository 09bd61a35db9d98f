#!/bin/sh
# Runs a checker and fails when it fails or reports any error or warning, also where the checker itself
# exits 0 on warnings (desktop-file-validate). Errors and warnings are lines starting "E:" or "W:"
# (appstreamcli) or holding ": error: " or ": warning: " (desktop-file-validate); notes of lower severity
# (I:, P:, N:, hint:) pass. The Debian packages face a stricter rule: lintian may say nothing at all.
out=$("$@" 2>&1)
status=$?
printf '%s\n' "$out"
[ "$status" -eq 0 ] || exit 1
if printf '%s\n' "$out" | grep -Eq '^[[:space:]]*[EW]:|: (error|warning): '; then
  echo "complaints above" >&2
  exit 1
fi
