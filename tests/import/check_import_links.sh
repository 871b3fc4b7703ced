#!/bin/sh
# Checks that relcalc-import holds none of the ordering's code: the converter
# writes a table block and needs no derived table ordered.
# Usage: check_import_links.sh RELCALC_IMPORT_BINARY
set -eu
binary=$1
if ! command -v nm >/dev/null 2>&1 || ! symbols=$(nm -C "$binary" 2>/dev/null); then
  echo "skipped: nm cannot read $binary"
  exit 77
fi
if [ -z "$symbols" ]; then
  echo "skipped: $binary has no symbol table"
  exit 77
fi
found=$(printf '%s\n' "$symbols" | grep -E 'exchange_order|simulate_exchanges|search_kernel|write_results' || true)
if [ -n "$found" ]; then
  echo "relcalc-import links ordering code:"
  printf '%s\n' "$found"
  exit 1
fi
