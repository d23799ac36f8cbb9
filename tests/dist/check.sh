#!/usr/bin/env bash
# Checks what make dist wrote, as a sysop would meet it:
# - the ZIP: every name 8.3 and upper case, the board kit the .deb installs,
#   FILE_ID.DIZ's shape, text files with CR LF, NIGHTLY.BAT the README's,
#   VORNEL.TXT a Windows manual (79 columns, CP437 text, no Unix words),
#   VORNEL.EXE the 32-bit one; make dist without zip stops and says so;
# - nothing in dist/ names the directory it was built in;
# - the .deb: lintian clean, installed with dpkg gives /usr/bin/vornel that
#   runs the demo board, the manual man finds and the kit in
#   /usr/share/vornel; vornel --init writes that kit, whose README's
#   crontab lines, run as cron would, make a night's bulletins; the help
#   and the manual call /usr/bin/vornel; removed leaves nothing;
# - the ZIP unpacked into a fresh wine prefix's C:\RG, with the 32-bit
#   VORNEL.EXE and then the 64-bit one: NIGHTLY.BAT run by cmd from another
#   folder writes the day's three bulletins and the week's three byte for
#   byte as the .deb's binary does on the same inputs; with the newest log
#   missing it ends with a non-zero errorlevel and yesterday's bulletins
#   stay byte for byte.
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

step "ZIP: names, the kit, FILE_ID.DIZ, text files, VORNEL.EXE"
unzip -q "$zip" -d "$scratch/zip"
mkdir -p "$scratch/deb"
dpkg-deb -x "$deb" "$scratch/deb"
kit=$scratch/deb/usr/share/vornel
# The kit of the .deb, upper case, its README for NIGHTLY.BAT, and the
# ZIP's own files.
expected=$( (cd "$kit" && ls | grep -vx README | tr a-z A-Z
             echo FILE_ID.DIZ LICENSE.TXT NIGHTLY.BAT VORNEL.EXE VORNEL.TXT | tr ' ' '\n') |
           LC_ALL=C sort | tr '\n' ' ')
names=$(unzip -Z1 "$zip" | LC_ALL=C sort | tr '\n' ' ')
[ "$names" = "$expected" ] || fail "the ZIP holds $names, not $expected"
for f in GRAVU1.ANS GRAVU1.AVT GRAVH1.ANS GRAVH1.AVT ASCII.HDR ASCII.FTR HIST.HDR HIST.FTR; do
  [ -f "$scratch/zip/$f" ] || fail "the ZIP has no $f"
done
for f in "$kit"/*; do
  [ "$(basename "$f")" = README ] && continue
  cmp -s "$f" "$scratch/zip/$(basename "$f" | tr a-z A-Z)" || fail "the ZIP's $(basename "$f") is not the kit's"
done
cmp -s "$scratch/zip/NIGHTLY.BAT" "$root/examples/kit/NIGHTLY.BAT" || fail "NIGHTLY.BAT is not examples/kit's"
# The PE header's machine: 014c is i386, which 32- and 64-bit Windows run.
pe_machine() {
  pe=$(od -An -tu4 -j60 -N4 "$1" | tr -d ' ')
  od -An -tx2 -j$((pe + 4)) -N2 "$1" | tr -d ' '
}
[ "$(pe_machine "$scratch/zip/VORNEL.EXE")" = 014c ] || fail "VORNEL.EXE is not a 32-bit program"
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
grep -q 'VORNEL.EXE: 32-bit, Windows 7+ (32/64-bit)' "$diz" || fail "FILE_ID.DIZ does not say what runs where"
# The Windows manual: 79 columns, printable CP437 text (ASCII, which every
# code page shows alike), no word of Unix, and what a Windows sysop needs.
txt=$scratch/zip/VORNEL.TXT
LC_ALL=C awk '{ sub(/\r$/, "") } length > 79 { printf "VORNEL.TXT line %d: %d columns\n", NR, length; bad = 1 }
  END { exit bad }' "$txt" || fail "VORNEL.TXT is wider than 79 columns"
LC_ALL=C tr -d '\r\n' <"$txt" | LC_ALL=C grep -q '[^ -~]' && fail "VORNEL.TXT holds bytes other than printable text"
LC_ALL=C grep -inE 'cron|/usr|/bin|SIG(INT|TERM|HUP|KILL|PIPE)|POSIX|Linux|Unix|stdout|stderr|man page|\bman vornel' "$txt" &&
  fail "VORNEL.TXT has the Unix words above"
for word in NIGHTLY.BAT '%~dp0' schtasks ERRORLEVEL --init 'Windows 7'; do
  grep -qF -- "$word" "$txt" || fail "VORNEL.TXT does not speak of $word"
done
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

step "make dist without zip"
# A machine that lacks a tool gets no release at all, and is told which.
tools=$scratch/tools
mkdir -p "$tools"
for tool in sh dirname cmake dpkg-buildpackage dpkg-parsechangelog dh fakeroot gzip tar sed \
            i686-w64-mingw32-g++-posix x86_64-w64-mingw32-g++-posix; do
  ln -s "$(command -v "$tool")" "$tools/$tool"
done
if PATH=$tools sh "$root/packaging/dist.sh" >"$scratch/nozip.out" 2>&1; then
  fail "make dist without zip succeeded"
fi
grep -q '^dist: missing:.* zip ' "$scratch/nozip.out" || { cat "$scratch/nozip.out"; fail "make dist did not name zip"; }
[ -f "$zip" ] || fail "make dist without zip removed the release"

step "dist/: no build paths"
mkdir -p "$scratch/src"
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
grep -qx /usr/share/vornel/GRAVU1.ANS "$scratch/installed" || fail "the .deb has no kit in /usr/share/vornel"
# The crontab lines of the help, the manual and the kit call the program
# where the package put it.
/usr/bin/vornel --help | grep -qF 'cd /bbs && /usr/bin/vornel logs/sysop1.log STATS Y 11 03' ||
  fail "vornel --help does not call /usr/bin/vornel"
zcat /usr/share/man/man1/vornel.1.gz | grep -qF '15 0 * * * cd /bbs && /usr/bin/vornel ' ||
  fail "the manual does not call /usr/bin/vornel"
grep -q /usr/local /usr/share/vornel/README && fail "the kit's README names /usr/local"
# A new board from the kit, and a night as cron runs it: the README's
# lines with the board's folder for /bbs, by sh, from another directory.
board=$scratch/board
/usr/bin/vornel --init "$board" </dev/null >"$scratch/init.out" 2>"$scratch/init.err" ||
  { cat "$scratch/init.err"; fail "vornel --init"; }
[ -s "$scratch/init.out" ] && fail "vornel --init wrote on stdout"
for f in /usr/share/vornel/*; do
  cmp -s "$f" "$board/$(basename "$f")" || fail "vornel --init wrote another $(basename "$f") than /usr/share/vornel's"
  grep -qxF "vornel: wrote $board/$(basename "$f")" "$scratch/init.err" || fail "vornel --init did not say it wrote $(basename "$f")"
done
mkdir -p "$board/logs"
cp "$root/examples/SYSOP1.LOG" "$board/logs/sysop1.log"
cp "$root/examples/week/SYSOP2.LOG" "$board/logs/sysop2.log"
mkdir -p "$board/data"
cp "$root/examples/year/HISTORY.DAT" "$board/data/history.dat"
grep -E '^1[567] 0 \* \* \* ' "$board/README" | cut -d' ' -f6- | sed "s|/bbs|$board|g" >"$scratch/night.sh"
[ "$(wc -l <"$scratch/night.sh")" -eq 3 ] || fail "the kit's README has not its three crontab lines"
(cd / && sh -e "$scratch/night.sh") </dev/null || fail "the kit's crontab lines"
for f in STATS.ASC STATS.ANS STATS.AVT WEEK.ASC WEEK.ANS WEEK.AVT YEAR.ASC YEAR.ANS YEAR.AVT; do
  [ -s "$board/$f" ] || fail "the night from the kit wrote no $f"
done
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
# The Linux binary of the .deb on the board's inputs: what each VORNEL.EXE
# must write byte for byte. One template of each kind, so every run picks
# the same (the ZIP has one GRAVH of each); two days' logs, so the week's
# run finds a day before the newest.
inputs=$scratch/inputs
mkdir -p "$inputs/LOGS"
(cd "$scratch/zip" && cp ASCII.HDR ASCII.FTR HIST.HDR HIST.FTR GRAVU1.ANS GRAVU1.AVT \
   GRAVH1.ANS GRAVH1.AVT "$inputs/")
cp "$root/examples/SYSOP1.LOG" "$root/examples/week/SYSOP2.LOG" "$inputs/LOGS/"
linux=$scratch/linux
cp -r "$inputs" "$linux"
(cd "$linux" && "$scratch/deb/usr/bin/vornel" LOGS/SYSOP1.LOG STATS Y 11 03 </dev/null >vornel.out 2>&1) ||
  { cat "$linux/vornel.out"; fail "the Linux binary's day run on the same inputs"; }
(cd "$linux" && "$scratch/deb/usr/bin/vornel" --days 7 LOGS/SYSOP1.LOG WEEK Y 11 03 </dev/null >week.out 2>&1) ||
  { cat "$linux/week.out"; fail "the Linux binary's week run on the same inputs"; }

# NIGHTLY.BAT as the Task Scheduler runs it: by cmd, from another folder.
nightly() { (cd "$scratch" && wine cmd /c 'C:\RG\NIGHTLY.BAT' </dev/null >>"$scratch/wine.log" 2>&1); }
board=$WINEPREFIX/drive_c/RG
for exe in "$scratch/zip/VORNEL.EXE:32-bit" "$root/build-dist/windows64/vornel.exe:64-bit"; do
  bits=${exe##*:} exe=${exe%:*}
  [ -f "$exe" ] || fail "no $bits vornel.exe at $exe"
  rm -rf "$board"
  mkdir -p "$board/MISC"
  cp -r "$inputs"/. "$board/"
  cp "$scratch/zip/NIGHTLY.BAT" "$board/"
  cp "$exe" "$board/VORNEL.EXE"
  nightly || {
    cat "$board/LOGS/VORNEL.OUT" "$board/LOGS/WEEK.OUT" 2>/dev/null || true
    fail "NIGHTLY.BAT with the $bits VORNEL.EXE under wine"
  }
  for base in STATS:VORNEL WEEK:WEEK; do
    out=${base#*:} base=${base%:*}
    for ext in ASC ANS AVT; do
      [ -f "$board/MISC/$base.$ext" ] ||
        { cat "$board/LOGS/$out.OUT"; fail "NIGHTLY.BAT ($bits) wrote no $base.$ext"; }
      cmp "$board/MISC/$base.$ext" "$linux/$base.$ext" ||
        fail "$base.$ext differs between the $bits VORNEL.EXE and Linux"
    done
  done
  # The next night the newest log is missing (maintenance did not run):
  # the batch file fails, and yesterday's day and week bulletins stay.
  cp -r "$board/MISC" "$scratch/yesterday"
  rm "$board/LOGS/SYSOP1.LOG"
  if nightly; then
    fail "NIGHTLY.BAT ($bits) with the newest log missing ended with errorlevel 0"
  fi
  for f in STATS.ASC STATS.ANS STATS.AVT WEEK.ASC WEEK.ANS WEEK.AVT; do
    cmp "$board/MISC/$f" "$scratch/yesterday/$f" ||
      { cat "$board/LOGS/WEEK.OUT"; fail "$f ($bits) is not yesterday's after a night without the newest log"; }
  done
  rm -rf "$scratch/yesterday"
done
echo "dist checks passed"
