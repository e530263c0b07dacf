#!/usr/bin/env bash
# make bench: OrbStats r on callers logs of 64 MiB and 1 GiB against wc -l,
# cat and an awk program on the same files, with the page cache warm; each
# 1 GiB log (realistic ones of two seeds, one of only event lines, one of only
# call records) on all CPUs, on 4, on 2 and on 1 (taskset), with the scan's
# bytes per second per thread and its peak memory; the log size from which
# the split scan pays; and the in-memory scan benchmark. The commands of one
# row run in turn, several times each, and the medians are shown. Logs are
# made once and cached. ORBSTATS_BENCH_PROGRAM names another OrbStats to time
# (an older build, say) on the same logs.
set -euo pipefail
cd "$(dirname "$0")/.."
runs=${RUNS:-5}
jobs=${JOBS:-6}
cache=${ORBSTATS_BENCH_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/orbstats-bench}
build=build-release

if ! dpkg -s libbenchmark-dev >/dev/null 2>&1; then
  if [ "$(id -u)" = 0 ]; then
    apt-get install -y --no-install-recommends libbenchmark-dev >/dev/null
  else
    echo "make bench needs Google Benchmark: sudo apt-get install libbenchmark-dev" >&2
    exit 1
  fi
fi
cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=Release -DORB_TESTS=OFF -DORB_BENCH=ON >/dev/null
cmake --build "$build" -j "$jobs" >/dev/null
program=${ORBSTATS_BENCH_PROGRAM:-$PWD/$build/OrbStats}
measure=$PWD/$build/measure

# name size seed mix
logs=(
  "callers-64M 64M 1 realistic"
  "callers-1G 1G 1 realistic"
  "callers-1G-seed2 1G 2 realistic"
  "events-1G 1G 1 events"
  "calls-1G 1G 1 calls"
)
mkdir -p "$cache"
for entry in "${logs[@]}"; do
  read -r name size seed mix <<<"$entry"
  if [ ! -s "$cache/$name.log" ]; then
    echo "making $name.log in $cache (once)"
    "$build/make_callers_log" "$size" "$seed" "$mix" >"$cache/$name.log.part"
    mv "$cache/$name.log.part" "$cache/$name.log"
  fi
done

scratch=$(mktemp -d "${TMPDIR:-/tmp}/orbstats-bench-XXXXXX")
trap 'rm -rf "$scratch"' EXIT
# A BBS directory for each log, its callers log a link to the cached one.
for entry in "${logs[@]}"; do
  read -r name _ <<<"$entry"
  bbs="$scratch/$name"
  mkdir -p "$bbs/bbs/mwork" "$bbs/bbs/display"
  ln -s "$cache/$name.log" "$bbs/bbs/mwork/callers.log"
  printf '%s\r\n' "$bbs/bbs" "SysOp" "Bench BBS" "Stats" "Y" >"$bbs/OrbStats.CFG"
done

ratio() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.2f", a / b }'; }

# What a SysOp might write instead: calls, hours, speeds, nodes and events by column 5.
awk_program='
substr($0, 1, 1) == "*" { calls++; getline; hour[substr($0, 15, 2)]++; baud[$3]++; node[$4]++; next }
{ event[substr($0, 5, 1)]++ }
END { print calls; for (e in event) print e, event[e] }'

echo "machine: $(nproc) cores, $(grep -m1 'model name' /proc/cpuinfo | cut -d: -f2 | sed 's/^ *//')"
echo "load before: $(cut -d' ' -f1-3 /proc/loadavg)"
echo "program: $program"
echo "median of $runs runs, page cache warm, OrbStats, wc -l and cat in turn"
printf '%-6s %9s %9s %10s %9s %9s %11s %11s %11s %10s\n' log "OrbStats" "MB/s" "peak KiB" "wc -l" cat awk "/wc -l" "/cat" "awk/Orb"
declare -A orb_time orb_peak
for name in callers-64M callers-1G; do
  log="$cache/$name.log"
  cat "$log" >/dev/null
  bytes=$(stat -L -c %s "$log")
  {
    read -r orb peak
    read -r wc _
    read -r ca _
  } < <(cd "$scratch/$name" && "$measure" "$runs" -- "$program" r -- wc -l "$log" -- cat "$log")
  read -r aw _ < <("$measure" 3 awk "$awk_program" "$log")
  size=${name#callers-}
  orb_time[$size]=$orb
  orb_peak[$size]=$peak
  printf '%-6s %8.3fs %9.0f %10s %8.3fs %8.3fs %10.3fs %11s %11s %10s\n' "$size" "$orb" \
    "$(awk -v b="$bytes" -v t="$orb" 'BEGIN { print b / t / 1e6 }')" "$peak" "$wc" "$ca" "$aw" \
    "$(ratio "$orb" "$wc")" "$(ratio "$orb" "$ca")" "$(ratio "$aw" "$orb")"
done
echo "1 GiB time / 64 MiB time: $(ratio "${orb_time[1G]}" "${orb_time[64M]}") (linear: 16)"
echo "1 GiB peak - 64 MiB peak: $((orb_peak[1G] - orb_peak[64M])) KiB"

# The scan splits the log over the CPUs the process may run on, one thread
# each; taskset narrows them, and wc -l and cat run under the same.
cpus=$(nproc)
for name in callers-1G callers-1G-seed2 events-1G calls-1G; do
  log="$cache/$name.log"
  cat "$log" >/dev/null
  bytes=$(stat -L -c %s "$log")
  echo
  echo "$name.log ($((bytes >> 20)) MiB) by the CPUs OrbStats may run on"
  printf '%-14s %9s %11s %10s %9s %9s %8s %8s\n' CPUs OrbStats "GB/s/thread" "peak KiB" "wc -l" \
    cat "/wc -l" "/cat"
  for set in "0-$((cpus - 1))" 0-3 0,1 0; do
    case $set in
      0-3) [ "$cpus" -ge 4 ] || continue; shown="4 ($set)"; threads=4 ;;
      0,1) [ "$cpus" -ge 2 ] || continue; shown="2 ($set)"; threads=2 ;;
      0) shown="1 ($set)"; threads=1 ;;
      *) shown="$cpus (all)"; threads=$((cpus < 32 ? cpus : 32)) ;;
    esac
    {
      read -r orb peak
      read -r wc _
      read -r ca _
    } < <(cd "$scratch/$name" && "$measure" "$runs" -- taskset -c "$set" "$program" r \
      -- taskset -c "$set" wc -l "$log" -- taskset -c "$set" cat "$log")
    printf '%-14s %8.3fs %11.2f %10s %8.3fs %8.3fs %8s %8s\n' "$shown" "$orb" \
      "$(awk -v b="$bytes" -v t="$orb" -v n="$threads" 'BEGIN { print b / t / n / 1e9 }')" \
      "$peak" "$wc" "$ca" "$(ratio "$orb" "$wc")" "$(ratio "$orb" "$ca")"
  done
done
echo "load after: $(cut -d' ' -f1-3 /proc/loadavg)"

if [ -z "${ORBSTATS_BENCH_PROGRAM:-}" ]; then
  echo
  echo "From which size the split pays (scan alone, log in the page cache, best of 15):"
  mkdir -p "$scratch/threshold"
  "$build/split_threshold" "$scratch/threshold"
  echo
  echo "The scan alone, in memory, one thread:"
  "$build/scan_benchmark" --benchmark_min_time=1 2>/dev/null | grep scanInMemory
fi
