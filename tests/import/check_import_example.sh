#!/bin/sh
# Checks that an example's input ends with the block relcalc-import writes
# for its CSV: NAME.txt is its rule lines followed by the output of
# `relcalc-import NAME.csv`, byte for byte, and the conversion succeeds.
# Usage: check_import_example.sh RELCALC_IMPORT NAME.csv NAME.txt
set -u
import=$1 csv=$2 txt=$3
dir=$(mktemp -d) || exit 1
trap 'rm -rf "$dir"' EXIT
(cd "$(dirname "$csv")" && "$import" "$(basename "$csv")") >"$dir/block" 2>"$dir/err" ||
  { echo "relcalc-import $csv failed: $(cat "$dir/err")"; exit 1; }
# The rule section: the lines before the first one shorter than two bytes.
rules=$(awk 'length < 2 { print NR - 1; found = 1; exit } END { if (!found) print NR }' "$txt")
tail -n +"$((rules + 1))" "$txt" >"$dir/tail"
cmp -s "$dir/block" "$dir/tail" && exit 0
echo "$txt does not end with the block of $csv (expected, actual):"
diff "$dir/block" "$dir/tail" | head -n 20
exit 1
