#!/usr/bin/env bash
# Runs every benchmark program of the build with repetitions and writes one Markdown
# table: work, ours, floor, ratio (medians). Programs report their floor, measured in the
# same run, as the counters floor_ms and ratio; work without them shows ours only.
#
#   bench/run.sh [BUILD_DIR] [OUT.md]      (defaults: build, stdout)
#   KVX_BENCH_REPETITIONS=5 KVX_BENCH_FILTER=... bench/run.sh
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}
out=${2:-/dev/stdout}
reps=${KVX_BENCH_REPETITIONS:-5}
filter=${KVX_BENCH_FILTER:-.}
export QT_QPA_PLATFORM=${QT_QPA_PLATFORM:-offscreen}

tmp=$(mktemp -d /tmp/kvx-bench.XXXXXX)
trap 'rm -rf "$tmp"' EXIT

found=0
for prog in "$build"/bench/bench_*; do
  [[ -x $prog && ! -d $prog ]] || continue
  # floor programs of the end-to-end scripts take their own arguments
  "$prog" --benchmark_list_tests=true >/dev/null 2>&1 || continue
  found=1
  name=$(basename "$prog")
  echo "bench/run.sh: $name" >&2
  "$prog" --benchmark_format=json --benchmark_repetitions="$reps" \
    --benchmark_report_aggregates_only=true --benchmark_filter="$filter" \
    >"$tmp/$name.json" 2>"$tmp/$name.log" || {
    echo "bench/run.sh: $name failed" >&2
    tail -n 5 "$tmp/$name.log" >&2
  }
done
if [[ $found == 0 ]]; then
  echo "bench/run.sh: no benchmark programs in $build/bench (is libbenchmark-dev installed?)" >&2
  exit 1
fi

python3 - "$tmp" >"$out" <<'EOF'
import glob, json, os, platform, sys

def fmt(ms):
    if ms is None:
        return ""
    return f"{ms:.3f} ms" if ms < 10 else f"{ms:.1f} ms"

def to_ms(value, unit):
    return value * {"ns": 1e-6, "us": 1e-3, "ms": 1.0, "s": 1e3}.get(unit, 1.0)

def cpu():
    try:
        for line in open("/proc/cpuinfo"):
            if line.startswith("model name"):
                return line.split(":", 1)[1].strip()
    except OSError:
        pass
    return platform.processor() or "unknown CPU"

rows = []
for path in sorted(glob.glob(os.path.join(sys.argv[1], "*.json"))):
    try:
        data = json.load(open(path))
    except ValueError:
        continue
    for b in data.get("benchmarks", []):
        if b.get("aggregate_name", "median") != "median":
            continue
        work = b.get("run_name", b["name"])
        ours = to_ms(b["real_time"], b.get("time_unit", "ns"))
        rows.append((os.path.basename(path)[:-5], work, ours, b.get("floor_ms"), b.get("ratio")))

print(f"Machine: {cpu()}, {os.cpu_count()} cores, {platform.system()} {platform.release()}; "
      "medians of repeated runs, ours and the floor alternated in the same run.\n")
print("| program | work | ours | floor | ratio |")
print("|---|---|---|---|---|")
for prog, work, ours, floor, ratio in rows:
    r = f"{ratio:.2f}x" if ratio is not None else ""
    print(f"| {prog} | {work} | {fmt(ours)} | {fmt(floor)} | {r} |")
EOF
