#!/bin/sh
# Installs the build into a temporary prefix and runs the installed relcalc
# on an example, relcalc-import on a small CSV, relcalc-export on what
# relcalc-import wrote, and relcalc-lsp through a client's first and last
# messages.
# Usage: check_install.sh CMAKE BUILD_DIR VERSION EXAMPLE.txt EXAMPLE.out
# In a cross build, RELCALC_EMULATOR holds the command that runs the target's
# programs.
set -u
cmake=$1 build=$2 version=$3 input=$4 expected=$5
prefix=$(mktemp -d) || exit 1
trap 'rm -rf "$prefix"' EXIT

"$cmake" --install "$build" --prefix "$prefix" >"$prefix/log" 2>&1 ||
  { cat "$prefix/log"; exit 1; }
status=0
for file in bin/relcalc bin/relcalc-import bin/relcalc-export bin/relcalc-lsp share/man/man1/relcalc.1.gz \
    share/man/man1/relcalc-import.1.gz share/man/man1/relcalc-export.1.gz share/man/man1/relcalc-lsp.1.gz \
    share/doc/relcalc/language.md share/doc/relcalc/copyright share/doc/relcalc/changelog.gz \
    share/doc/relcalc/examples/family.txt share/doc/relcalc/examples/airports.csv; do
  [ -f "$prefix/$file" ] || { echo "not installed: $file"; status=1; }
done
for page in relcalc relcalc-import relcalc-export relcalc-lsp; do
  gzip -dc "$prefix/share/man/man1/$page.1.gz" |
    grep -q "^\.TH $(echo $page | tr a-z A-Z) 1 .*\"relcalc $version\"" ||
    { echo "the manual page $page.1 does not name version $version"; status=1; }
done
for program in relcalc relcalc-import relcalc-export relcalc-lsp; do
  ${RELCALC_EMULATOR:-} "$prefix/bin/$program" --help | grep -qxF "  $prefix/share/doc/relcalc/language.md" ||
    { echo "installed $program --help does not name the installed guide"; status=1; }
done
printf 'a\n1\n' | ${RELCALC_EMULATOR:-} "$prefix/bin/relcalc-import" >"$prefix/block" &&
  [ "$(cat "$prefix/block")" = "$(printf '\ntable(a)\n1')" ] ||
  { echo "installed relcalc-import: wrong block"; status=1; }
${RELCALC_EMULATOR:-} "$prefix/bin/relcalc-export" --all "$prefix/block" >"$prefix/csv" &&
  [ "$(cat "$prefix/csv")" = "$(printf 'a\n1')" ] ||
  { echo "installed relcalc-export: wrong CSV"; status=1; }
# The installed relcalc-lsp answers a client's initialize, shutdown and exit.
frame() { printf 'Content-Length: %d\r\n\r\n%s' "${#1}" "$1"; }
{
  frame '{"jsonrpc":"2.0","id":1,"method":"initialize","params":{"capabilities":{}}}'
  frame '{"jsonrpc":"2.0","id":2,"method":"shutdown"}'
  frame '{"jsonrpc":"2.0","method":"exit"}'
} | ${RELCALC_EMULATOR:-} "$prefix/bin/relcalc-lsp" >"$prefix/lsp" &&
  grep -q '"hoverProvider":true' "$prefix/lsp" ||
  { echo "installed relcalc-lsp: no answer to initialize, or no exit status 0"; status=1; }
${RELCALC_EMULATOR:-} "$prefix/bin/relcalc" "$input" "$prefix/actual" || { echo "installed relcalc exited with $?"; exit 1; }
cmp -s "$expected" "$prefix/actual" || { echo "installed relcalc: output differs from $expected"; status=1; }
exit $status
