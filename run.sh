#!/usr/bin/env bash
# Installs what is missing, builds, and starts kvxdesk on the default program folder
# (a new folder gets its layout and a new database). Without a display it prepares
# the folder and runs the headless demo instead.
set -euo pipefail
cd "$(dirname "$0")"
./scripts/deps.sh
./scripts/build.sh
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  echo "No display (neither DISPLAY nor WAYLAND_DISPLAY is set): preparing the program folder only."
  exec ./build/tools/kvxctl/kvxctl init "$@"
fi
exec ./build/app/kvxdesk "$@"
