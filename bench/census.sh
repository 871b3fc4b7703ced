#!/bin/sh
# Builds the benchmarks and prints the search census of bench_table's shapes
# at 10^5 and 10^6 rows (and the package list at its own 317,770), one line per
# derived table (ordering_census.cpp), then the bare chunk test's time per
# position in 2 to 4 dimensions. Usage: bench/census.sh [JOBS [SIZES]]
# (JOBS tables at once, default 1; SIZES default "100000 1000000").
set -eu
root=$(cd "$(dirname "$0")/.." && pwd)
cmake --preset bench -S "$root" >/dev/null
cmake --build --preset bench >/dev/null
bin="$root/build/bench/bench"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
jobs=${1:-1}
sizes=${2:-"100000 1000000"}
"$bin/ordering_census" --header
# Each shape: its label, then the bench_table workload that makes it.
n=0
for size in $sizes 317770; do
  while IFS='|' read -r label workload; do
    case "$size:$label" in
      317770:package*) ;;
      317770:*) continue ;;
    esac
    n=$((n + 1))
    "$bin/bench_table" --input "$workload" "$size" "$work/$n.txt"
    ( "$bin/ordering_census" "$work/$n.txt" "$label" > "$work/$n.out"; rm -f "$work/$n.txt" ) &
    [ $((n % jobs)) -ne 0 ] || wait
  done <<'SHAPES'
random two columns, o(X,Y)<-t(X,Y)|order 2 columns, random$
self-join gp(X,Y,Z)<-par(X,Z),par(Z,Y)|self-join gp
three-way join with W>50|three-way join
filter old(N)<-person(N,A),A>40|filter old
one column, random|order 1 column, random
package list, 4 columns|package dependencies
SHAPES
done
wait
for i in $(seq 1 $n); do cat "$work/$i.out"; done
for dims in 2 3 4; do
  for size in $sizes; do "$bin/ordering_census" --scan "$dims" "$size"; done
done
