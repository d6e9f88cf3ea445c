#!/usr/bin/env bash
# Runs the object merger's benchmark: merging two template files of 2,000
# and of 20,000 objects each (half of the names shared, decided by -s) and
# listing one file of each size, through the real file layer.
#   bench/orqblend.sh [build dir] [repetitions]
# The build dir (default: build/ beside this script's project root) must
# hold bench/orqblend_bench (configure with -DORQ_BENCH=ON).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=$(cd "${1:-$root/build}" && pwd)
repetitions=${2:-5}
bench=$build/bench/orqblend_bench
[ -x "$bench" ] || { echo "missing $bench (build with -DORQ_BENCH=ON)" >&2; exit 2; }
exec "$bench" --benchmark_repetitions="$repetitions" --benchmark_report_aggregates_only=true
