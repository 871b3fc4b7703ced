#!/bin/sh
# Runs relcalc on one case's input and compares its output byte for byte
# with the expected output. Usage: run_case.sh RELCALC CASE.in CASE.out
set -u
actual=$(mktemp) || exit 1
trap 'rm -f "$actual"' EXIT
"$1" "$2" "$actual" || { echo "relcalc exited with $?"; exit 1; }
cmp -s "$3" "$actual" && exit 0
echo "output differs from $3:"
diff "$3" "$actual" | head -n 40
exit 1
