#!/usr/bin/env bash
# make fuzz [FUZZ_SECONDS=60]: each libFuzzer target (scan, parallel, config,
# display, editor) for that long, from the seed corpus and every input that
# once found a fault. New corpus entries go to a scratch directory; a crashing
# input is saved under build-fuzz/. The run fails unless every target really
# fuzzed for its whole time: libFuzzer's exit status, its count of executed
# inputs and its running time are checked.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-60}
build=build-fuzz
CXX=clang++ cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DORB_FUZZ=ON -DORB_TESTS=OFF >/dev/null
cmake --build "$build" -j "$(nproc)" --target scan_fuzzer parallel_fuzzer config_fuzzer \
  display_fuzzer editor_fuzzer >/dev/null
mkdir -p "$build/artifacts"
for target in scan parallel config display editor; do
  if [ ! -d "fuzz/corpus/$target" ]; then
    echo "fuzz: $target has no seed corpus (fuzz/corpus/$target)"
    exit 1
  fi
  work="$build/corpus-$target"
  mkdir -p "$work"
  # libFuzzer stops at once at a folder that does not exist, and git keeps no
  # empty folder: only those that exist are passed.
  folders=("$work")
  for dir in "fuzz/corpus/$target" "fuzz/regressions/$target"; do
    if [ -d "$dir" ]; then folders+=("$dir"); fi
  done
  log="$build/fuzz-$target.log"
  echo "fuzzing $target for ${seconds}s"
  status=0
  "$build/${target}_fuzzer" -max_total_time="$seconds" -max_len=8192 -print_final_stats=1 \
    -artifact_prefix="$build/artifacts/$target-" "${folders[@]}" >"$log" 2>&1 || status=$?
  grep -E '^(#[0-9]+.*DONE|Done [0-9]+ runs|stat::number_of_executed_units|==[0-9]+==|SUMMARY|.*ERROR)' "$log" || true
  if ls "$build/artifacts/$target-"* >/dev/null 2>&1; then
    echo "fuzz: $target found a fault; the input is in $build/artifacts (keep it in fuzz/regressions/$target)"
    exit 1
  fi
  units=$(sed -n 's/^stat::number_of_executed_units: *\([0-9][0-9]*\).*/\1/p' "$log" | tail -n 1)
  ran=$(sed -n 's/^Done [0-9][0-9]* runs in \([0-9][0-9]*\) second.*/\1/p' "$log" | tail -n 1)
  if [ "$status" -ne 0 ] || [ "${units:-0}" -eq 0 ] || [ "${ran:-0}" -lt "$seconds" ]; then
    echo "fuzz: $target did not fuzz for ${seconds}s (exit status $status, ${units:-no} inputs run, ${ran:-no} seconds); its output is in $log"
    exit 1
  fi
done
echo "fuzz: every target ran for ${seconds}s; no faults found"
