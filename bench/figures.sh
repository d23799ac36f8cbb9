# Sourced by bench/run.sh and bench/check_daystats.sh.
# figuresShown FIGURES BULLETIN WHO: every "label: value" line of FIGURES
# must appear in the text bulletin with the same value; the differences are
# listed and the benchmark stops.
figuresShown() {
  awk -v who="$3" '
    NR == FNR {
      colon = index($0, ":")
      label[++n] = substr($0, 1, colon)
      want[n] = substr($0, colon + 1) + 0
      next
    }
    {
      for (k = 1; k <= n; k++) {
        if (!(k in got) && (at = index($0, label[k]))) got[k] = substr($0, at + length(label[k])) + 0
      }
    }
    END {
      for (k = 1; k <= n; k++) {
        if (!(k in got)) {
          printf "bench: the bulletin lacks \"%s\", %s counts %d\n", label[k], who, want[k] > "/dev/stderr"
          bad = 1
        } else if (got[k] != want[k]) {
          printf "bench: the bulletin shows \"%s %d\", %s counts %d\n", label[k], got[k], who, want[k] > "/dev/stderr"
          bad = 1
        }
      }
      exit bad
    }' "$1" "$2"
}
