#!/usr/bin/env bash
# Installs what is missing, builds in build/ and runs every test (CTest), with a
# throw-away PostgreSQL cluster for the engine tests.
set -euo pipefail
cd "$(dirname "$0")"
root=$(pwd)
./scripts/deps.sh
./scripts/build.sh

pgdir=$(mktemp -d /tmp/kvx-pg.XXXXXX)
chmod 755 "$pgdir"
cleanup() { "$root/scripts/pg-cluster.sh" stop "$pgdir"; rm -rf "$pgdir"; }
trap cleanup EXIT
read -r pghost pgport < <(./scripts/pg-cluster.sh start "$pgdir")
export KVX_PG_HOST=$pghost KVX_PG_PORT=$pgport KVX_PG_USER=postgres KVX_PG_DB=postgres
export QT_QPA_PLATFORM=offscreen

cd "$root/build"
ctest --output-on-failure -j "$(nproc 2>/dev/null || echo 2)" "$@"
