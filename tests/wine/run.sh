#!/usr/bin/env bash
# Runs the Windows tests under wine: the unit tests of every layer and the
# fuzz corpus tests as Windows programs, then the end-to-end tests of the
# POSIX test binary against vornel.exe.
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

# Each vornel.exe is started by the loader of its own architecture, in
# place of the wrapper (tests/wine/vornel.sh execs it): where wine32 and
# wine64 are both installed, plain wine starts a 64-bit program as a child
# process of its own, and the tests watch the process they started.
pe_machine() {
  pe=$(od -An -tu4 -j60 -N4 "$1" | tr -d ' ')
  od -An -tx2 -j$((pe + 4)) -N2 "$1" | tr -d ' '
}
case $(pe_machine "$windows_build/vornel.exe") in
  8664) loader=/usr/lib/wine/wine64 ;;
  014c) loader=/usr/lib/wine/wine ;;
  *) loader= ;;
esac
if [ -n "$loader" ] && [ -x "$loader" ]; then
  export VORNEL_WINE_LOADER=$loader WINELOADER=$loader
fi

# The server and the prefix first, their output to the log: wine's own
# services keep it open, and a test runner reading it would wait for ever.
wineserver -p >>"$log" 2>&1 </dev/null
wineboot -i >>"$log" 2>&1 </dev/null

echo "== Windows unit tests (each layer's test program under wine)"
(cd "$windows_build" && ctest --output-on-failure -V)

echo "== End-to-end tests against vornel.exe under wine"
# Left out, each for a reason of the platform:
# - Console.*: they drive the POSIX binary in a pseudo-terminal; they are not
#   about vornel.exe.
# - Publishing.ASymbolicLinkUnderABulletinNameIsRefused: wine shows a Unix
#   symbolic link as the file it points to, never as a reparse point, so no
#   Windows program can tell it is a link.
# - Publishing.AnInterruptDuringTheScanKeepsYesterdaysBulletins: Windows has
#   no SIGTERM or SIGHUP, and a run it interrupts ends with a status, not by
#   a signal; Publishing.AnInterruptOnWindowsLeavesNothingBehind is its
#   counterpart (wine makes SIGINT a console Ctrl-C).
# - PublishingUnderHiddenNames.*: the POSIX host's way without nameless
#   files; the Windows host has only that way, which Publishing.* covers.
# - RunStops.ClosedStandardDescriptorsAreReopenedOnNull: Windows programs
#   have standard handles, not descriptors 0 to 2, and the test reads the
#   process's /proc/PID/fd.
# - daystats_awk_agrees: it compares the benchmark's awk script with the
#   POSIX binary; it is not about vornel.exe.
excluded='^(Console\.|man_page_lint$'
excluded+='|Publishing\.ASymbolicLinkUnderABulletinNameIsRefused$'
excluded+='|Publishing\.AnInterruptDuringTheScanKeepsYesterdaysBulletins$'
excluded+='|PublishingUnderHiddenNames\.'
excluded+='|RunStops\.ClosedStandardDescriptorsAreReopenedOnNull$'
excluded+='|daystats_awk_agrees$)'
# Under load wine now and then fails to start a program at all (status 1,
# no output, a few milliseconds; vornel itself never exits with 1): a test
# that fails is run once more, and a second failure fails the run.
VORNEL_BINARY="$root/tests/wine/vornel.sh" VORNEL_BINARY_PLATFORM=Windows \
VORNEL_EXE="$windows_build/vornel_for_tests.exe" VORNEL_HOLD_OPEN="$windows_build/vornel_hold_open.exe" \
  ctest --test-dir "$posix_build" --output-on-failure -j "$jobs" -E "$excluded" \
    --repeat until-pass:2
