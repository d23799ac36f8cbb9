#!/usr/bin/env bash
# Runs the Windows tests under wine: the unit tests as a Windows program,
# then the end-to-end tests of the POSIX test binary against vornel.exe.
#   tests/wine/run.sh POSIX_BUILD WINDOWS_BUILD [JOBS]
# Each run gets its own wine prefix, home and temporary directory, all
# removed at the end with the wine server.
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
posix_build=$(cd "$1" && pwd)
windows_build=$(cd "$2" && pwd)
jobs=${3:-2}

scratch=$(mktemp -d "${TMPDIR:-/tmp}/vornel-wine-XXXXXX")
log="$windows_build/wine.log"
: >"$log"
cleanup() {
  wineserver -k >>"$log" 2>&1 || true
  rm -rf "$scratch"
}
trap cleanup EXIT

# One TMPDIR for every wine call, so all of them find the same server.
export TMPDIR="$scratch/tmp" HOME="$scratch/home" WINEPREFIX="$scratch/prefix"
export WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml=;winemenubuilder.exe=d"
mkdir -p "$TMPDIR" "$HOME" "$WINEPREFIX"

# The server and the prefix first, their output to the log: wine's own
# services keep it open, and a test runner reading it would wait for ever.
wineserver -p >>"$log" 2>&1 </dev/null
wineboot -i >>"$log" 2>&1 </dev/null

echo "== Windows unit tests (vornel_tests.exe under wine)"
(cd "$windows_build" && ctest --output-on-failure -V)

echo "== End-to-end tests against vornel.exe under wine"
# The console tests drive the POSIX binary in a pseudo-terminal; they are
# not about vornel.exe.
VORNEL_BINARY="$root/tests/wine/vornel.sh" VORNEL_BINARY_PLATFORM=Windows \
VORNEL_EXE="$windows_build/vornel.exe" \
  ctest --test-dir "$posix_build" --output-on-failure -j "$jobs" -E '^(Console\.|man_page_lint$)'
