#!/usr/bin/env bash
# Fails when the program links libQt6Widgets itself. Qt's PrintSupport, which the
# printing path needs for QPrinter, loads Widgets on its own; that one is allowed, so
# the direct dependencies (NEEDED) are checked, and ldd's list is shown for the record.
# Exit 77 (skipped) without readelf.
set -euo pipefail
program=$1
if ! command -v readelf >/dev/null 2>&1; then
  echo "readelf missing: not checked"
  exit 77
fi
needed=$(readelf -d "$program" | sed -n 's/.*(NEEDED).*\[\(.*\)\].*/\1/p')
if grep -qi '^libQt6Widgets' <<<"$needed"; then
  echo "$program links libQt6Widgets:"
  echo "$needed"
  exit 1
fi
if command -v ldd >/dev/null 2>&1; then
  ldd "$program" | grep -i widgets | sed 's/^/loaded through a dependency: /' || true
fi
echo "$program: no direct libQt6Widgets"
