#!/bin/sh
# Runs the Neovim test of relcalc-lsp (neovim_test.lua) on every gallery
# input, test case and guide example; skipped, with exit status 77, where
# Neovim is not installed.
# Usage: neovim_test.sh RELCALC_LSP RELCALC SOURCE_DIR
set -u
if ! command -v nvim >/dev/null 2>&1; then
  echo "SKIPPED: nvim is not installed"
  exit 77
fi
work=$(mktemp -d) || exit 1
trap 'rm -rf "$work"' EXIT
source_dir=$3
inputs=$work/inputs
: >"$inputs"
for f in "$source_dir"/examples/*.txt "$source_dir"/tests/cases/*.in; do
  echo "$f" >>"$inputs"
done
# Each example of the guide, saved as a file of its own.
awk -v dir="$work" '
  /^```relcalc-input$/ { n++; file = dir "/guide_" n ".txt"; printf "" > file; inside = 1; next }
  inside && /^```/ { inside = 0; close(file); print file; next }
  inside { print > file }
' "$source_dir/docs/language.md" >>"$inputs"
RELCALC_LSP=$1 RELCALC=$2 WORK=$work INPUTS=$inputs \
  nvim --headless -u NONE -i NONE -c "luafile $source_dir/tests/lsp/neovim_test.lua" </dev/null
