#!/bin/sh
# The benchmark of the history run behind `make bench-history`: a month of
# generated 100 KB logs (SYSOP1.LOG .. SYSOP31.LOG, 100 KB = 102,400 bytes,
# colour codes in, run with "Y"), timed as one `vornel --days 31` run and
# as the 31 day runs it stands for, with the page cache warm.
#
#   sh bench/history.sh BUILD_DIR
#
#   RUNS=11    runs of each command; the table shows the median wall times
#
# The history run must take no more than the 31 day runs together.
set -eu

build=$(cd "${1:-build}" && pwd)
root=$(cd "$(dirname "$0")/.." && pwd)
runs=${RUNS:-11}
days=31
measure=$build/vornel_measure

scratch=$(mktemp -d "${TMPDIR:-/tmp}/vornel-history.XXXXXX")
trap 'rm -rf "$scratch"' EXIT
trap 'exit 130' INT TERM
cp "$root"/examples/GRAVU*.ANS "$root"/examples/GRAVU*.AVT "$root"/examples/GRAVH*.ANS \
  "$root"/examples/GRAVH*.AVT "$root"/examples/ascii.hdr "$root"/examples/ascii.ftr "$scratch"/
cd "$scratch"
day=1
while [ "$day" -le "$days" ]; do
  "$build/vornel_loggen" 102400 "SYSOP$day.LOG" "$day" >/dev/null
  day=$((day + 1))
done

median() { sort -n | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'; }

: >history.times
: >days.times
run=1
while [ "$run" -le "$runs" ]; do
  "$measure" "$build/vornel" --days "$days" SYSOP1.LOG HISTORY Y 2>/dev/null | cut -d' ' -f1 >>history.times
  total=0
  day=1
  while [ "$day" -le "$days" ]; do
    t=$("$measure" "$build/vornel" "SYSOP$day.LOG" DAY Y 2>/dev/null | cut -d' ' -f1)
    total=$(awk -v a="$total" -v b="$t" 'BEGIN { printf "%.6f", a + b }')
    day=$((day + 1))
  done
  echo "$total" >>days.times
  run=$((run + 1))
done

history=$(median <history.times)
daysTotal=$(median <days.times)
awk -v h="$history" -v d="$daysTotal" -v n="$days" 'BEGIN {
  printf "%d logs of 100 KB, median of the runs:\n", n
  printf "  vornel --days %d            %8.1f ms\n", n, h * 1000
  printf "  %d day runs, one per log    %8.1f ms (%.2f ms each)\n", n, d * 1000, d * 1000 / n
  printf "  the history run takes %.2f times one day run (the limit is %d)\n", h * n / d, n
  if (h > d) { print "bench: the history run took longer than the day runs together" > "/dev/stderr"; exit 1 }
}'
