#!/usr/bin/env bash
# Times the keyword lister on a keyword file of about 30,000 keywords, side
# by side with `LC_ALL=C sort -f` over the same words, and prints the ratio.
#   bench/termlist.sh [build dir] [keyword count] [runs]
# The build dir (default: build/ beside this script's project root) must
# hold bin/termlist and bin/termlist_bench_data (configure with
# -DORQ_BENCH=ON). Each side is run `runs` times (default 7); the fastest
# run of each counts.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=$(cd "${1:-$root/build}" && pwd)
count=${2:-30000}
runs=${3:-7}
lister=$build/bin/termlist
generator=$build/bin/termlist_bench_data
for tool in "$lister" "$generator"; do
  [ -x "$tool" ] || { echo "missing $tool (build with -DORQ_BENCH=ON)" >&2; exit 2; }
done

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
"$generator" "$work" "$count"

# Without a controlling terminal the lister leaves the screen alone.
detach=()
if command -v setsid >/dev/null 2>&1; then detach=(setsid -w); fi

now_ns() { date +%s%N; }

best_lister=
best_sort=
for ((i = 0; i < runs; i++)); do
  rm -f "$work/out.lst"
  start=$(now_ns)
  (cd "$work" && "${detach[@]}" "$lister" BENCH out.lst >/dev/null)
  t=$(( $(now_ns) - start ))
  if [ -z "$best_lister" ] || [ "$t" -lt "$best_lister" ]; then best_lister=$t; fi

  start=$(now_ns)
  LC_ALL=C sort -f "$work/words.txt" >"$work/sorted.txt"
  t=$(( $(now_ns) - start ))
  if [ -z "$best_sort" ] || [ "$t" -lt "$best_sort" ]; then best_sort=$t; fi
done

listed=$(wc -l <"$work/out.lst")
[ "$listed" -eq "$count" ] || { echo "lister wrote $listed lines, expected $count" >&2; exit 1; }
awk -v l="$best_lister" -v s="$best_sort" -v n="$count" -v r="$runs" 'BEGIN {
  printf "keywords: %d, best of %d runs\n", n, r
  printf "termlist:          %8.2f ms\n", l / 1e6
  printf "LC_ALL=C sort -f:  %8.2f ms\n", s / 1e6
  printf "ratio termlist / sort -f: %.2f\n", l / s
}'
