#!/usr/bin/env bash
# Installs what is missing, builds, and starts kvxdesk on the default program folder
# (a new folder gets its layout and a new database). Without a display it runs the
# headless demo instead: a new program folder with the sample templates, one bill
# saved on each and rendered to a PDF whose path it prints.
set -euo pipefail
cd "$(dirname "$0")"
./scripts/deps.sh
./scripts/build.sh
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  echo "No display (neither DISPLAY nor WAYLAND_DISPLAY is set): running the headless demo."
  exec ./build/tools/kvxctl/kvxctl demo "$@"
fi
exec ./build/desk/kvxdesk "$@"
