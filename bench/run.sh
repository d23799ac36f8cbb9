#!/bin/sh
# The benchmark behind `make bench`: times the whole program on generated
# logs of 10 MB and 100 MB (1 MB = 2^20 bytes) against two references on the
# same file, with the page cache warm: `dd bs=512`, which makes the program's
# own 512-byte reads and does no work at all, and `wc -l`.
#
#   sh bench/run.sh BUILD_DIR        RUNS=7 SIZES="10 100" to change the defaults
#
# Each command runs RUNS times, interleaved, in a scratch folder holding a
# copy of the example templates and frame files; the table shows the median
# wall time and the highest peak resident memory of those runs.
set -eu

build=$(cd "${1:-build}" && pwd)
root=$(cd "$(dirname "$0")/.." && pwd)
examples=${EXAMPLES:-$root/examples}
runs=${RUNS:-7}
sizes=${SIZES:-10 100}
measure=$build/vornel_measure

scratch=$(mktemp -d "${TMPDIR:-/tmp}/vornel-bench.XXXXXX")
trap 'rm -rf "$scratch"' EXIT
trap 'exit 130' INT TERM
cp "$examples"/GRAVU*.ANS "$examples"/GRAVU*.AVT "$examples"/ascii.hdr "$examples"/ascii.ftr "$scratch"/
cd "$scratch"

median() { sort -n | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'; }
highest() { sort -n | tail -n 1; }

cpu=$(sed -n 's/^model name[[:space:]]*: //p' /proc/cpuinfo 2>/dev/null | head -n 1)
echo "Machine: $(nproc) CPUs, ${cpu:-unknown CPU}"
echo "Median of $runs runs each, page cache warm; vornel run as: vornel LOG OUT Y 11 03"
echo
echo "| Log | Command | Median s | MB/s | × dd bs=512 | × wc -l | Peak RSS KB |"
echo "|---|---|---:|---:|---:|---:|---:|"

for size in $sizes; do
  log=B${size}M.LOG
  "$build"/vornel_loggen "${size}M" "$log" >"$log.figures"

  # Warm the cache, and check that the run counts what the log holds, so
  # that a run stopped early is never timed.
  cat "$log" >/dev/null
  "$build"/vornel "$log" OUT Y 11 03 </dev/null >/dev/null
  while IFS= read -r figure; do
    grep -qF "$figure " OUT.ASC || {
      echo "bench: the bulletin of $log lacks \"$figure\"" >&2
      exit 1
    }
  done <"$log.figures"

  : >vornel.t; : >dd.t; : >wc.t
  i=0
  while [ "$i" -lt "$runs" ]; do
    "$measure" "$build"/vornel "$log" OUT Y 11 03 >>vornel.t
    "$measure" dd if="$log" of=/dev/null bs=512 >>dd.t
    "$measure" wc -l "$log" >>wc.t
    i=$((i + 1))
  done

  bytes=$(wc -c <"$log")
  tv=$(cut -d' ' -f1 <vornel.t | median); td=$(cut -d' ' -f1 <dd.t | median); tw=$(cut -d' ' -f1 <wc.t | median)
  rv=$(cut -d' ' -f2 <vornel.t | highest); rd=$(cut -d' ' -f2 <dd.t | highest); rw=$(cut -d' ' -f2 <wc.t | highest)
  awk -v b="$bytes" -v s="$size" -v tv="$tv" -v td="$td" -v tw="$tw" -v rv="$rv" -v rd="$rd" -v rw="$rw" 'BEGIN {
    mb = b / 1048576
    printf "| %d MB | vornel | %.3f | %.0f | %.2f | %.2f | %d |\n", s, tv, mb / tv, tv / td, tv / tw, rv
    printf "| %d MB | dd bs=512 | %.3f | %.0f | 1.00 | %.2f | %d |\n", s, td, mb / td, td / tw, rd
    printf "| %d MB | wc -l | %.3f | %.0f | %.2f | 1.00 | %d |\n", s, tw, mb / tw, tw / td, rw
  }'
  echo "$size $tv $td $rv" >>results.t
done

# The targets: at the largest size at most 1.5 times the dd time, and peak
# memory under 4 MB everywhere and flat (growing by at most 256 KB, well
# above run-to-run noise and far below what holding the log would take).
echo
awk '
  { size[NR] = $1; ratio[NR] = $2 / $3; rss[NR] = $4 }
  END {
    n = NR
    verdict = ratio[n] <= 1.5 ? "met" : "MISSED"
    printf "Target: whole run at most 1.5 x dd bs=512 at %d MB: %.2f x, %s\n", size[n], ratio[n], verdict
    low = rss[1]; high = rss[1]; grow = rss[n] - rss[1]
    for (i = 2; i <= n; i++) { if (rss[i] < low) low = rss[i]; if (rss[i] > high) high = rss[i] }
    verdict = high < 4096 && grow <= 256 ? "met" : "MISSED"
    printf "Target: peak RSS under 4096 KB and flat from %d to %d MB: %d to %d KB, %s\n", size[1], size[n], rss[1], rss[n], verdict
  }' results.t
