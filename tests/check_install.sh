#!/bin/sh
# Installs the build into a temporary prefix and runs the installed relcalc
# on an example. Usage: check_install.sh CMAKE BUILD_DIR VERSION EXAMPLE.txt EXAMPLE.out
# In a cross build, RELCALC_EMULATOR holds the command that runs the target's
# programs.
set -u
cmake=$1 build=$2 version=$3 input=$4 expected=$5
prefix=$(mktemp -d) || exit 1
trap 'rm -rf "$prefix"' EXIT

"$cmake" --install "$build" --prefix "$prefix" >"$prefix/log" 2>&1 ||
  { cat "$prefix/log"; exit 1; }
status=0
for file in bin/relcalc share/man/man1/relcalc.1 share/doc/relcalc/language.md; do
  [ -f "$prefix/$file" ] || { echo "not installed: $file"; status=1; }
done
grep -q "^\.TH RELCALC 1 .*\"relcalc $version\"" "$prefix/share/man/man1/relcalc.1" ||
  { echo "the manual page does not name version $version"; status=1; }
${RELCALC_EMULATOR:-} "$prefix/bin/relcalc" "$input" "$prefix/actual" || { echo "installed relcalc exited with $?"; exit 1; }
cmp -s "$expected" "$prefix/actual" || { echo "installed relcalc: output differs from $expected"; status=1; }
exit $status
