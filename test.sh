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
# The engine tests skip without a server, so a cluster that cannot start fails the run
# here rather than letting them pass unseen.
if ! cluster=$(./scripts/pg-cluster.sh start "$pgdir"); then
  echo "test.sh: the throw-away PostgreSQL cluster did not start" >&2
  cat "$pgdir"/initdb.log "$pgdir"/server.log 2>/dev/null | tail -n 20 >&2 || true
  exit 1
fi
read -r pghost pgport <<<"$cluster"
export KVX_PG_HOST=$pghost KVX_PG_PORT=$pgport KVX_PG_USER=postgres KVX_PG_DB=postgres
export QT_QPA_PLATFORM=offscreen

cd "$root/build"
ctest --output-on-failure -j "$(nproc 2>/dev/null || echo 2)" "$@"
