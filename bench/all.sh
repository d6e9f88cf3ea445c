#!/usr/bin/env bash
# Every benchmark of the project in one run (not a test): makes its inputs
# with the project's own generators (the same bytes on every run), times
# each program side by side with the plain tool that does the same amount
# of copying or sorting, and prints each ratio with its anchor, the system
# calls per object or keyword (strace -c) and the peak memory (maximum
# resident set size from /usr/bin/time). Then the designer's draws per burst
# of keys (the real program in tmux, its terminal writes counted by strace),
# the designer's file benchmark (bench/gdn.sh) and BASEMEND's own script
# (bench/basemend.sh), whose output is included as it prints it, with the
# undo journal's cost (BASEMEND against the program built from the source
# before the journal, in build-bench-nojournal/).
#
#   bench/all.sh                  # builds build-bench/ (Release, benchmarks on) first
#   SKIP_BUILD=1 BUILD_DIR=build bench/all.sh
#   RUNS=7 ORQBLEND_SIZES="2000 20000" KEYWORDS=30000 BURST=40 bench/all.sh
#   PARTS="orqblend termlist" bench/all.sh   # any of: orqblend termlist designer basemend
#   JOBS=6 bench/all.sh           # parallel jobs of the build (default: Ninja's)
#
# Each timing is the best of RUNS runs (default 11); both sides of a ratio
# are started the same way from this shell with their output sent to a new
# file, so they carry the same start-up and file-creation costs. Times come
# from bash's own clock; peak memory from separate runs under /usr/bin/time.
set -euo pipefail
export LC_ALL=C
root=$(cd "$(dirname "$0")/.." && pwd)
build=${BUILD_DIR:-$root/build-bench}
case $build in /*) ;; *) build=$PWD/$build ;; esac
runs=${RUNS:-11}
sizes=${ORQBLEND_SIZES:-2000 20000}
keywords=${KEYWORDS:-30000}
burst=${BURST:-40}
parts=${PARTS:-orqblend termlist designer basemend}

for tool in strace tmux setsid; do
  command -v "$tool" >/dev/null 2>&1 || { echo "bench/all.sh needs $tool" >&2; exit 1; }
done
[ -x /usr/bin/time ] || { echo "bench/all.sh needs /usr/bin/time (package time)" >&2; exit 1; }

if [ "${SKIP_BUILD:-0}" != 1 ]; then
  cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DORQ_BENCH=ON >/dev/null
  cmake --build "$build" ${JOBS:+-j "$JOBS"} --target orqblend orqblend_bench_data termlist termlist_bench_data \
    basemend basemend_sample orqgdn gdnlaunch gdn_template_bench >/dev/null
fi
bin=$build/bin

scratch=$(mktemp -d "${TMPDIR:-/tmp}/orq-bench.XXXXXX")
socket=orq-bench-$$
trap 'tmux -L "$socket" kill-server 2>/dev/null || true; rm -rf "$scratch"' EXIT

# run_timed <stdout file> <command...>: one run, its standard output into a
# new file; sets LAST_S (seconds). The command is started straight from this
# shell, so that no wrapper's start-up is timed with it.
run_timed() {
  local out=$1 start end
  shift
  case $out in "$scratch"/*) ;; *) echo "run_timed: output must lie in $scratch" >&2; exit 2 ;; esac
  [ -f "$out" ] && rm -f "$out"
  start=$EPOCHREALTIME
  if ! "$@" >"$out" 2>"$scratch/stderr"; then
    echo "FAILED: $*" >&2
    cat "$scratch/stderr" >&2
    exit 1
  fi
  end=$EPOCHREALTIME
  LAST_S=$(awk -v a="$start" -v b="$end" 'BEGIN { printf "%.6f", b - a }')
}

# peak_kib <stdout file> <command...>: the command's maximum resident set
# size in KiB, from a run of its own under /usr/bin/time.
peak_kib() {
  local out=$1
  shift
  /usr/bin/time -f %M -o "$scratch/rss" "$@" >"$out" 2>/dev/null
  tail -n 1 "$scratch/rss"
}

# min <a> <b>: the smaller number ("" counts as none).
min() { awk -v a="$1" -v b="$2" 'BEGIN { print (a == "" || b + 0 < a + 0) ? b : a }'; }
max() { awk -v a="$1" -v b="$2" 'BEGIN { print (a == "" || b + 0 > a + 0) ? b : a }'; }
ms() { awk -v s="$1" 'BEGIN { printf "%.2f", s * 1000 }'; }
ratio() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.2f", a / b }'; }
per() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.3f", a / b }'; }

# syscalls <command...>: the number of system calls the command makes.
syscalls() {
  strace -f -c -o "$scratch/strace" "$@" >"$scratch/strace.out" 2>/dev/null
  awk '$NF == "total" { print $4 }' "$scratch/strace"
}

row() { printf '%-8s %-22s %9s  %-26s %9s  %6s  %7s  %8s  %8s\n' "$@"; }

bench_orqblend() {
  echo "== ORQBLEND: template files of N objects with 120-byte bodies, half of the names shared,"
  echo "   merged with -s (the merged file is flushed to disk: fsync) and listed with -l;"
  echo "   best of $runs runs"
  row objects operation "ms" anchor "ms" ratio calls "calls/obj" "peak KiB"
  local n gen work first_per_object="" last_per_object=""
  local -a merge_s=() list_s=()
  for n in $sizes; do
    gen=$scratch/orqblend-$n
    mkdir -p "$gen"
    "$bin/orqblend_bench_data" "$gen" "$n"
    work=$scratch/work
    local best_merge="" best_cat="" best_sync="" best_list="" best_cat1="" r t
    for ((r = 0; r < runs; r++)); do
      rm -rf "$work" && mkdir -p "$work" && cp "$gen/ORQ.GET" "$gen/NEW.GET" "$work"/
      t=$(cd "$work" && run_timed "$scratch/report.txt" "$bin/orqblend" NEW.GET -s && echo "$LAST_S")
      [ -f "$work/ORQGET.BAK" ] || { echo "FAILED: the merge made no backup" >&2; exit 1; }
      best_merge=$(min "$best_merge" "$t")
      run_timed "$scratch/cat.out" cat "$gen/ORQ.GET" "$gen/NEW.GET"
      t=$LAST_S
      best_cat=$(min "$best_cat" "$t")
      run_timed "$scratch/sync.out" sync "$scratch/cat.out"
      best_sync=$(min "$best_sync" "$(awk -v a="$t" -v b="$LAST_S" 'BEGIN { print a + b }')")

      rm -rf "$work" && mkdir -p "$work" && cp "$gen/NEW.GET" "$work"/
      t=$(cd "$work" && run_timed "$scratch/list.txt" "$bin/orqblend" NEW.GET -l && echo "$LAST_S")
      best_list=$(min "$best_list" "$t")
      run_timed "$scratch/cat1.out" cat "$gen/NEW.GET"
      best_cat1=$(min "$best_cat1" "$LAST_S")
    done
    rm -rf "$work" && mkdir -p "$work" && cp "$gen/ORQ.GET" "$gen/NEW.GET" "$work"/
    local merge_calls list_calls peak_merge peak_list
    peak_merge=$(cd "$work" && peak_kib "$scratch/report.txt" "$bin/orqblend" NEW.GET -s)
    rm -rf "$work" && mkdir -p "$work" && cp "$gen/ORQ.GET" "$gen/NEW.GET" "$work"/
    merge_calls=$(cd "$work" && syscalls "$bin/orqblend" NEW.GET -s)
    rm -f "$work/ORQ.GET" "$work/ORQGET.BAK"
    list_calls=$(cd "$work" && syscalls "$bin/orqblend" NEW.GET -l)
    peak_list=$(cd "$work" && peak_kib "$scratch/list.txt" "$bin/orqblend" NEW.GET -l)
    row "$n" "merge 2 x $n" "$(ms "$best_merge")" "cat both > file" "$(ms "$best_cat")" \
      "$(ratio "$best_merge" "$best_cat")" "$merge_calls" "$(per "$merge_calls" $((2 * n)))" "$peak_merge"
    row "" "" "" "cat both > file, sync" "$(ms "$best_sync")" "$(ratio "$best_merge" "$best_sync")" "" "" ""
    row "$n" "list $n (-l)" "$(ms "$best_list")" "cat file > file" "$(ms "$best_cat1")" \
      "$(ratio "$best_list" "$best_cat1")" "$list_calls" "$(per "$list_calls" "$n")" "$peak_list"
    merge_s[$n]=$best_merge
    list_s[$n]=$best_list
    [ -z "$first_per_object" ] && first_per_object=$n
    last_per_object=$n
  done
  if [ "$first_per_object" != "$last_per_object" ]; then
    local a=$first_per_object b=$last_per_object
    echo "growth from $a to $b objects (time per object at $b / at $a; 1.00 = linear):" \
      "merge $(awk -v x="${merge_s[$a]}" -v y="${merge_s[$b]}" -v a="$a" -v b="$b" 'BEGIN { printf "%.2f", (y / b) / (x / a) }')," \
      "listing $(awk -v x="${list_s[$a]}" -v y="${list_s[$b]}" -v a="$a" -v b="$b" 'BEGIN { printf "%.2f", (y / b) / (x / a) }')"
  fi
  echo
}

bench_termlist() {
  echo "== TERMLIST: a keyword file of $keywords keywords listed to a file, against"
  echo "   LC_ALL=C sort -f of the same words; both without a controlling terminal; best of $runs runs"
  local dir=$scratch/termlist best_list="" best_sort="" r t
  mkdir -p "$dir"
  "$bin/termlist_bench_data" "$dir" "$keywords"
  for ((r = 0; r < runs; r++)); do
    rm -f "$dir/out.lst"
    t=$(cd "$dir" && run_timed "$scratch/termlist.txt" setsid "$bin/termlist" BENCH out.lst && echo "$LAST_S")
    best_list=$(min "$best_list" "$t")
    run_timed "$scratch/sorted.txt" setsid sort -f "$dir/words.txt"
    best_sort=$(min "$best_sort" "$LAST_S")
  done
  local listed calls peak
  listed=$(wc -l <"$dir/out.lst")
  [ "$listed" -eq "$keywords" ] || { echo "FAILED: termlist wrote $listed lines, not $keywords" >&2; exit 1; }
  rm -f "$dir/out.lst"
  calls=$(cd "$dir" && syscalls setsid "$bin/termlist" BENCH out.lst)
  rm -f "$dir/out.lst"
  peak=$(cd "$dir" && peak_kib "$scratch/termlist.txt" setsid "$bin/termlist" BENCH out.lst)
  row keywords operation "ms" anchor "ms" ratio calls "calls/kw" "peak KiB"
  row "$keywords" "termlist BENCH" "$(ms "$best_list")" "sort -f words > file" "$(ms "$best_sort")" \
    "$(ratio "$best_list" "$best_sort")" "$calls" "$(per "$calls" "$keywords")" "$peak"
  echo
}

bench_designer() {
  echo "== Designer: one burst of $burst typed characters sent to the running program at once"
  echo "   (tmux, 80 x 25); its terminal writes counted by strace, a draw being a run of writes"
  echo "   between two reads of the keyboard"
  local dir=$scratch/gdn tmux_cmd
  mkdir -p "$dir/work"
  printf 'set -g status off\nset -g default-terminal tmux-256color\n' >"$dir/tmux.conf"
  tmux_cmd=(tmux -L "$socket" -f "$dir/tmux.conf")
  "${tmux_cmd[@]}" new-session -d -s gdn -x 80 -y 25 \
    "strace -f -e trace=read,write -o '$dir/trace' '$bin/gdnlaunch' NOTE '$dir/work'"
  local i shown=0
  for ((i = 0; i < 100; i++)); do
    if "${tmux_cmd[@]}" capture-pane -p -t gdn | grep -q "TEMPLATE:NOTE"; then shown=1; break; fi
    sleep 0.1
  done
  [ "$shown" = 1 ] || { echo "FAILED: the designer did not start" >&2; exit 1; }
  sleep 0.5
  local before text
  before=$(wc -l <"$dir/trace")
  text=$(printf "%${burst}s" "" | tr ' ' 'x')
  "${tmux_cmd[@]}" send-keys -t gdn -l "$text"
  for ((i = 0; i < 50; i++)); do
    if "${tmux_cmd[@]}" capture-pane -p -t gdn | grep -q "$text"; then break; fi
    sleep 0.1
  done
  sleep 0.5
  tail -n +"$((before + 1))" "$dir/trace" | awk -v keys="$burst" '
    / read\(0, "/ && !/= 0$/ { reads++; writing = 0 }
    / write\(1, / { if (!writing) draws++; writing = 1; writes++ }
    END { printf "keys read: %d, draws: %d (%d writes); draws per burst: %d (goal: at most 1)\n", reads, draws, writes, draws }'
  "${tmux_cmd[@]}" kill-server 2>/dev/null || true
  echo
  echo "== Designer: template save and load (bench/gdn.sh, 3 repetitions)"
  "$root/bench/gdn.sh" "$build" 3 2>/dev/null | grep -E "^(BM_|Benchmark|-)" | grep -v "_stddev\|_cv" || true
  echo
}

bench_basemend() {
  echo "== BASEMEND (bench/basemend.sh)"
  BUILD_DIR="$build" SKIP_BUILD=1 "$root/bench/basemend.sh"
  echo
}

echo "bench/all.sh, $(date -u '+%Y-%m-%d %H:%M UTC'), $(nproc) cores, scratch files in ${TMPDIR:-/tmp}"
echo
for part in $parts; do
  case $part in
    orqblend) bench_orqblend ;;
    termlist) bench_termlist ;;
    designer) bench_designer ;;
    basemend) bench_basemend ;;
    *) echo "unknown part $part" >&2; exit 2 ;;
  esac
done
