#!/usr/bin/env bash
# make fuzz [FUZZ_SECONDS=60]: each libFuzzer target for that long, from the
# seed corpus and every input that once found a fault. New corpus entries go
# to a scratch directory; a crashing input is saved under build-fuzz/.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-60}
build=build-fuzz
CXX=clang++ cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DORB_FUZZ=ON -DORB_TESTS=OFF >/dev/null
cmake --build "$build" -j "$(nproc)" --target scan_fuzzer parallel_fuzzer config_fuzzer \
  display_fuzzer >/dev/null
mkdir -p "$build/artifacts"
for target in scan parallel config display; do
  work="$build/corpus-$target"
  mkdir -p "$work"
  echo "fuzzing $target for ${seconds}s"
  # libFuzzer stops at a directory that does not exist: not every target has regressions.
  inputs=()
  for dir in "fuzz/corpus/$target" "fuzz/regressions/$target"; do
    [ -d "$dir" ] && inputs+=("$dir")
  done
  "$build/${target}_fuzzer" -max_total_time="$seconds" -max_len=8192 -print_final_stats=1 \
    -artifact_prefix="$build/artifacts/$target-" "$work" "${inputs[@]}" 2>&1 \
    | grep -E '^(#[0-9]+.*DONE|stat::number_of_executed_units|==[0-9]+==|SUMMARY|.*ERROR)' || true
  if ls "$build/artifacts/$target-"* >/dev/null 2>&1; then
    echo "fuzz: $target found a fault; the input is in $build/artifacts (keep it in fuzz/regressions/$target)"
    exit 1
  fi
done
echo "fuzz: no faults found"
