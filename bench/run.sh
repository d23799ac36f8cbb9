#!/bin/sh
# The benchmark behind `make bench`: times the whole program on generated
# logs of 10 MB, 100 MB and 1 GB (1 MB = 2^20 bytes), each once with colour
# codes and run with "Y" and once stripped of them and run without, against
# three references on the same file, with the page cache warm:
#
#   wc -l                  reading the file and finding its line ends
#   awk -f daystats.awk    the same counts and minute sums from a script
#   dd bs=512              512-byte reads with no work at all
#
#   sh bench/run.sh BUILD_DIR
#
#   SIZES="10 100 1024"    sizes in MB; 1024 is left out by default when the
#                          scratch folder has no room for it
#   RUNS=7                 runs of each command below 1 GB, RUNS_LARGE=3 from 1 GB
#   AWK=mawk               the awk timed (mawk when installed, else awk)
#   PATHS="AVX2=DIR/vornel SSE2=DIR/vornel portable=DIR/vornel"
#                          other builds of the program timed in the same
#                          rounds, each with a row of its own (make bench
#                          passes the AVX2-only, the SSE2-only and the portable scan)
#
# Before anything is timed, the text bulletin of a run must show the figures
# the generator counted and those the awk script computed, so that neither
# a run stopped early nor a script counting less is ever timed.
#
# Each command runs its runs interleaved, in a scratch folder holding a copy
# of the example templates and frame files, one log at a time; the table
# shows the median wall times and the highest peak resident memory of the
# program's runs.
set -eu

build=$(cd "${1:-build}" && pwd)
root=$(cd "$(dirname "$0")/.." && pwd)
examples=${EXAMPLES:-$root/examples}
runs=${RUNS:-7}
runsLarge=${RUNS_LARGE:-3}
measure=$build/vornel_measure
script=$root/bench/daystats.awk
if [ -n "${AWK:-}" ]; then
  timedAwk=$AWK
elif command -v mawk >/dev/null 2>&1; then
  timedAwk=mawk
else
  timedAwk=awk
fi

scratch=$(mktemp -d "${TMPDIR:-/tmp}/vornel-bench.XXXXXX")
trap 'rm -rf "$scratch"' EXIT
trap 'exit 130' INT TERM
cp "$examples"/GRAVU*.ANS "$examples"/GRAVU*.AVT "$examples"/ascii.hdr "$examples"/ascii.ftr "$scratch"/
cd "$scratch"

# One log at a time lies in the scratch folder, with a little room for the
# bulletins and the timings.
freeMb=$(df -Pk . | awk 'NR == 2 { print int($4 / 1024) }')
if [ -n "${SIZES:-}" ]; then
  sizes=$SIZES
elif [ "$freeMb" -ge $((1024 + 64)) ]; then
  sizes="10 100 1024"
else
  sizes="10 100"
  echo "bench: only $freeMb MB free under ${TMPDIR:-/tmp}, leaving out the 1 GB logs" >&2
fi
for size in $sizes; do
  if [ "$freeMb" -lt $((size + 64)) ]; then
    echo "bench: a $size MB log does not fit in the $freeMb MB free under ${TMPDIR:-/tmp}" >&2
    exit 1
  fi
done

median() { sort -n | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'; }
highest() { sort -n | tail -n 1; }
column() { cut -d' ' -f"$1" <"$2"; }

# The first line the awk in use gives about itself.
awkVersion=$("$timedAwk" -W version 2>/dev/null | head -n 1 || true)
[ -n "$awkVersion" ] || awkVersion=$("$timedAwk" --version 2>/dev/null | head -n 1 || true)

. "$root/bench/figures.sh"

# bench KIND SIZE: generates the log, checks the figures, times the four
# commands and prints one row of the table.
bench() {
  kind=$1 size=$2
  if [ "$kind" = colour ]; then
    plain="" switch=Y carets=1 title="colour codes, Y"
  else
    plain=--plain switch=N carets=0 title="stripped"
  fi
  n=$runs
  [ "$size" -lt 1024 ] || n=$runsLarge
  log=B${size}M.LOG

  "$build"/vornel_loggen $plain "${size}M" "$log" >generated.fig
  cat "$log" >/dev/null  # the page cache, as on a second night
  "$build"/vornel "$log" OUT "$switch" 11 03 </dev/null >/dev/null
  # Every other build must write the very same text bulletin.
  for path in ${PATHS:-}; do
    "${path#*=}" "$log" OTHER "$switch" 11 03 </dev/null >/dev/null
    if ! cmp -s OUT.ASC OTHER.ASC; then
      echo "bench: the ${path%%=*} scan writes another text bulletin for the $size MB log ($title); nothing timed" >&2
      exit 1
    fi
  done
  "$timedAwk" -v carets="$carets" -f "$script" "$log" >awk.fig
  if ! figuresShown generated.fig OUT.ASC "the generator" || ! figuresShown awk.fig OUT.ASC "the awk script"; then
    echo "bench: the figures of the $size MB log ($title) differ; nothing timed" >&2
    exit 1
  fi

  : >vornel.t; : >wc.t; : >awk.t; : >dd.t
  for path in ${PATHS:-}; do : >"path-${path%%=*}.t"; done
  i=0
  while [ "$i" -lt "$n" ]; do
    "$measure" "$build"/vornel "$log" OUT "$switch" 11 03 >>vornel.t
    for path in ${PATHS:-}; do
      "$measure" "${path#*=}" "$log" OTHER "$switch" 11 03 >>"path-${path%%=*}.t"
    done
    "$measure" wc -l "$log" >>wc.t
    "$measure" "$timedAwk" -v carets="$carets" -f "$script" "$log" >>awk.t
    "$measure" dd if="$log" of=/dev/null bs=512 >>dd.t
    i=$((i + 1))
  done

  bytes=$(wc -c <"$log")
  rm -f "$log"
  tv=$(column 1 vornel.t | median); tw=$(column 1 wc.t | median)
  ta=$(column 1 awk.t | median); td=$(column 1 dd.t | median)
  rv=$(column 2 vornel.t | highest)
  awk -v t="$title" -v s="$size" -v n="$n" -v b="$bytes" -v tv="$tv" -v tw="$tw" -v ta="$ta" -v td="$td" -v rv="$rv" 'BEGIN {
    size = s % 1024 == 0 ? s / 1024 " GB" : s " MB"
    printf "| %s | %s | %d | %.3f | %.0f | %.3f | %.3f | %.3f | %.2f | %.2f | %.2f | %d |\n",
      t, size, n, tv, b / 1048576 / tv, tw, ta, td, tv / tw, ta / tv, tv / td, rv
  }'
  echo "$kind $size $tv $tw $ta $td $rv" >>results.t
  for path in ${PATHS:-}; do
    name=${path%%=*}
    tp=$(column 1 "path-$name.t" | median); rp=$(column 2 "path-$name.t" | highest)
    awk -v t="$title, $name scan" -v s="$size" -v n="$n" -v b="$bytes" -v tv="$tp" -v tw="$tw" -v ta="$ta" -v td="$td" -v rv="$rp" 'BEGIN {
      size = s % 1024 == 0 ? s / 1024 " GB" : s " MB"
      printf "| %s | %s | %d | %.3f | %.0f | %.3f | %.3f | %.3f | %.2f | %.2f | %.2f | %d |\n",
        t, size, n, tv, b / 1048576 / tv, tw, ta, td, tv / tw, ta / tv, tv / td, rv
    }'
    echo "$kind-$name $size $tp $tw $ta $td $rp" >>paths.t
  done
}

cpu=$(sed -n 's/^model name[[:space:]]*: //p' /proc/cpuinfo 2>/dev/null | head -n 1)
echo "Machine: $(nproc) CPUs, ${cpu:-unknown CPU}"
echo "awk: $timedAwk (${awkVersion:-version unknown})"
echo "Median of the runs of each command, page cache warm; vornel run as: vornel LOG OUT Y 11 03"
echo "(colour codes) or vornel LOG OUT N 11 03 (stripped)"
echo
echo "| Log | Size | Runs | vornel s | MB/s | wc -l s | awk s | dd bs=512 s | vornel / wc -l | awk / vornel | vornel / dd | Peak RSS KB |"
echo "|---|---|---:|---:|---:|---:|---:|---:|---:|---:|---:|---:|"
: >results.t
: >paths.t
for kind in colour stripped; do
  for size in $sizes; do bench "$kind" "$size"; done
done

# The targets, for each log: at 100 MB (the largest size when 100 is not
# measured) at most 3 times the wc -l time and at least 10 times faster
# than the awk script; the time per MB of the largest size within 1.25 times
# that of the next smaller one; peak memory under 4 MB everywhere and flat
# (growing by at most 256 KB, well above run-to-run noise and far below
# what holding the log would take). With colour codes, also at most 1.5
# times the dd bs=512 time at the largest size.
echo
awk '
  function verdict(ok) { return ok ? "met" : "MISSED" }
  function sizeText(s) { return s % 1024 == 0 ? s / 1024 " GB" : s " MB" }
  {
    k = $1; m = ++count[k]
    size[k, m] = $2; tv[k, m] = $3; tw[k, m] = $4; ta[k, m] = $5; td[k, m] = $6; rss[k, m] = $7
  }
  END {
    split("colour stripped", kinds, " ")
    title["colour"] = "colour codes"; title["stripped"] = "stripped"
    for (j = 1; j <= 2; j++) {
      k = kinds[j]; n = count[k]
      if (n == 0) continue
      at = n
      for (m = 1; m <= n; m++) if (size[k, m] == 100) at = m
      r = tv[k, at] / tw[k, at]
      printf "Target (%s): whole run at most 3 x wc -l at %s: %.2f x, %s\n", title[k], sizeText(size[k, at]), r, verdict(r <= 3)
      r = ta[k, at] / tv[k, at]
      printf "Target (%s): at least 10 x faster than the awk script at %s: %.2f x, %s\n", title[k], sizeText(size[k, at]), r, verdict(r >= 10)
      if (n > 1) {
        r = (tv[k, n] / size[k, n]) / (tv[k, n - 1] / size[k, n - 1])
        printf "Target (%s): time linear, per MB at %s at most 1.25 x that at %s: %.2f x, %s\n", title[k], sizeText(size[k, n]), sizeText(size[k, n - 1]), r, verdict(r <= 1.25)
      }
      low = rss[k, 1]; high = rss[k, 1]
      for (m = 2; m <= n; m++) { if (rss[k, m] < low) low = rss[k, m]; if (rss[k, m] > high) high = rss[k, m] }
      printf "Target (%s): peak RSS under 4096 KB and flat from %s to %s: %d to %d KB, %s\n", title[k], sizeText(size[k, 1]), sizeText(size[k, n]), low, high, verdict(high < 4096 && high - low <= 256)
      if (k == "colour") {
        r = tv[k, n] / td[k, n]
        printf "Target (%s): at most 1.5 x dd bs=512 at %s: %.2f x, %s\n", title[k], sizeText(size[k, n]), r, verdict(r <= 1.5)
      }
    }
  }' results.t
# The other scan paths against their own targets at 100 MB, for processors
# without AVX-512, without AVX2 and without SSE2: at most 2.5, 3.5 and 6
# times wc -l.
awk '
  BEGIN { limit["AVX2"] = 2.5; limit["SSE2"] = 3.5; limit["portable"] = 6 }
  { if ($2 == 100 || !(($1) in r)) r[$1] = $3 / $4; if (!(($1) in order)) order[$1] = ++n; name[order[$1]] = $1 }
  END {
    for (i = 1; i <= n; i++) {
      k = name[i]; split(k, part, "-")
      at = part[2] in limit ? limit[part[2]] : 3
      printf "Target (%s, %s scan): whole run at most %s x wc -l at 100 MB: %.2f x, %s\n", part[1] == "colour" ? "colour codes" : "stripped", part[2], at, r[k], r[k] <= at ? "met" : "MISSED"
    }
  }' paths.t
