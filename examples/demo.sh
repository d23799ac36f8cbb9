#!/bin/sh
# Runs vornel on a copy of a bundled example log (SYSOP1.LOG, a Renegade
# 1.25 day, unless another is named) and shows the ANSI bulletin, then on
# the example week (examples/week, as Renegade keeps it in LOGS) with
# --days 7 and shows the history bulletin, then on the example board's
# HISTORY.DAT (examples/year) with --year and shows the year's.
#   examples/demo.sh BINARY [LOG [DIR [N]]]   (DIR: where it works, build/demo;
#   N: only the templates GRAVUN.ANS and GRAVUN.AVT, so the same one is drawn
#   every time)
set -eu
binary=$(cd "$(dirname "$1")" && pwd)/$(basename "$1")
log=${2:-SYSOP1.LOG}
examples=$(cd "$(dirname "$0")" && pwd)
# Under the build directory, so nothing is left outside the checkout; each
# run starts it afresh.
scratch=${3:-$examples/../build/demo}
rm -rf "$scratch"
mkdir -p "$scratch"
scratch=$(cd "$scratch" && pwd)

cp "$examples/$log" "$examples"/ascii.hdr "$examples"/ascii.ftr "$scratch"/
templates=${4:-*}
cp "$examples"/GRAVU$templates.ANS "$examples"/GRAVU$templates.AVT "$scratch"/
cp "$examples"/GRAVH*.ANS "$examples"/GRAVH*.AVT "$scratch"/
cp "$examples"/GRAVY*.ANS "$examples"/GRAVY*.AVT "$examples"/year.hdr "$examples"/year.ftr "$scratch"/
mkdir "$scratch/DATA"
cp "$examples"/year/HISTORY.DAT "$scratch/DATA/"
mkdir "$scratch/LOGS"
cp "$examples"/week/SYSOP*.LOG "$scratch/LOGS/"
cd "$scratch"

# The usual nightly call: yesterday's log, strip Renegade's colour codes,
# and colour the text bulletin's lines with pipe codes 11 and 03.
"$binary" "$log" BULLETIN Y 11 03 </dev/null
# The week after the day's: the newest log and the six Renegade kept before
# it (one of them lost, which the run says on stderr).
"$binary" --days 7 LOGS/SYSOP1.LOG WEEK Y 11 03 </dev/null
# The board's year from Renegade's one record a day since it opened.
"$binary" --year DATA/HISTORY.DAT YEAR 11 03 </dev/null

show() {
  if command -v iconv >/dev/null 2>&1; then
    iconv -f CP437 -t UTF-8 "$1"
  else
    cat "$1"
  fi
  printf '\033[0m\n'
}

# Each bulletin clears the screen itself, so it goes first and the paths after.
show BULLETIN.ANS
if [ -t 0 ] && [ -t 1 ]; then
  printf 'Press Enter for the week (WEEK.ANS) ... '
  read -r _
fi
show WEEK.ANS
if [ -t 0 ] && [ -t 1 ]; then
  printf 'Press Enter for the year (YEAR.ANS) ... '
  read -r _
fi
show YEAR.ANS
echo
echo "Bulletins written to:"
for base in BULLETIN WEEK YEAR; do
  for ext in ASC ANS AVT; do
    echo "  $scratch/$base.$ext"
  done
done
echo

