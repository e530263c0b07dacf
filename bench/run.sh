#!/usr/bin/env bash
# make bench: an older build of OrbStats against this tree's, side by side on
# the same machine in the same sitting, with wc -l and cat of the same log.
#   - the whole program on a realistic 1 GiB log on all CPUs, 4, 2 and 1
#     (taskset), in rounds that take the old build, the new one, wc -l and cat
#     in turn: the minimum and the median of RUNS rounds (7), their ratios,
#     the ratio of each round's pair, the peak memory, and the goals;
#   - the scan alone over logs in memory (scan_benchmark), the two builds in
#     turn on one CPU;
#   - instructions per byte and per record of a 64 MiB log on one thread
#     (the hardware counters where perf has them, else callgrind);
#   - where the split scan loses time against one thread (split_figures) and
#     from which size it pays (split_threshold), for this tree's build.
# The old build is made from a git revision, BENCH_BASE (default below: the
# tree before the per-buffer scan loop and the split's remedy), in a folder of
# its own; ORBSTATS_BENCH_PROGRAM names an OrbStats that was built elsewhere
# instead (its scan_benchmark beside it, if any). Logs are made once and
# cached. About two minutes on a 15-CPU machine, the first run more for the
# logs and the old build. BENCH_SMOKE=1: logs of a few MiB, one round, to
# check that the script runs. BENCH_PARTS: some of "program scan instructions
# split" (default all).
set -euo pipefail
cd "$(dirname "$0")/.."
smoke=${BENCH_SMOKE:-}
runs=${RUNS:-$([ -n "$smoke" ] && echo 1 || echo 7)}
jobs=${JOBS:-4}
size=${BENCH_SIZE:-$([ -n "$smoke" ] && echo 8M || echo 1G)}
profile_size=${BENCH_PROFILE_SIZE:-$([ -n "$smoke" ] && echo 4M || echo 64M)}
base=${BENCH_BASE:-da06b6f19f3d605dfedb09951d478d75de6f7241}
cache=${ORBSTATS_BENCH_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/orbstats-bench}
build=build-release
parts=${BENCH_PARTS:-program scan instructions split}
wants() { [[ " $parts " == *" $1 "* ]]; }

need() {  # package, command it gives
  command -v "$2" >/dev/null 2>&1 && dpkg -s "$1" >/dev/null 2>&1 && return
  if [ "$(id -u)" = 0 ]; then
    apt-get install -y --no-install-recommends "$1" >/dev/null ||
      { apt-get update >/dev/null && apt-get install -y --no-install-recommends "$1" >/dev/null; }
  else
    echo "make bench needs $1: sudo apt-get install $1" >&2
    exit 1
  fi
}
need libbenchmark-dev cmake
need valgrind valgrind
need util-linux taskset

configure() {  # source folder, build folder; the compiler's words only if it fails
  mkdir -p "$2"
  if ! { cmake -S "$1" -B "$2" -DCMAKE_BUILD_TYPE=Release -DORB_TESTS=OFF -DORB_BENCH=ON &&
    cmake --build "$2" -j "$jobs"; } >"$2/bench-build.log" 2>&1; then
    cat "$2/bench-build.log" >&2
    echo "make bench: the build in $2 failed" >&2
    exit 1
  fi
}
configure . "$build"
new=$PWD/$build/OrbStats
new_scan=$PWD/$build/scan_benchmark
measure=$PWD/$build/measure

if [ -n "${ORBSTATS_BENCH_PROGRAM:-}" ]; then
  old=$(realpath "$ORBSTATS_BENCH_PROGRAM")
  old_scan=$(dirname "$old")/scan_benchmark
  old_shown="$old (ORBSTATS_BENCH_PROGRAM)"
else
  if ! commit=$(git rev-parse --verify -q "$base^{commit}"); then
    echo "make bench: BENCH_BASE=$base is no revision of this repository" >&2
    exit 1
  fi
  # A release build of that revision from its own files, kept for the next run.
  old_build=$PWD/build-bench-base/${commit:0:12}
  if [ ! -x "$old_build/build/OrbStats" ]; then
    echo "building the old revision ${commit:0:12} in $old_build (once)"
    rm -rf "$old_build"
    mkdir -p "$old_build/source"
    git archive "$commit" | tar -x -C "$old_build/source"
    configure "$old_build/source" "$old_build/build"
  fi
  old=$old_build/build/OrbStats
  old_scan=$old_build/build/scan_benchmark
  old_shown="${commit:0:12} ($(git log -1 --format=%s "$commit" | cut -c1-60))"
fi
new_shown="this tree, $(git rev-parse --short=12 HEAD)$(git diff --quiet HEAD -- src bench || echo ' with changes')"

log_name=callers-$size
profile_name=callers-$profile_size
mkdir -p "$cache"
for name in "$log_name" "$profile_name"; do
  if [ ! -s "$cache/$name.log" ]; then
    echo "making $name.log in $cache (once)"
    part=$(mktemp "$cache/$name.XXXXXX")
    "$build/make_callers_log" "${name#callers-}" 1 realistic >"$part"
    mv "$part" "$cache/$name.log"
  fi
done
log=$cache/$log_name.log
profile_log=$cache/$profile_name.log

scratch=$(mktemp -d "${TMPDIR:-/tmp}/orbstats-bench-XXXXXX")
trap 'rm -rf "$scratch"' EXIT
# A BBS directory for each log, its callers log a link to the cached one.
for name in "$log_name" "$profile_name"; do
  bbs="$scratch/$name"
  mkdir -p "$bbs/bbs/mwork" "$bbs/bbs/display"
  ln -s "$cache/$name.log" "$bbs/bbs/mwork/callers.log"
  printf '%s\r\n' "$bbs/bbs" "SysOp" "Bench BBS" "Stats" "Y" >"$bbs/OrbStats.CFG"
done

calc() { awk "BEGIN { printf \"$1\", $2 }"; }
# The median of the ratios of two lists of times, taken pair by pair.
paired() {
  awk -v a="$1" -v b="$2" 'BEGIN {
    n = split(a, x, " "); split(b, y, " ")
    for (i = 1; i <= n; i++) r[i] = x[i] / y[i]
    for (i = 1; i <= n; i++) for (j = i + 1; j <= n; j++) if (r[j] < r[i]) { t = r[i]; r[i] = r[j]; r[j] = t }
    printf "%.3f", r[int((n + 1) / 2)] }'
}

# The CPUs this process may run on; the tables take the last ones, where
# other work pinned from CPU 0 up is least likely to be.
allowed=()
IFS=, read -ra ranges <<<"$(sed -n 's/^Cpus_allowed_list:\s*//p' /proc/self/status)"
for range in "${ranges[@]}"; do
  for ((cpu = ${range%-*}; cpu <= ${range#*-}; cpu++)); do allowed+=("$cpu"); done
done
cpus=${#allowed[@]}
rows=("$cpus")  # all of them, then 4, 2 and 1 of them
for n in 4 2 1; do
  if [ "$n" -lt "$cpus" ]; then rows+=("$n"); fi
done
last_cpus() {  # n: the last n allowed CPUs, as taskset takes them
  local list=("${allowed[@]: -$1}")
  local IFS=,
  echo "${list[*]}"
}

bytes=$(stat -L -c %s "$log")
echo "machine: $cpus CPUs, $(grep -m1 'model name' /proc/cpuinfo | cut -d: -f2 | sed 's/^ *//')"
echo "load before: $(cut -d' ' -f1-3 /proc/loadavg) (1, 5, 15 minutes), $(date -u '+%Y-%m-%d %H:%M UTC')"
echo "old: $old_shown"
echo "new: $new_shown"
if wants program; then
  echo
  echo "The whole program, OrbStats r on $log_name.log ($((bytes >> 20)) MiB, page cache warm):"
  echo "rounds of old, new, wc -l and cat (the next round the other way round), pinned with"
  echo "taskset; min / median of $runs rounds;"
  echo "new/old: of the minimums, of the medians, and the median of each round's pair."
  row() { printf '%-9s %-15s %-15s %-20s %-13s %-13s %-12s %-20s %s\n' "$@"; }
  row CPUs "old min/med s" "new min/med s" "new/old min,med,pair" "wc -l min/med" "cat min/med" \
    "new/(wc,cat)" goal "peak KiB old/new"
  cat "$log" >/dev/null
  for n in "${rows[@]}"; do
    shown=$n
    [ "$n" = "$cpus" ] && shown="$n (all)"
    set=$(last_cpus "$n")
    {
      read -r old_min old_med old_peak old_times
      read -r new_min new_med new_peak new_times
      read -r wc_min wc_med _ _
      read -r cat_min cat_med _ _
    } < <(cd "$scratch/$log_name" && "$measure" "$runs" -- taskset -c "$set" "$old" r \
      -- taskset -c "$set" "$new" r -- taskset -c "$set" wc -l "$log" -- taskset -c "$set" cat "$log")
    # The goals: on all of many CPUs against cat, on 1, 2 and 4 against wc -l.
    goal="" against=$wc_med limit=0
    case $n in
      1) goal="3x wc -l" limit=3 ;;
      2) goal="1.5x wc -l" limit=1.5 ;;
      4) goal="0.8x wc -l" limit=0.8 ;;
    esac
    if [ "$n" = "$cpus" ] && [ "$n" -gt 4 ]; then goal="0.4x cat" against=$cat_med limit=0.4; fi
    met=$(awk -v t="$new_med" -v a="$against" -v l="$limit" 'BEGIN { print t / a <= l ? "met" : "not met" }')
    [ -n "$goal" ] && goal="$goal: $met" || goal="-"
    row "$shown" "$(calc %.3f/ "$old_min")$(calc %.3f "$old_med")" \
      "$(calc %.3f/ "$new_min")$(calc %.3f "$new_med")" \
      "$(calc %.3f, "$new_min / $old_min")$(calc %.3f, "$new_med / $old_med")$(paired "$new_times" "$old_times")" \
      "$(calc %.3f/ "$wc_min")$(calc %.3f "$wc_med")" "$(calc %.3f/ "$cat_min")$(calc %.3f "$cat_med")" \
      "$(calc %.2f, "$new_med / $wc_med")$(calc %.2f "$new_med / $cat_med")" "$goal" "$old_peak/$new_peak"
  done
  echo -n "(the goals against the medians of the same row; the CPUs of each row:"
  for n in "${rows[@]}"; do echo -n " $(last_cpus "$n" | sed 's/^\([0-9]*\),.*,\([0-9]*\)$/\1-\2/')"; done
  echo ")"

  # The two builds' display files, on the same log, byte for byte.
  shown_same=identical
  (cd "$scratch/$log_name" && "$old" r >/dev/null && cp -r bbs/display "$scratch/old-display")
  (cd "$scratch/$log_name" && "$new" r >/dev/null)
  diff -r "$scratch/old-display" "$scratch/$log_name/bbs/display" >/dev/null || shown_same="DIFFERENT"
  echo "display files of old and new on $log_name.log: $shown_same"
  # A smoke run compares a build with itself, or nearly: they must agree.
  if [ -n "$smoke" ] && [ "$shown_same" != identical ]; then exit 1; fi
fi

if wants scan; then
  echo
  if [ -x "$old_scan" ]; then
    echo "The scan alone, over 64 MiB logs in memory, one thread (CPU $(last_cpus 1)), the two"
    echo "builds in turn (the next round the other way round); ms per pass, min / median of"
    echo "$runs rounds, GB/s of the minimum:"
    filter=scanInMemory
    min_time=0.3
    if [ -n "$smoke" ]; then filter='scanInMemory/.*/0$' min_time=0.01; fi
    for ((round = 0; round < runs; round++)); do
      order="old new"
      [ $((round % 2)) = 0 ] || order="new old"
      for build_name in $order; do
        program=$old_scan
        [ "$build_name" = old ] || program=$new_scan
        taskset -c "$(last_cpus 1)" "$program" --benchmark_filter="$filter" \
          --benchmark_min_time="$min_time" --benchmark_format=csv 2>/dev/null |
          awk -F, -v b="$build_name" 'NR > 1 { gsub(/"/, "", $8); print b "," $8 "," $3 "," $5 }'
      done
    done >"$scratch/in-memory.csv"
    printf '%-12s %17s %17s %10s %9s %9s\n' log "old min/med ms" "new min/med ms" "new/old" \
      "old GB/s" "new GB/s"
    for label in realistic "events only" "calls only"; do
      times() {
        awk -F, -v b="$1" -v l="$label" '$1 == b && $2 == l { print ($4 == "us" ? $3 / 1000 : $3) }' \
          "$scratch/in-memory.csv" | sort -g | tr '\n' ' '
      }
      read -ra o <<<"$(times old)"
      read -ra w <<<"$(times new)"
      [ "${#o[@]}" -gt 0 ] && [ "${#w[@]}" -gt 0 ] || continue
      om=${o[$((${#o[@]} / 2))]} wm=${w[$((${#w[@]} / 2))]}
      printf '%-12s %8.2f/%-8.2f %8.2f/%-8.2f %10.3f %9.2f %9.2f\n' "$label" "${o[0]}" "$om" \
        "${w[0]}" "$wm" "$(calc %.3f "$wm / $om")" "$(calc %.2f "67108864 / ${o[0]} / 1e6")" \
        "$(calc %.2f "67108864 / ${w[0]} / 1e6")"
    done
  else
    echo "The scan alone in memory: the old build has no scan_benchmark ($old_scan)"
  fi
fi

if wants instructions; then
  echo
  lines=$(wc -l <"$profile_log")
  calls=$(grep -c '^\*' "$profile_log" || true)
  records=$((lines - calls))
  profile_bytes=$(stat -L -c %s "$profile_log")
  cpu=$(last_cpus 1)
  if perf stat -x, -e instructions:u true 2>&1 | grep -q '^[0-9]'; then
    how="hardware counters (perf stat -e instructions:u)"
    count() {
      (cd "$scratch/$profile_name" && taskset -c "$cpu" perf stat -x, -e instructions:u "$1" r \
        2>&1 >/dev/null | awk -F, '/instructions/ { print $1 }')
    }
  else
    how="callgrind (valgrind runs no AVX-512: the AVX2 or older paths are counted)"
    count() {
      (cd "$scratch/$profile_name" && taskset -c "$cpu" valgrind --tool=callgrind \
        --callgrind-out-file=/dev/null "$1" r 2>&1 >/dev/null | awk '/Collected :/ { print $NF }')
    }
  fi
  echo "Instructions of OrbStats r on $profile_name.log, one thread, counted by $how;"
  echo "$records records ($calls calls, $((records - calls)) event lines), $profile_bytes bytes:"
  printf '%-5s %14s %10s %12s\n' build instructions "per byte" "per record"
  for build_name in old new; do
    program=$old
    [ "$build_name" = old ] || program=$new
    instructions=$(count "$program")
    printf '%-5s %14s %10.2f %12.1f\n' "$build_name" "$instructions" \
      "$(calc %.4f "$instructions / $profile_bytes")" "$(calc %.4f "$instructions / $records")"
  done
fi

if wants split; then
  echo
  echo "Where the split scan of the new build loses time, in one process, on the last CPUs:"
  for n in "${rows[@]}"; do
    if [ "$n" -gt 1 ]; then taskset -c "$(last_cpus "$n")" "$build/split_figures" "$log" "$runs"; fi
  done
  if [ -z "$smoke" ]; then
    echo
    echo "From which size the split pays (scan alone, log in the page cache, best of 15):"
    mkdir -p "$scratch/threshold"
    "$build/split_threshold" "$scratch/threshold"
  fi
fi
echo
echo "load after: $(cut -d' ' -f1-3 /proc/loadavg)"
