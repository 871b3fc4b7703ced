#!/bin/sh
# Builds relcalc in Release with the benchmarks and prints the benchmark table.
# Usage: bench/run.sh [MODEL_CAP_SECONDS [WORKLOAD]]   (default 60; with
# WORKLOAD, only the workloads whose name holds it)
set -eu
root=$(cd "$(dirname "$0")/.." && pwd)
cmake --preset bench -S "$root" >/dev/null
cmake --build --preset bench >/dev/null
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
"$root/build/bench/bench/bench_table" "$root/build/bench/relcalc" \
  "$root/build/bench/bench/run_model" "$work" "${1:-60}" ${2+"$2"}
