#!/bin/sh
# The benchmark of the history run behind `make bench-history`: generated
# 100 KB logs (SYSOP1.LOG .. SYSOP99.LOG, 100 KB = 102,400 bytes, colour
# codes in, run with "Y"); a month of them timed as one `vornel --days 31`
# run and as the 31 day runs it stands for, with the page cache warm, and
# the peak memory of `vornel --days 99` against a day run's.
#
#   sh bench/history.sh BUILD_DIR
#
#   RUNS=11    runs of each command; the table shows the median wall times
#
# The history run must take no more than the 31 day runs together; it says
# whether it takes at most 2 day runs and `--days 99` stays under 4 MB.
set -eu

build=$(cd "${1:-build}" && pwd)
root=$(cd "$(dirname "$0")/.." && pwd)
runs=${RUNS:-11}
days=31
most=99
measure=$build/vornel_measure

scratch=$(mktemp -d "${TMPDIR:-/tmp}/vornel-history.XXXXXX")
trap 'rm -rf "$scratch"' EXIT
trap 'exit 130' INT TERM
cp "$root"/examples/GRAVU*.ANS "$root"/examples/GRAVU*.AVT "$root"/examples/GRAVH*.ANS \
  "$root"/examples/GRAVH*.AVT "$root"/examples/ascii.hdr "$root"/examples/ascii.ftr "$scratch"/
cd "$scratch"
day=1
while [ "$day" -le "$most" ]; do
  "$build/vornel_loggen" 102400 "SYSOP$day.LOG" "$day" >/dev/null
  day=$((day + 1))
done

median() { sort -n | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'; }

: >history.times
: >days.times
: >most.rss
: >day.rss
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
  "$measure" "$build/vornel" --days "$most" SYSOP1.LOG HISTORY Y 2>/dev/null | cut -d' ' -f2 >>most.rss
  "$measure" "$build/vornel" SYSOP1.LOG DAY Y 2>/dev/null | cut -d' ' -f2 >>day.rss
  run=$((run + 1))
done

history=$(median <history.times)
daysTotal=$(median <days.times)
mostRss=$(median <most.rss)
dayRss=$(median <day.rss)
awk -v h="$history" -v d="$daysTotal" -v n="$days" -v m="$most" -v mr="$mostRss" -v dr="$dayRss" 'BEGIN {
  printf "%d logs of 100 KB, median of the runs:\n", n
  printf "  vornel --days %d            %8.1f ms\n", n, h * 1000
  printf "  %d day runs, one per log    %8.1f ms (%.2f ms each)\n", n, d * 1000, d * 1000 / n
  printf "  the history run takes %.2f times one day run (the limit is %d)\n", h * n / d, n
  printf "peak memory, median of the runs:\n"
  printf "  vornel --days %d            %8d KB\n", m, mr
  printf "  one day run                 %8d KB\n", dr
  printf "targets: --days %d in at most 2 day runs: %s; --days %d under 4 MB: %s\n", n,
    h * n / d <= 2 ? "met" : "missed", m, mr < 4096 ? "met" : "missed"
  if (h > d) { print "bench: the history run took longer than the day runs together" > "/dev/stderr"; exit 1 }
}'
