#!/bin/sh
# Lints a man page with every checker present: any message from mandoc -Tlint
# or any warning from groff fails. Exits 77 (skipped) when neither is there.
set -u
page=$1
checked=0
failed=0

if command -v mandoc >/dev/null 2>&1; then
  checked=1
  out=$(mandoc -Tlint "$page" 2>&1)
  if [ -n "$out" ]; then
    printf 'mandoc -Tlint:\n%s\n' "$out"
    failed=1
  fi
fi
if command -v groff >/dev/null 2>&1; then
  checked=1
  out=$(groff -ww -z -mandoc "$page" 2>&1)
  if [ -n "$out" ]; then
    printf 'groff -ww:\n%s\n' "$out"
    failed=1
  fi
fi

if [ "$checked" -eq 0 ]; then
  echo "neither mandoc nor groff is installed: $page not linted"
  exit 77
fi
[ "$failed" -eq 0 ] && echo "$page lints clean"
exit "$failed"
