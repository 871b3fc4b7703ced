#!/bin/sh
# Runs one fuzz target for a bounded time on a corpus kept in the build tree,
# seeded from the end-to-end cases and the examples (and, for fuzz_import,
# the CSV examples).
# Usage: fuzz/run.sh TARGET SECONDS [ARGS...]; further arguments go to
# libFuzzer (for example -jobs=8 -workers=8).
set -eu
root=$(cd "$(dirname "$0")/.." && pwd)
target=$1
seconds=$2
shift 2
corpus=$root/build/fuzz/corpus/$target
mkdir -p "$corpus"
cp "$root"/tests/cases/*.in "$root"/examples/*.txt "$corpus"/
dict=$root/fuzz/relcalc.dict
max_len=8192
case $target in
  fuzz_model) max_len=1024 ;;
  fuzz_import)
    dict=$root/fuzz/import.dict
    cp "$root"/examples/*.csv "$corpus"/
    ;;
esac
cd "$root/build/fuzz"
exec "./fuzz/$target" -max_total_time="$seconds" -max_len="$max_len" \
  -timeout=20 -rss_limit_mb=2048 -print_final_stats=1 \
  -dict="$dict" "$@" "$corpus"
