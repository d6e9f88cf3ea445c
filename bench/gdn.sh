#!/usr/bin/env bash
# Runs the template designer's file benchmark: saving a full template (60
# fields, text on every row) into ORQ.GET between 2,000 and 20,000 other
# objects, and loading it, through the real file layer.
#   bench/gdn.sh [build dir] [repetitions]
# The build dir (default: build/ beside this script's project root) must
# hold bench/gdn_template_bench (configure with -DORQ_BENCH=ON).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=$(cd "${1:-$root/build}" && pwd)
repetitions=${2:-5}
bench=$build/bench/gdn_template_bench
[ -x "$bench" ] || { echo "missing $bench (build with -DORQ_BENCH=ON)" >&2; exit 2; }
exec "$bench" --benchmark_repetitions="$repetitions" --benchmark_report_aggregates_only=true
