#!/bin/sh
# Runs each fuzz target for a while from its seed corpus.
#   fuzz/run.sh BUILD_DIR SECONDS [TARGET...]
# Without a TARGET, every target of the build (BUILD_DIR/fuzz/targets,
# written from the list in fuzz/CMakeLists.txt).
# New inputs go to BUILD_DIR/corpus/<target> (the seeds in fuzz/corpus stay
# as they are); a crash, leak or slow input is written to
# BUILD_DIR/artifacts/ and stops the run with a non-zero status.
set -eu
build=$1
seconds=$2
shift 2
[ "$#" -gt 0 ] || set -- $(cat "$build/fuzz/targets")
here=$(cd "$(dirname "$0")" && pwd)
mkdir -p "$build/artifacts"
for target in "$@"; do
  mkdir -p "$build/corpus/$target"
  dict=""
  [ -f "$here/$target.dict" ] && dict="-dict=$here/$target.dict"
  echo "== fuzz_$target for ${seconds}s"
  # An input that takes more than a second counts as a finding.
  "$build/fuzz/fuzz_$target" -max_total_time="$seconds" -timeout="${FUZZ_TIMEOUT:-1}" \
    -print_final_stats=1 -artifact_prefix="$build/artifacts/$target-" $dict \
    "$build/corpus/$target" "$here/corpus/$target"
done
