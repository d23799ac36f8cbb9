#!/bin/sh
# How time and memory grow with the input: a log up to 1 GB, a template up
# to 10 MB full of placeholders, and up to 10,000 templates of each kind in
# one directory. Every input is generated in a scratch folder and removed
# afterwards; nothing large is stored. Not part of `make test`.
#
#   sh bench/sizes.sh BUILD_DIR     (needs `make build` first, and about
#                                    1.1 GB free under ${TMPDIR:-/tmp})
#
# Each table shows, per size, the median wall seconds of RUNS runs (default
# 3), the rate, and the highest peak resident memory of the program alone. Time should grow in proportion to
# the size (the "per unit" column stays level) and memory not at all for
# the log, and by the input's own size at most for the template list.
set -eu

build=$(cd "${1:-build}" && pwd)
root=$(cd "$(dirname "$0")/.." && pwd)
measure=$build/vornel_measure
vornel=$build/vornel
runs=${RUNS:-3}

scratch=$(mktemp -d "${TMPDIR:-/tmp}/vornel-sizes.XXXXXX")
trap 'rm -rf "$scratch"' EXIT
trap 'exit 130' INT TERM
cd "$scratch"

board() {
  rm -rf board && mkdir board
  cp "$root"/examples/ascii.hdr "$root"/examples/ascii.ftr "$root"/examples/SYSOP1.LOG board/
  printf 'a' >board/GRAVU1.ANS
  printf 'v' >board/GRAVU1.AVT
}

# run LABEL UNITS UNITNAME ARGS...: RUNS measured runs in board/, one table
# row with the median time and the highest peak memory.
run() {
  label=$1 units=$2 unit=$3
  shift 3
  : >runs.t
  i=0
  while [ "$i" -lt "$runs" ]; do
    (cd board && "$measure" "$vornel" "$@") >>runs.t || {
      echo "sizes: the run on $label did not complete" >&2
      exit 1
    }
    i=$((i + 1))
  done
  t=$(cut -d' ' -f1 <runs.t | sort -n | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }')
  r=$(cut -d' ' -f2 <runs.t | sort -n | tail -n 1)
  awk -v l="$label" -v n="$units" -v u="$unit" -v t="$t" -v r="$r" 'BEGIN {
    printf "| %s | %.3f | %.1f %s/s | %.3f ms | %d |\n", l, t, n / t, u, t / n * 1e3, r
  }'
}

echo "Machine: $(nproc) CPUs, $(sed -n 's/^model name[[:space:]]*: //p' /proc/cpuinfo | head -n 1)"
echo

echo "Log size (synthetic Renegade 1.25 day, caret filter on)"
echo
echo "| Log | Seconds | Rate | Per MB | Peak RSS KB |"
echo "|---|---:|---:|---:|---:|"
for mb in 128 256 512 1024; do
  board
  "$build"/vornel_loggen "${mb}M" board/DAY.LOG >/dev/null
  cat board/DAY.LOG >/dev/null  # the page cache, as on a second night
  run "$mb MB" "$mb" MB DAY.LOG OUT Y 11 03
  rm -f board/DAY.LOG
done
echo

echo "Template size (every 3 bytes a placeholder, all 23 codes in turn)"
echo
echo "| Template | Seconds | Rate | Per MB | Peak RSS KB |"
echo "|---|---:|---:|---:|---:|"
line='@TM@DK@UK@UN@LD@VC@VN@VE@MW@MD@TE@CE@CA@RU@QD@DC@DO@DN@PM@NU@NC@PA@PP\r\n'
for kb in 1280 2560 5120 10240; do
  board
  # 71 bytes a line, repeated to the size.
  awk -v n=$((kb * 1024 / 71)) -v l="$line" 'BEGIN { for (i = 0; i < n; i++) printf l }' \
    >board/GRAVU1.ANS
  mb=$(awk -v k="$kb" 'BEGIN { printf "%g", k / 1024 }')
  run "$mb MB" "$mb" MB SYSOP1.LOG OUT Y 11 03
done
echo

echo "Templates in the directory (as many GRAVUxxx.ANS as GRAVUxxx.AVT)"
echo
echo "| Templates of each kind | Seconds | Rate | Per template | Peak RSS KB |"
echo "|---|---:|---:|---:|---:|"
for count in 1250 2500 5000 10000; do
  board
  (cd board && awk -v n="$count" 'BEGIN {
    d = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ"
    for (i = 0; i < n; i++) {
      name = "GRAVU" substr(d, int(i / 1296) % 36 + 1, 1) substr(d, int(i / 36) % 36 + 1, 1) substr(d, i % 36 + 1, 1)
      printf "@LD %d\r\n", i > (name ".ANS"); close(name ".ANS")
      printf "@DO %d\r\n", i > (name ".AVT"); close(name ".AVT")
    }
  }')
  run "$count" "$count" templates SYSOP1.LOG OUT Y 11 03
done
