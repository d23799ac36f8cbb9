#!/bin/sh
# Runs vornel on a copy of a bundled example log (SYSOP1.LOG, a Renegade
# 1.25 day, unless another is named) and shows the ANSI bulletin.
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
cd "$scratch"

# The usual nightly call: yesterday's log, strip Renegade's colour codes,
# and colour the text bulletin's lines with pipe codes 11 and 03.
"$binary" "$log" BULLETIN Y 11 03 </dev/null

# The bulletin clears the screen itself, so it goes first and the paths after.
if command -v iconv >/dev/null 2>&1; then
  iconv -f CP437 -t UTF-8 BULLETIN.ANS
else
  cat BULLETIN.ANS
fi
printf '\033[0m\n'
echo
echo "Bulletins written to:"
for ext in ASC ANS AVT; do
  echo "  $scratch/BULLETIN.$ext"
done
echo

