#!/bin/sh
# The benchmark of the year run behind `make bench-year`: a generated
# HISTORY.DAT of ten years (3,652 whole days and the current one, 1.20's
# 132-byte records) timed as one `vornel --year` run, against one day run
# on a generated 100 KB log (colour codes in, run with "Y"), with the page
# cache warm.
#
#   sh bench/year.sh BUILD_DIR
#
#   RUNS=11    runs of each command; the table shows the median wall times
#
# The year run must take less than the day run.
set -eu

build=$(cd "${1:-build}" && pwd)
root=$(cd "$(dirname "$0")/.." && pwd)
runs=${RUNS:-11}
measure=$build/vornel_measure

scratch=$(mktemp -d "${TMPDIR:-/tmp}/vornel-year.XXXXXX")
trap 'rm -rf "$scratch"' EXIT
trap 'exit 130' INT TERM
cp "$root"/examples/GRAVU*.ANS "$root"/examples/GRAVU*.AVT "$root"/examples/GRAVY*.ANS \
  "$root"/examples/GRAVY*.AVT "$root"/examples/ascii.hdr "$root"/examples/ascii.ftr \
  "$root"/examples/year.hdr "$root"/examples/year.ftr "$scratch"/
cd "$scratch"
"$build/vornel_historygen" 3652 HISTORY.DAT
"$build/vornel_loggen" 102400 SYSOP1.LOG 1 >/dev/null

median() { sort -n | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'; }

: >year.times
: >day.times
: >year.rss
: >year.cpu
: >day.cpu
run=1
while [ "$run" -le "$runs" ]; do
  "$measure" "$build/vornel" --year HISTORY.DAT YEAR 2>/dev/null >year.out
  cut -d' ' -f1 <year.out >>year.times
  cut -d' ' -f2 <year.out >>year.rss
  cut -d' ' -f3 <year.out >>year.cpu
  "$measure" "$build/vornel" SYSOP1.LOG DAY Y 2>/dev/null >day.out
  cut -d' ' -f1 <day.out >>day.times
  cut -d' ' -f3 <day.out >>day.cpu
  run=$((run + 1))
done

year=$(median <year.times)
day=$(median <day.times)
rss=$(median <year.rss)
yearCpu=$(median <year.cpu)
dayCpu=$(median <day.cpu)
awk -v y="$year" -v d="$day" -v r="$rss" -v yc="$yearCpu" -v dc="$dayCpu" \
  -v size="$(wc -c <HISTORY.DAT)" 'BEGIN {
  printf "median of the runs (wall time, processor time):\n"
  printf "  vornel --year over 10 years (%d bytes)   %8.2f ms %6.2f ms, %d KB at its peak\n", size,
    y * 1000, yc * 1000, r
  printf "  one day run on a 100 KB log              %8.2f ms %6.2f ms\n", d * 1000, dc * 1000
  printf "  the year run takes %.2f times one day run (the aim: under 1)\n", y / d
  if (y >= d) { print "bench: the year run took as long as a day run or longer" > "/dev/stderr"; exit 1 }
}'
