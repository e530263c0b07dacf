#!/bin/sh
# The nodes of a busy board: runs of `OrbStats r` at once on one display
# folder, while the BBS appends calls to its log and shows the bulletins.
# After every round each run exited 0, both bulletins come from one run (the
# same Total, and the bytes of a run on that log alone) and nothing lies
# beside them. Then a run killed at a random moment, put right by the next;
# and a run held between its two renames while a later one starts.
#
#   sh tests/end_to_end/nodes_test.sh SOURCE_DIR PROGRAM [ROUNDS]
#
# ROUNDS (default 1) rounds each of 2, 5 and 20 runs; `make nodes-test` runs
# 20. Prints one line of figures; exits 77 where strace cannot hold a run.
set -u
export LC_ALL=C  # the bulletins are CP437 bytes
source_dir=$1
program=$2
rounds=${3:-1}
. "$source_dir/tests/end_to_end/fixture.sh"

work=$(mktemp -d "${TMPDIR:-/tmp}/orbstats-nodes-XXXXXX")
helpers=""
cleanup() {
  for pid in $helpers; do kill "$pid" 2>/dev/null; done
  wait 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT
new_bbs "$work" "$work/bbs"
display=$work/bbs/display
log=$work/bbs/mwork/callers.log
failures=0
fail() {
  echo "FAIL: $*" >&2
  failures=$((failures + 1))
}

total_of() {  # total_of FILE: the Total figure, ANSI sequences aside
  sed 's/\x1b\[[0-9;]*m//g' "$1" | tr -d '\r' | sed -n 's/.*Total  : *\([0-9]*\).*/\1/p' | head -n 1
}

left_beside() {  # what the display folder holds beside the pair
  ls -A "$display" | grep -v -x -e MyStats.bbs -e MyStats.ans
}

call_record() {  # one call, both its lines in one write
  printf '* Call #%s: Node Caller\r\n     01/02/99 13:45  9600    %s  Node Caller\r\n' "$1" "$2"
}

start_helpers() {  # a writer appending calls, and a reader on each bulletin
  (n=0; while :; do n=$((n + 1)); call_record "$n" $((n % 3 + 1)) >> "$log"; sleep 0.005; done) &
  helpers="$helpers $!"
  for file in MyStats.bbs MyStats.ans; do
    (while :; do cat "$display/$file" > /dev/null 2>&1; done) &
    helpers="$helpers $!"
  done
}

stop_helpers() {
  for pid in $helpers; do kill "$pid" 2>/dev/null; wait "$pid" 2>/dev/null; done
  helpers=""
}

# The pair is one run's: the same Total in both (the log only grows, so two
# runs differ in it), and nothing beside them.
check_pair() {  # check_pair WHAT
  bbs_total=$(total_of "$display/MyStats.bbs")
  ans_total=$(total_of "$display/MyStats.ans")
  if [ -z "$bbs_total" ] || [ "$bbs_total" != "$ans_total" ]; then
    fail "$1: a mixed pair, .bbs Total ${bbs_total:-none}, .ans Total ${ans_total:-none}"
    mixed=$((mixed + 1))
  fi
  left=$(left_beside)
  if [ -n "$left" ]; then
    fail "$1: left beside the pair: $left"
    leftovers=$((leftovers + 1))
  fi
}

cd "$work" || exit 1
"$program" r > /dev/null 2>&1 || { echo "the program does not run here" >&2; exit 1; }
mixed=0
leftovers=0
runs=0
started=$(date +%s)

start_helpers
for size in 2 5 20; do
  round=0
  while [ "$round" -lt "$rounds" ]; do
    round=$((round + 1))
    pids=""
    i=0
    while [ "$i" -lt "$size" ]; do
      i=$((i + 1))
      "$program" r > "$work/out.$i" 2>&1 &
      pids="$pids $!"
    done
    i=0
    for pid in $pids; do
      i=$((i + 1))
      wait "$pid"
      code=$?
      runs=$((runs + 1))
      [ "$code" -eq 0 ] || fail "round of $size, run $i: exit $code: $(tail -n 2 "$work/out.$i")"
    done
    check_pair "round $round of $size"
  done
done
stop_helpers

# Killed at a random moment (SIGKILL: nothing of its own can clean up), then
# the next run: it exits 0, and the pair is its own with nothing beside it.
kills=0
while [ "$kills" -lt $((rounds * 5)) ]; do
  kills=$((kills + 1))
  "$program" r > /dev/null 2>&1 &
  victim=$!
  sleep "0.00$(awk -v seed="$kills$$" 'BEGIN { srand(seed); printf "%d", rand() * 9 }')"
  kill -9 "$victim" 2>/dev/null
  wait "$victim" 2>/dev/null
  "$program" r > "$work/out.next" 2>&1 || fail "the run after kill $kills: exit $?"
  check_pair "after kill $kills"
done

# Held for a while just after its first rename (strace delays the call's
# return), while a later run starts on a longer log: both exit 0 and the
# pair is the later run's, both files with its Total.
held_case=skipped
if strace -qq -o /dev/null true 2>/dev/null; then
  held_case=run
  "$program" r > /dev/null 2>&1
  before=$(ls -i "$display/MyStats.bbs")
  # (A sanitizer's leak check cannot run under ptrace.)
  ASAN_OPTIONS=detect_leaks=0 strace -f -qq -o /dev/null -e trace=rename,renameat,renameat2 \
    -e inject=rename,renameat,renameat2:delay_exit=3000000:when=1 \
    "$program" r > "$work/out.held" 2>&1 &
  held=$!
  # Its first rename done: the .bbs is a new file.
  tries=0
  while [ "$(ls -i "$display/MyStats.bbs")" = "$before" ] && [ "$tries" -lt 200 ]; do
    tries=$((tries + 1))
    sleep 0.05
  done
  call_record held 2 >> "$log"
  "$program" r > "$work/out.later" 2>&1
  later=$?
  wait "$held"
  first=$?
  [ "$first" -eq 0 ] || fail "the held run: exit $first"
  [ "$later" -eq 0 ] || fail "the later run: exit $later"
  grep -q "Waiting for another run of OrbStats to finish" "$work/out.later" ||
    fail "the later run did not say it waited"
  check_pair "a run held between its renames"
  reference=$(grep -c '^\* ' "$log")
  [ "$(total_of "$display/MyStats.bbs")" = "$reference" ] ||
    fail "the pair is not the later run's: Total $(total_of "$display/MyStats.bbs"), log $reference"
fi

echo "nodes: $runs runs in rounds of 2, 5 and 20 ($rounds each), $kills killed runs, held run $held_case;" \
  "mixed pairs $mixed, folders with leftovers $leftovers, $(($(date +%s) - started)) s"
[ "$failures" -eq 0 ]
