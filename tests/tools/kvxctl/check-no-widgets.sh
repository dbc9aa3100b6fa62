#!/usr/bin/env bash
# check-no-widgets.sh PROGRAM MODULE: kvxctl is logic only.
# The program itself starts its text commands on Qt Core: its direct dependencies
# (NEEDED) hold none of Qt's Gui, Widgets or PrintSupport. The module of the other
# commands may draw (Gui, PrintSupport) but must not link libQt6Widgets itself; Qt's
# PrintSupport loads Widgets on its own, which ldd's list shows for the record.
# Exit 77 (skipped) without readelf.
set -euo pipefail
program=$1 module=$2
if ! command -v readelf >/dev/null 2>&1; then
  echo "readelf missing: not checked"
  exit 77
fi
needed() { readelf -d "$1" | sed -n 's/.*(NEEDED).*\[\(.*\)\].*/\1/p'; }

[ -f "$module" ] || { echo "$module missing"; exit 1; }
program_needs=$(needed "$program")
if grep -Eqi '^libQt6(Gui|Widgets|PrintSupport)\.' <<<"$program_needs"; then
  echo "$program links a drawing library of Qt:"
  echo "$program_needs"
  exit 1
fi
module_needs=$(needed "$module")
if grep -qi '^libQt6Widgets' <<<"$module_needs"; then
  echo "$module links libQt6Widgets:"
  echo "$module_needs"
  exit 1
fi
if command -v ldd >/dev/null 2>&1; then
  if ldd "$program" | grep -Ei 'libQt6(Gui|Widgets|PrintSupport)\.'; then
    echo "$program loads a drawing library of Qt through a dependency"
    exit 1
  fi
  ldd "$module" | grep -i widgets | sed 's/^/module, loaded through a dependency: /' || true
fi
echo "$program: none of Qt Gui, Widgets, PrintSupport; $module: no direct libQt6Widgets"
