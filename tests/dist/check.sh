#!/usr/bin/env bash
# Checks what make dist wrote, as a sysop would meet it:
# - the ZIP: every name 8.3 and upper case, FILE_ID.DIZ's shape, text files
#   with CR LF, NIGHTLY.BAT the README's;
# - nothing in dist/ names the directory it was built in;
# - the .deb: lintian clean, installed with dpkg gives /usr/bin/vornel that
#   runs the demo board and the manual man finds, removed leaves nothing;
# - the ZIP unpacked into a fresh wine prefix's C:\RG: NIGHTLY.BAT run by
#   cmd writes the day's three bulletins and the week's three byte for byte
#   as the .deb's binary does on the same inputs.
#   tests/dist/check.sh   (after make dist; installing needs root)
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
dist=$root/dist
version=$(sed -n 's/^project(vornel VERSION \([0-9.]*\) .*/\1/p' "$root/CMakeLists.txt")
deb_version=$(cd "$root" && dpkg-parsechangelog -S Version)
deb=$dist/vornel_${deb_version}_$(dpkg --print-architecture).deb
zip=$dist/VORNEL$(echo "$version" | tr -d .).ZIP
tarball=$dist/vornel-$version.tar.gz

scratch=$(mktemp -d "${TMPDIR:-/tmp}/vornel-dist-XXXXXX")
installed=no
cleanup() {
  if [ -n "${WINEPREFIX:-}" ]; then wineserver -k >/dev/null 2>&1 || true; fi
  # A check that failed with the package installed does not leave it so.
  if [ "$installed" = yes ]; then dpkg --purge vornel >/dev/null 2>&1 || true; fi
  rm -rf "$scratch"
}
trap cleanup EXIT
fail() { echo "FAILED: $*" >&2; exit 1; }
step() { echo "== $*"; }

for f in "$deb" "$zip" "$tarball"; do
  [ -f "$f" ] || fail "make dist did not write ${f#"$root"/}"
done

step "ZIP: names, FILE_ID.DIZ, text files"
unzip -q "$zip" -d "$scratch/zip"
expected="ASCII.FTR ASCII.HDR FILE_ID.DIZ GRAVH1.ANS GRAVH1.AVT GRAVU1.ANS GRAVU1.AVT
GRAVU2.ANS GRAVU2.AVT LICENSE.TXT NIGHTLY.BAT VORNEL.EXE VORNEL.TXT"
names=$(unzip -Z1 "$zip" | LC_ALL=C sort | tr '\n' ' ')
[ "$names" = "$(echo $expected) " ] || fail "the ZIP holds $names"
unzip -Z1 "$zip" | LC_ALL=C grep -vxE '[A-Z0-9_]{1,8}(\.[A-Z0-9_]{1,3})?' &&
  fail "names above are not 8.3 upper case"
basename "$zip" | LC_ALL=C grep -qxE '[A-Z0-9_]{1,8}\.ZIP' || fail "$(basename "$zip") is not 8.3"

# Every line of a DOS text file ends in CR LF, and nothing else holds a CR.
crlf_only() {
  LC_ALL=C awk -v f="$1" 'BEGIN { RS = "\n" }
    !/\r$/ || /\r./ { printf "%s: line %d does not end in CR LF\n", f, NR; bad = 1 }
    END { exit bad }' "$1"
  [ "$(tail -c 2 "$1" | od -An -c | tr -d ' ')" = '\r\n' ] || fail "$1 does not end in CR LF"
}
for f in FILE_ID.DIZ VORNEL.TXT NIGHTLY.BAT LICENSE.TXT; do
  crlf_only "$scratch/zip/$f" || fail "$f is not CR LF text"
done
diz=$scratch/zip/FILE_ID.DIZ
lines=$(wc -l <"$diz")
[ "$lines" -le 10 ] || fail "FILE_ID.DIZ has $lines lines, more than 10"
# Plain CP437 text: no control bytes but the line ends, no more than 45
# columns (one byte is one column in CP437).
LC_ALL=C tr -d '\r\n' <"$diz" | LC_ALL=C grep -q '[[:cntrl:]]' && fail "FILE_ID.DIZ holds control bytes"
LC_ALL=C awk '{ sub(/\r$/, "") } length > 45 { printf "FILE_ID.DIZ line %d: %d columns\n", NR, length; bad = 1 }
  END { exit bad }' "$diz" || fail "FILE_ID.DIZ is wider than 45 columns"
grep -q "^VORNEL v$version " "$diz" || fail "FILE_ID.DIZ does not name version $version first"
grep -q 'Win32/64, Linux' "$diz" || fail "FILE_ID.DIZ does not name the platforms"
cmp -s <(tr -d '\r' <"$scratch/zip/LICENSE.TXT") "$root/LICENSE" || fail "LICENSE.TXT is not LICENSE"
# The README (or the docs it points to) shows NIGHTLY.BAT as it is shipped.
bat=$(tr -d '\r' <"$scratch/zip/NIGHTLY.BAT" | sed 's/^/    /')
found=no
for doc in "$root"/README.md "$root"/doc/*.md; do
  if [ -f "$doc" ] && [[ "$(<"$doc")" == *"$bat"* ]]; then found=yes; fi
done
[ "$found" = yes ] || fail "NIGHTLY.BAT is not the batch file the README shows"

for f in "$deb" "$zip" "$tarball"; do
  grep -qF "$(basename "$f")" "$root/README.md" || fail "the README does not name $(basename "$f")"
done

step "dist/: no build paths"
mkdir -p "$scratch/deb" "$scratch/src"
dpkg-deb -x "$deb" "$scratch/deb"
tar -xzf "$tarball" -C "$scratch/src"
if grep -rlaF -- "$root" "$scratch/deb" "$scratch/zip" "$scratch/src" "$dist"; then
  fail "the files above name $root"
fi

step "lintian"
lintian --fail-on error,warning --pedantic "$deb" || fail "lintian reports errors or warnings"

step "the .deb installed and removed"
if [ "$(id -u)" -ne 0 ]; then
  fail "installing the .deb needs root"
fi
# One machine, one package database: checks run at once take turns here
# (and a failed one purges what it installed before the next goes on).
mkdir -p /run/lock
exec 9>/run/lock/vornel-dist-check.lock
flock 9
dpkg-query -W -f='${Status}' vornel 2>/dev/null | grep -q 'installed' &&
  fail "vornel is installed already; remove it first"
installed=yes
dpkg -i "$deb"
dpkg-query -W -f='${Status}\n' vornel | grep -qx 'install ok installed' || fail "dpkg did not install vornel"
dpkg -L vornel >"$scratch/installed"
[ "$(/usr/bin/vornel --version)" = "vornel $version" ] || fail "/usr/bin/vornel --version"
sh "$root/examples/demo.sh" /usr/bin/vornel SYSOP1.LOG "$scratch/demo" >/dev/null ||
  fail "the demo board with /usr/bin/vornel"
for ext in ASC ANS AVT; do
  [ -s "$scratch/demo/BULLETIN.$ext" ] || fail "the demo wrote no BULLETIN.$ext"
done
[ "$(man -w vornel)" = /usr/share/man/man1/vornel.1.gz ] || fail "man -w vornel gives $(man -w vornel)"
dpkg --purge vornel
installed=no
dpkg-query -W -f='${Status}\n' vornel 2>/dev/null | grep -q 'installed' && fail "vornel is still installed"
# Of what the package held, only directories other packages share are left.
while read -r path; do
  [ "$path" = /. ] && continue
  if [ -d "$path" ]; then
    [ -n "$(dpkg -S "$path" 2>/dev/null)" ] || fail "$path is left behind"
  elif [ -e "$path" ] || [ -L "$path" ]; then
    fail "$path is left behind"
  fi
done <"$scratch/installed"
exec 9>&-

step "the ZIP in C:\\RG under wine"
export HOME="$scratch/home" WINEPREFIX="$scratch/prefix" TMPDIR="$scratch/tmp"
export WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml=;winemenubuilder.exe=d"
mkdir -p "$HOME" "$WINEPREFIX" "$TMPDIR"
wineserver -p >"$scratch/wine.log" 2>&1 </dev/null
wineboot -i >>"$scratch/wine.log" 2>&1 </dev/null
board=$WINEPREFIX/drive_c/RG
unzip -q "$zip" -d "$board"
# One template of each kind, so both runs pick the same (the ZIP has one
# GRAVH of each). Two days' logs: the week's run finds a day before the newest.
rm "$board"/GRAVU2.ANS "$board"/GRAVU2.AVT
mkdir -p "$board/LOGS" "$board/MISC"
cp "$root/examples/SYSOP1.LOG" "$board/LOGS/"
cp "$root/examples/week/SYSOP2.LOG" "$board/LOGS/"
(cd "$board" && wine cmd /c 'C:\RG\NIGHTLY.BAT' </dev/null >>"$scratch/wine.log" 2>&1) || {
  cat "$board/LOGS/VORNEL.OUT" "$board/LOGS/WEEK.OUT" 2>/dev/null || true
  fail "NIGHTLY.BAT under wine"
}

# The same inputs for the Linux binary of the .deb.
linux=$scratch/linux
mkdir -p "$linux"
cp "$board"/ASCII.HDR "$board"/ASCII.FTR "$board"/GRAVU1.ANS "$board"/GRAVU1.AVT \
   "$board"/GRAVH1.ANS "$board"/GRAVH1.AVT "$board"/LOGS/SYSOP1.LOG "$board"/LOGS/SYSOP2.LOG \
   "$linux/"
(cd "$linux" && "$scratch/deb/usr/bin/vornel" SYSOP1.LOG STATS Y 11 03 </dev/null >vornel.out 2>&1) ||
  { cat "$linux/vornel.out"; fail "the Linux binary's day run on the same inputs"; }
(cd "$linux" && "$scratch/deb/usr/bin/vornel" --days 7 SYSOP1.LOG WEEK Y 11 03 </dev/null >week.out 2>&1) ||
  { cat "$linux/week.out"; fail "the Linux binary's week run on the same inputs"; }
for base in STATS:VORNEL WEEK:WEEK; do
  out=${base#*:} base=${base%:*}
  for ext in ASC ANS AVT; do
    [ -f "$board/MISC/$base.$ext" ] || { cat "$board/LOGS/$out.OUT"; fail "NIGHTLY.BAT wrote no $base.$ext"; }
    cmp "$board/MISC/$base.$ext" "$linux/$base.$ext" || fail "$base.$ext differs between Windows and Linux"
  done
done
echo "dist checks passed"
