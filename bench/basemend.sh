#!/usr/bin/env bash
# Benchmark of a whole BASEMEND run (not a test). A target textbase and its
# supplemental textbase are made by the fixture library (basemend_sample):
# the supplemental updates every third text, adds a quarter as many new
# texts as the target holds, and repeats the rest unchanged. For each size
# the script times BASEMEND on a fresh copy of the files against `cp` of the
# same seven files plus BASEMEND.ORQ, and measures BASEMEND's peak memory
# (maximum resident set size), which must not grow with the textbase.
# Before timing a size it checks that a second run with the same
# BASEMEND.ORQ finds nothing new and changes no byte of any file; the
# benchmark fails if it does.
#
#   bench/basemend.sh            # sizes 800 and 3200 target texts, 4000-byte bodies
#   RUNS=5 BODY=4000 SIZES="800 3200" BUILD_DIR=build-bench bench/basemend.sh
#   SKIP_BUILD=1 ...             # use the programs already built in BUILD_DIR
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${BUILD_DIR:-$root/build-bench}
runs=${RUNS:-3}
body=${BODY:-4000}
sizes=${SIZES:-800 3200}

if [ "${SKIP_BUILD:-0}" != 1 ]; then
  cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
  cmake --build "$build" --target basemend basemend_sample >/dev/null
fi
[ -x /usr/bin/time ] || { echo "bench/basemend.sh needs /usr/bin/time (package time)" >&2; exit 1; }

scratch=$(mktemp -d "${TMPDIR:-/tmp}/basemend-bench.XXXXXX")
trap 'rm -rf "$scratch"' EXIT

# Prints "<seconds> <peak KiB>" of one command run, its output discarded.
# Both commands run under /usr/bin/time (its maximum resident set size is
# the program's own; a fork of this script's interpreter would count its
# own pages), so both timings carry the same small start-up cost.
measure() {
  python3 - "$@" <<'PY'
import os, subprocess, sys, tempfile, time
with tempfile.NamedTemporaryFile("r") as rss:
    command = ["/usr/bin/time", "-f", "%M", "-o", rss.name] + sys.argv[1:]
    start = time.perf_counter()
    result = subprocess.run(command, stdout=subprocess.DEVNULL)
    elapsed = time.perf_counter() - start
    if result.returncode != 0:
        sys.exit("command failed: %s (exit %d)" % (" ".join(sys.argv[1:]), result.returncode))
    print("%.4f %s" % (elapsed, rss.read().split()[-1]))
PY
}

best() { sort -n | head -1; }

# Runs BASEMEND twice in <dir> on textbase <name>: the second run must
# report nothing new and leave every file in <dir> as the first run left it.
check_second_run_changes_nothing() {  # <dir> <name>
  local dir=$1 name=$2 first=$1.first out
  (cd "$dir" && TEMP="$dir/" "$build/bin/basemend" "$name" >/dev/null) ||
    { echo "FAILED: first BASEMEND run in $dir" >&2; exit 1; }
  rm -rf "$first" && cp -a "$dir" "$first"
  out=$(cd "$dir" && TEMP="$dir/" "$build/bin/basemend" "$name") ||
    { echo "FAILED: second BASEMEND run in $dir" >&2; exit 1; }
  if ! diff -r -q "$first" "$dir" >&2; then
    echo "FAILED: a second BASEMEND run changed the files above" >&2
    exit 1
  fi
  if ! grep -q "has not been updated" <<<"$out"; then
    printf '%s\n' "$out" | tr '\r' '\n' | tail -n 8 >&2
    echo "FAILED: a second BASEMEND run found something new" >&2
    exit 1
  fi
  rm -rf "$dir" "$first"
}

printf '%-8s %-8s %-10s %-12s %-12s %-8s %-10s\n' texts added "target MB" "basemend s" "cp s" ratio "peak KiB"
for texts in $sizes; do
  added=$((texts / 4))
  gen=$scratch/gen-$texts
  mkdir -p "$gen"
  "$build/bin/basemend_sample" "$gen" BENCH "$texts" "$added" "$body"
  files=("$gen"/BENCH.ORQ "$gen"/BENCH.KEY "$gen"/BENCH.TKY "$gen"/BENCH.TIX "$gen"/BENCH.TPT
         "$gen"/BENCH.FTX "$gen"/BENCH.FKY "$gen"/BASEMEND.ORQ)
  target_mb=$(du -cm "${files[@]:0:7}" | tail -1 | cut -f1)
  check=$scratch/check-$texts
  rm -rf "$check" && mkdir -p "$check" && cp "${files[@]}" "$check"/
  check_second_run_changes_nothing "$check" BENCH
  bm_times=()
  cp_times=()
  peak=0
  for ((r = 0; r < runs; r++)); do
    run=$scratch/run-$texts-$r
    rm -rf "$run" && mkdir -p "$run" && cp "${files[@]}" "$run"/
    read -r t kib < <(cd "$run" && TEMP="$run/" measure "$build/bin/basemend" BENCH)
    bm_times+=("$t")
    [ "$kib" -gt "$peak" ] && peak=$kib
    copy=$scratch/copy-$texts-$r
    rm -rf "$copy" && mkdir -p "$copy"
    read -r t _ < <(measure cp "${files[@]}" "$copy"/)
    cp_times+=("$t")
    rm -rf "$run" "$copy"
  done
  bm=$(printf '%s\n' "${bm_times[@]}" | best)
  cpt=$(printf '%s\n' "${cp_times[@]}" | best)
  ratio=$(python3 -c "print('%.1f' % ($bm / $cpt))")
  printf '%-8s %-8s %-10s %-12s %-12s %-8s %-10s\n' "$texts" "$added" "$target_mb" "$bm" "$cpt" "$ratio" "$peak"
done
echo "(best of $runs runs each; peak = maximum resident set size of the basemend process;"
echo " at every size a second run with the same BASEMEND.ORQ changed no file)"
