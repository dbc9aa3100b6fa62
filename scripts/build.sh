#!/usr/bin/env bash
# Configures and builds everything in build/ (or $KVX_BUILD_DIR).
set -euo pipefail
cd "$(dirname "$0")/.."
build=${KVX_BUILD_DIR:-build}
cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=${KVX_BUILD_TYPE:-RelWithDebInfo} >/dev/null
# Several checkouts building on one machine take turns rather than exhausting its memory.
lock=${TMPDIR:-/tmp}/kvxdesk-build.lock
if command -v flock >/dev/null 2>&1; then
  exec 9>"$lock"
  flock 9
fi
# As many compile jobs as there are cores, but no more than the free memory holds
# (about 1.2 GB per job for the widget and test units).
jobs=$(nproc 2>/dev/null || echo 2)
avail_kb=$(awk '/^MemAvailable:/ {print $2}' /proc/meminfo 2>/dev/null || echo 0)
if [ "${avail_kb:-0}" -gt 0 ]; then
  by_memory=$((avail_kb / 1200000))
  [ "$by_memory" -lt 1 ] && by_memory=1
  [ "$by_memory" -lt "$jobs" ] && jobs=$by_memory
fi
jobs=${KVX_BUILD_JOBS:-$jobs}
cmake --build "$build" -j "$jobs"
