#!/usr/bin/env bash
# make bench: OrbStats r on callers logs of 64 MiB and 1 GiB against wc -l,
# cat and an awk program on the same files, with the page cache warm; the
# 1 GiB log on all CPUs, on 4, on 2 and on 1 (taskset); peak memory; the log
# size from which the split scan pays; and the in-memory scan benchmark.
# Logs are made once and cached.
set -euo pipefail
cd "$(dirname "$0")/.."
runs=${RUNS:-5}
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
cmake --build "$build" -j "$(nproc)" >/dev/null
mkdir -p "$cache"
for size in 64M 1G; do
  if [ ! -s "$cache/callers-$size.log" ]; then
    echo "making the $size log in $cache (once)"
    "$build/make_callers_log" "$size" 1 > "$cache/callers-$size.log.part"
    mv "$cache/callers-$size.log.part" "$cache/callers-$size.log"
  fi
done

# What a SysOp might write instead: calls, hours, speeds, nodes and events by column 5.
awk_program='
substr($0, 1, 1) == "*" { calls++; getline; hour[substr($0, 15, 2)]++; baud[$3]++; node[$4]++; next }
{ event[substr($0, 5, 1)]++ }
END { print calls; for (e in event) print e, event[e] }'

scratch=$(mktemp -d "${TMPDIR:-/tmp}/orbstats-bench-XXXXXX")
trap 'rm -rf "$scratch"' EXIT
measure="$build/measure"
ratio() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.2f", a / b }'; }

echo "machine: $(nproc) cores, $(grep -m1 'model name' /proc/cpuinfo | cut -d: -f2 | sed 's/^ *//')"
echo "median of $runs runs, page cache warm"
printf '%-6s %9s %9s %10s %9s %9s %11s %11s %11s %10s\n' log "OrbStats" "MB/s" "peak KiB" "wc -l" cat awk "/wc -l" "/cat" "awk/Orb"
declare -A orb_time orb_peak
for size in 64M 1G; do
  log="$cache/callers-$size.log"
  bbs="$scratch/$size"
  mkdir -p "$bbs/bbs/mwork" "$bbs/bbs/display"
  ln -s "$log" "$bbs/bbs/mwork/callers.log"
  printf '%s\r\n' "$bbs/bbs" "SysOp" "Bench BBS" "Stats" "Y" > "$bbs/OrbStats.CFG"
  cat "$log" > /dev/null
  bytes=$(stat -L -c %s "$log")

  read -r orb peak < <(cd "$bbs" && "$OLDPWD/$measure" "$runs" "$OLDPWD/$build/OrbStats" r)
  read -r wc _ < <("$measure" "$runs" wc -l "$log")
  read -r ca _ < <("$measure" "$runs" cat "$log")
  read -r aw _ < <("$measure" 3 awk "$awk_program" "$log")
  orb_time[$size]=$orb
  orb_peak[$size]=$peak
  printf '%-6s %8.3fs %9.0f %10s %8.3fs %8.3fs %10.3fs %11s %11s %10s\n' "$size" "$orb" \
    "$(awk -v b="$bytes" -v t="$orb" 'BEGIN { print b / t / 1e6 }')" "$peak" "$wc" "$ca" "$aw" \
    "$(ratio "$orb" "$wc")" "$(ratio "$orb" "$ca")" "$(ratio "$aw" "$orb")"
done
echo "1 GiB time / 64 MiB time: $(ratio "${orb_time[1G]}" "${orb_time[64M]}") (linear: 16)"
echo "1 GiB peak - 64 MiB peak: $((orb_peak[1G] - orb_peak[64M])) KiB"

# The scan splits the log over the CPUs the process may run on; taskset narrows
# them, and wc -l and cat run under the same.
echo
echo "1 GiB log by the CPUs OrbStats may run on (median of $runs runs each)"
printf '%-14s %9s %10s %9s %9s %8s %8s\n' CPUs OrbStats "peak KiB" "wc -l" cat "/wc -l" "/cat"
log="$cache/callers-1G.log"
cpus=$(nproc)
for set in "0-$((cpus - 1))" 0-3 0,1 0; do
  case $set in
    0-3) [ "$cpus" -ge 4 ] || continue; shown="4 ($set)" ;;
    0,1) [ "$cpus" -ge 2 ] || continue; shown="2 ($set)" ;;
    0) shown="1 ($set)" ;;
    *) shown="$cpus (all)" ;;
  esac
  read -r orb peak < <(cd "$scratch/1G" && taskset -c "$set" "$OLDPWD/$measure" "$runs" \
    "$OLDPWD/$build/OrbStats" r)
  read -r wc _ < <(taskset -c "$set" "$measure" "$runs" wc -l "$log")
  read -r ca _ < <(taskset -c "$set" "$measure" "$runs" cat "$log")
  printf '%-14s %8.3fs %10s %8.3fs %8.3fs %8s %8s\n' "$shown" "$orb" "$peak" "$wc" "$ca" \
    "$(ratio "$orb" "$wc")" "$(ratio "$orb" "$ca")"
done

echo
echo "From which size the split pays (scan alone, log in the page cache, best of 15):"
mkdir -p "$scratch/threshold"
"$build/split_threshold" "$scratch/threshold"
echo
"$build/scan_benchmark" --benchmark_min_time=1 2>/dev/null | tail -n 1
