#!/bin/sh
# The benchmark's awk script reckons as the program does: on every Renegade
# fixture (tests/fixtures/*.log), with the caret filter ("Y", carets=1) and
# without, the figures the script prints must be those the text bulletin
# shows. A run the program stops (a coloured log read without "Y") has no
# bulletin to compare; each fixture needs one that completes. Skipped (77)
# without awk.
#   sh bench/check_daystats.sh VORNEL_BINARY
set -eu
vornel=$(cd "$(dirname "$1")" && pwd)/$(basename "$1")
root=$(cd "$(dirname "$0")/.." && pwd)
awk=${AWK:-awk}
command -v "$awk" >/dev/null 2>&1 || { echo "no $awk: skipped"; exit 77; }
. "$root/bench/figures.sh"

scratch=$(mktemp -d "${TMPDIR:-/tmp}/vornel-daystats.XXXXXX")
trap 'rm -rf "$scratch"' EXIT
cp "$root"/examples/GRAVU*.ANS "$root"/examples/GRAVU*.AVT "$root"/examples/ascii.hdr \
  "$root"/examples/ascii.ftr "$scratch"/
cd "$scratch"

failed=0
for log in "$root"/tests/fixtures/*.log; do
  name=$(basename "$log")
  compared=0
  for carets in 1 0; do
    if [ "$carets" = 1 ]; then switch=Y; else switch=N; fi
    cp "$log" DAY.LOG
    rm -f OUT.ASC
    "$vornel" DAY.LOG OUT "$switch" </dev/null >/dev/null 2>&1 || continue
    "$awk" -v carets="$carets" -f "$root/bench/daystats.awk" DAY.LOG >awk.fig
    figuresShown awk.fig OUT.ASC "the awk script on $name with $switch" || failed=1
    compared=$((compared + 1))
  done
  if [ "$compared" -eq 0 ]; then
    echo "daystats: vornel completed no run on $name" >&2
    failed=1
  fi
done
exit "$failed"
