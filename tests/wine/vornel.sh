#!/bin/sh
# vornel.exe under wine, for the end-to-end tests: the same arguments,
# standard handles and exit status. tests/wine/run.sh sets VORNEL_EXE and
# the wine environment. Each argument's bytes are CP437, as a batch file on
# a Western console holds them, and reach wine as the Unicode characters
# they stand for, through a UTF-8 locale.
export LC_ALL=C.UTF-8
for arg do
  shift
  # The X keeps a closing line end through the command substitution.
  converted=$(printf '%sX' "$arg" | iconv -f CP437 -t UTF-8)
  set -- "$@" "${converted%X}"
done
exec "${VORNEL_WINE_LOADER:-wine}" "${VORNEL_EXE:?VORNEL_EXE names vornel.exe}" "$@"
