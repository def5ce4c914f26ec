#!/usr/bin/env bash
# Formats every manual page in the given folder as man(1) does and fails on
# any warning groff gives (an unknown macro, a line that cannot be adjusted,
# a bad escape): such a page shows garbled or loses text.
set -euo pipefail
dir="$1"
status=0
for page in "$dir"/*.1; do
  warnings="$(LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings -E UTF-8 -l -Tutf8 -Z "$page" 2>&1 >/dev/null)"
  if [[ -n "$warnings" ]]; then
    echo "$(basename "$page"):"
    echo "$warnings"
    status=1
  fi
done
exit "$status"
