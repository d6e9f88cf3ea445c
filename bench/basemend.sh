#!/usr/bin/env bash
# Benchmark of a whole BASEMEND run (not a test). A target textbase and its
# supplemental textbase are made by the fixture library (basemend_sample):
# the supplemental updates every third text, adds a quarter as many new
# texts as the target holds, and repeats the rest unchanged. For each size
# it prints, measured side by side in one run (best of RUNS, each on a fresh
# copy of the files):
#
#   - BASEMEND against `cp` of the same seven files plus BASEMEND.ORQ, and
#     against that `cp` plus an fsync of every copy (the anchor with the
#     durability BASEMEND gives: it flushes the files it changed), on disk;
#   - BASEMEND against plain `cp` on a tmpfs, where flushing costs nothing;
#   - BASEMEND on the same textbase with its keys laid out so that they all
#     share the low byte of their first part (all texts in one key tree,
#     which rising keys make a chain) against the usual layout;
#   - the system calls of one run (strace -c), in all and per target text;
#   - the peak memory (maximum resident set size) of the BASEMEND process,
#     which must not grow with the textbase.
#
# Before timing a size it checks, for both key layouts, that a second run
# with the same BASEMEND.ORQ finds nothing new and changes no byte of any
# file; the benchmark fails if it does.
#
# A second table shows what the undo journal costs: BASEMEND against the
# same program without it (built from the source just before the journal
# came, taken from git into build-bench-nojournal/, or BASELINE=<program>),
# the two runs taken in turn on fresh copies, on disk and on the tmpfs.
# BASELINE=none leaves the table out.
#
#   bench/basemend.sh            # sizes 800 and 3200 target texts, 4000-byte bodies
#   RUNS=5 BODY=4000 SIZES="800 3200" BUILD_DIR=build-bench bench/basemend.sh
#   SKIP_BUILD=1 ...             # use the programs already built in BUILD_DIR
#   BASEMEND=/other/basemend ... # time another build of the program on the same inputs
#   DISK_DIR=/var/tmp TMPFS_DIR=/dev/shm ...   # where the runs take place
#   BASELINE=/old/basemend ...   # the program without the journal (none: no journal table)
#
# Needs python3 (timing), /usr/bin/time (package time) and strace (package
# strace; without it the system-call columns read n/a).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${BUILD_DIR:-$root/build-bench}
runs=${RUNS:-5}
body=${BODY:-4000}
sizes=${SIZES:-800 3200}
disk_dir=${DISK_DIR:-${TMPDIR:-/tmp}}
tmpfs_dir=${TMPFS_DIR:-/dev/shm}

if [ "${SKIP_BUILD:-0}" != 1 ]; then
  cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
  cmake --build "$build" --target basemend basemend_sample >/dev/null
fi
basemend=${BASEMEND:-$build/bin/basemend}
sample=$build/bin/basemend_sample
baseline=${BASELINE:-}
if [ -z "$baseline" ]; then
  # The last source without the journal: the parent of the commit that
  # added it.
  added=$(git -C "$root" log --diff-filter=A --format=%H -- basemend/update_journal.cpp | tail -1)
  baseline_build=$root/build-bench-nojournal
  # Built unless SKIP_BUILD=1 finds it built already (bench/all.sh skips
  # the other builds, not this one).
  if [ -n "$added" ] && { [ "${SKIP_BUILD:-0}" != 1 ] || [ ! -x "$baseline_build/out/bin/basemend" ]; }; then
    rm -rf "$baseline_build/src" && mkdir -p "$baseline_build/src"
    git -C "$root" archive "$added^" | tar -x -C "$baseline_build/src"
    cmake -S "$baseline_build/src" -B "$baseline_build/out" -G Ninja -DCMAKE_BUILD_TYPE=Release \
      -DORQ_BUILD_TESTS=OFF >/dev/null
    cmake --build "$baseline_build/out" --target basemend >/dev/null
  fi
  baseline=$baseline_build/out/bin/basemend
  [ -x "$baseline" ] || baseline=none
fi
[ -x /usr/bin/time ] || { echo "bench/basemend.sh needs /usr/bin/time (package time)" >&2; exit 1; }
[ -x "$basemend" ] || { echo "no program at $basemend" >&2; exit 1; }
if [ "$(stat -f -c %T "$tmpfs_dir" 2>/dev/null)" != tmpfs ]; then
  echo "TMPFS_DIR=$tmpfs_dir is not a tmpfs" >&2
  exit 1
fi
have_strace=0
command -v strace >/dev/null 2>&1 && have_strace=1

scratch=$(mktemp -d "$disk_dir/basemend-bench.XXXXXX")
shm=$(mktemp -d "$tmpfs_dir/basemend-bench.XXXXXX")
trap 'rm -rf "$scratch" "$shm"' EXIT

# measure [--fsync] <command...>: prints "<seconds> <peak KiB>" of one run
# of the command, its output discarded. The command runs under
# /usr/bin/time (its maximum resident set size is the program's own), so
# every timing carries the same small start-up cost. With --fsync the last
# argument is a directory whose files are flushed to the disk afterwards,
# and the time includes the flushes.
measure() {
  python3 - "$@" <<'PY'
import os, subprocess, sys, tempfile, time
args = sys.argv[1:]
flush_dir = None
if args[0] == "--fsync":
    args = args[1:]
    flush_dir = args[-1]
with tempfile.NamedTemporaryFile("r") as rss:
    command = ["/usr/bin/time", "-f", "%M", "-o", rss.name] + args
    start = time.perf_counter()
    result = subprocess.run(command, stdout=subprocess.DEVNULL)
    if flush_dir is not None:
        for name in sorted(os.listdir(flush_dir)):
            fd = os.open(os.path.join(flush_dir, name), os.O_RDONLY)
            os.fsync(fd)
            os.close(fd)
    elapsed = time.perf_counter() - start
    if result.returncode != 0:
        sys.exit("command failed: %s (exit %d)" % (" ".join(args), result.returncode))
    print("%.4f %s" % (elapsed, rss.read().split()[-1]))
PY
}

best() { sort -n | head -1; }
ratio() { python3 -c "print('%.2f' % ($1 / $2))"; }

# Runs BASEMEND twice in <dir> on textbase <name>: the second run must
# report nothing new and leave every file in <dir> as the first run left it.
check_second_run_changes_nothing() {  # <dir> <name>
  local dir=$1 name=$2 first=$1.first out
  (cd "$dir" && TEMP="$dir/" "$basemend" "$name" >/dev/null) ||
    { echo "FAILED: first BASEMEND run in $dir" >&2; exit 1; }
  rm -rf "$first" && cp -a "$dir" "$first"
  out=$(cd "$dir" && TEMP="$dir/" "$basemend" "$name") ||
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

# A fresh copy of <files...> in <dir>.
fresh_copy() {  # <dir> <files...>
  local dir=$1; shift
  rm -rf "$dir" && mkdir -p "$dir" && cp "$@" "$dir"/
}

# "<seconds> <peak KiB>" of BASEMEND on a fresh copy of the files in <dir>.
time_basemend() {  # <dir> <files...>
  local dir=$1; shift
  fresh_copy "$dir" "$@"
  (cd "$dir" && TEMP="$dir/" measure "$basemend" BENCH)
}

# The same for another build of the program.
time_program() {  # <program> <dir> <files...>
  local program=$1 dir=$2; shift 2
  fresh_copy "$dir" "$@"
  (cd "$dir" && TEMP="$dir/" measure "$program" BENCH)
}

# The system calls of one BASEMEND run on a fresh copy in <dir>.
count_calls() {  # <dir> <files...>
  local dir=$1; shift
  fresh_copy "$dir" "$@"
  (cd "$dir" && TEMP="$dir/" strace -f -c -o "$dir.strace" "$basemend" BENCH >/dev/null)
  # The total line: percent, seconds, usecs/call, calls, [errors,] "total".
  awk '$NF == "total" { print $4 }' "$dir.strace"
}

row_format='%-6s %-6s %-4s | %-9s %-9s %-6s %-9s %-6s | %-9s %-9s %-6s | %-9s %-6s | %-7s %-6s | %-8s\n'
# shellcheck disable=SC2059
printf "$row_format" texts added MB basemend cp ratio cp+fsync ratio "tmpfs bm" "tmpfs cp" ratio \
  chained ratio calls "/text" "peak KiB"
journal_rows=()
for texts in $sizes; do
  added=$((texts / 4))
  declare -A files_of=()
  for layout in spread chained; do
    gen=$scratch/gen-$texts-$layout
    mkdir -p "$gen"
    "$sample" "$gen" BENCH "$texts" "$added" "$body" "$layout"
    files_of[$layout]="$gen/BENCH.ORQ $gen/BENCH.KEY $gen/BENCH.TKY $gen/BENCH.TIX $gen/BENCH.TPT $gen/BENCH.FTX $gen/BENCH.FKY $gen/BASEMEND.ORQ"
    check=$scratch/check-$texts-$layout
    # shellcheck disable=SC2086
    fresh_copy "$check" ${files_of[$layout]}
    check_second_run_changes_nothing "$check" BENCH
  done
  read -r -a files <<<"${files_of[spread]}"
  read -r -a chained_files <<<"${files_of[chained]}"
  target_mb=$(du -cm "${files[@]:0:7}" | tail -1 | cut -f1)

  bm=() cpt=() sync=() shm_bm=() shm_cp=() chain=()
  peak=0
  for ((r = 0; r < runs; r++)); do
    read -r t kib < <(time_basemend "$scratch/run" "${files[@]}")
    bm+=("$t")
    [ "$kib" -gt "$peak" ] && peak=$kib
    read -r t kib < <(time_basemend "$scratch/run" "${chained_files[@]}")
    chain+=("$t")
    [ "$kib" -gt "$peak" ] && peak=$kib
    rm -rf "$scratch/copy" && mkdir -p "$scratch/copy"
    read -r t _ < <(measure cp "${files[@]}" "$scratch/copy"/)
    cpt+=("$t")
    rm -rf "$scratch/copy" && mkdir -p "$scratch/copy"
    read -r t _ < <(measure --fsync cp "${files[@]}" "$scratch/copy")
    sync+=("$t")
    read -r t kib < <(time_basemend "$shm/run" "${files[@]}")
    shm_bm+=("$t")
    [ "$kib" -gt "$peak" ] && peak=$kib
    rm -rf "$shm/copy" && mkdir -p "$shm/copy"
    read -r t _ < <(measure cp "${files[@]}" "$shm/copy"/)
    shm_cp+=("$t")
    rm -rf "$scratch/run" "$scratch/copy" "$shm/run" "$shm/copy"
  done
  bm_best=$(printf '%s\n' "${bm[@]}" | best)
  cp_best=$(printf '%s\n' "${cpt[@]}" | best)
  sync_best=$(printf '%s\n' "${sync[@]}" | best)
  shm_bm_best=$(printf '%s\n' "${shm_bm[@]}" | best)
  shm_cp_best=$(printf '%s\n' "${shm_cp[@]}" | best)
  chain_best=$(printf '%s\n' "${chain[@]}" | best)
  calls=n/a per_text=n/a
  if [ "$have_strace" = 1 ]; then
    calls=$(count_calls "$scratch/strace-run" "${files[@]}")
    per_text=$(python3 -c "print('%.2f' % ($calls / $texts))")
    rm -rf "$scratch/strace-run" "$scratch/strace-run.strace"
  fi
  if [ "$baseline" != none ]; then
    with=() without=() shm_with=() shm_without=()
    for ((r = 0; r < runs; r++)); do
      read -r t _ < <(time_program "$baseline" "$scratch/run" "${files[@]}")
      without+=("$t")
      read -r t _ < <(time_program "$basemend" "$scratch/run" "${files[@]}")
      with+=("$t")
      read -r t _ < <(time_program "$baseline" "$shm/run" "${files[@]}")
      shm_without+=("$t")
      read -r t _ < <(time_program "$basemend" "$shm/run" "${files[@]}")
      shm_with+=("$t")
      rm -rf "$scratch/run" "$shm/run"
    done
    w=$(printf '%s\n' "${with[@]}" | best)
    wo=$(printf '%s\n' "${without[@]}" | best)
    sw=$(printf '%s\n' "${shm_with[@]}" | best)
    swo=$(printf '%s\n' "${shm_without[@]}" | best)
    journal_rows+=("$texts $target_mb $w $wo $(ratio "$w" "$wo") $sw $swo $(ratio "$sw" "$swo")")
  fi
  # shellcheck disable=SC2059
  printf "$row_format" \
    "$texts" "$added" "$target_mb" "$bm_best" "$cp_best" "$(ratio "$bm_best" "$cp_best")" \
    "$sync_best" "$(ratio "$bm_best" "$sync_best")" "$shm_bm_best" "$shm_cp_best" \
    "$(ratio "$shm_bm_best" "$shm_cp_best")" "$chain_best" "$(ratio "$chain_best" "$bm_best")" \
    "$calls" "$per_text" "$peak"
done
echo "(seconds, best of $runs runs each; ratio = BASEMEND / the column before it, on disk in"
echo " $disk_dir and on the tmpfs $tmpfs_dir; chained = BASEMEND with every key in one key tree,"
echo " ratio against the usual layout; calls = system calls of one run (strace -c), /text = per"
echo " target text; peak = maximum resident set size of the basemend process, all runs; at"
echo " every size a second run with the same BASEMEND.ORQ changed no file, in both layouts)"
if [ "$baseline" != none ]; then
  echo
  journal_format='%-6s %-4s | %-9s %-10s %-6s | %-9s %-10s %-6s\n'
  # shellcheck disable=SC2059
  printf "$journal_format" texts MB journal "no journal" ratio "tmpfs j" "tmpfs no j" ratio
  for row in "${journal_rows[@]}"; do
    # shellcheck disable=SC2086,SC2059
    printf "$journal_format" $row
  done
  echo "(the undo journal's cost: BASEMEND against $baseline, the program without it; seconds,"
  echo " best of $runs runs each, the two taken in turn on fresh copies; on disk and on the tmpfs)"
fi
