#!/usr/bin/env bash
# End to end as an office runs it: N filled transfer vouchers imported from a CSV file
# (kvxctl bill import-csv) and printed into one PDF (kvxctl bill print --preissued --pdf),
# each command timed as a process (wall time and peak resident memory, GNU time). The
# floor is measured in the same run: the sqlite3 shell importing the same CSV into a
# table, and bench_batchfloor drawing the same rows onto a bare QPdfWriter.
#
#   bench/bench_batchvouchers.sh [BUILD_DIR]        (default: $KVX_BUILD_DIR or build)
#   KVX_BENCH_COUNTS="1000 10000" to choose N.
#
# The vouchers are the sample 银行转账凭证 of `kvxctl init --samples`; every row has its
# own payee, so the customer table grows by one row per voucher.
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-${KVX_BUILD_DIR:-build}}
kvxctl=$build/tools/kvxctl/kvxctl
floor=$build/bench/bench_batchfloor
for tool in "$kvxctl" "$floor" /usr/bin/time sqlite3; do
  if ! command -v "$tool" > /dev/null; then
    echo "missing $tool (build first; scripts/deps.sh installs time and sqlite3)" >&2
    exit 1
  fi
done
counts=${KVX_BENCH_COUNTS:-"1000 10000"}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export QT_QPA_PLATFORM=offscreen

# Runs a command, its output discarded; prints "seconds MiB".
measure() {
  /usr/bin/time -f '%e %M' -o "$work/time" "$@" > "$work/out" 2> "$work/err" || {
    echo "failed: $*" >&2
    cat "$work/err" >&2
    exit 1
  }
  awk '{ printf "%.2f %.1f\n", $1, $2 / 1024 }' "$work/time"
}

vouchers() {
  awk -v n="$1" 'BEGIN {
    printf "日期,付款人,付款账号,付款银行,收款人,收款账号,收款银行,金额,英文金额,用途\r\n"
    for (i = 0; i < n; i++) {
      amount = sprintf("%d.%02d", 1000 + i, i % 100)
      printf "2024-03-%02d,杭州东方贸易有限公司,62284800100%08d,中国农业银行杭州分行,收款单位%d号有限公司,62220202001%08d,中国工商银行上海分行,%s,%s,货款%d\r\n", i % 28 + 1, i, i, i, amount, amount, i % 7
    }
  }'
}

ratio() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.1f", (b > 0 ? a / b : 0) }'; }

printf '%-8s %-32s %9s %9s %9s %9s %7s\n' N command "wall s" "peak MiB" "floor s" "floor MiB" ratio
for n in $counts; do
  csv=$work/vouchers-$n.csv
  vouchers "$n" > "$csv"
  home=$work/home-$n
  "$kvxctl" init --home "$home" --samples > /dev/null
  table=$(sqlite3 "$home/data/kvx2008.mdb" \
    "select FileName from T_Models where ModelName = '银行转账凭证'")

  read -r iw im < <(measure "$kvxctl" bill import-csv --home "$home" --table "$table" "$csv")
  read -r fw fm < <(measure sqlite3 "$work/floor-$n.db" ".import --csv $csv vouchers")
  read -r pw pm < <(measure "$kvxctl" bill print --home "$home" --table "$table" --preissued \
    --pdf "$work/bills-$n.pdf")
  printed=$(cat "$work/out")
  read -r gw gm < <(measure "$floor" "$csv" "$work/floor-$n.pdf")
  if [ "$printed" != "$n" ]; then
    echo "printed $printed of $n bills" >&2
    exit 1
  fi
  printf '%-8s %-32s %9s %9s %9s %9s %7s\n' "$n" "bill import-csv" "$iw" "$im" "$fw" "$fm" \
    "$(ratio "$iw" "$fw")"
  printf '%-8s %-32s %9s %9s %9s %9s %7s\n' "$n" "bill print --preissued --pdf" "$pw" "$pm" \
    "$gw" "$gm" "$(ratio "$pw" "$gw")"
  total=$(awk -v a="$iw" -v b="$pw" 'BEGIN { printf "%.2f", a + b }')
  printf '%-8s %-32s %9s\n' "$n" "both" "$total"
done
