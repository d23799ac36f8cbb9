#!/bin/sh
# vornel.exe under wine, for the end-to-end tests: the same arguments,
# standard handles and exit status. tests/wine/run.sh sets VORNEL_EXE and
# the wine environment.
exec wine "${VORNEL_EXE:?VORNEL_EXE names vornel.exe}" "$@"
