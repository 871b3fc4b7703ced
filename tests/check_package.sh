#!/bin/sh
# Builds the Debian package, checks its metadata, unpacks it with dpkg -x into
# a temporary root and runs the unpacked relcalc on an example.
# With PLAYGROUND ON, the package must hold the playground page as well.
# Usage: check_package.sh CPACK BUILD_DIR VERSION EXAMPLE.txt EXAMPLE.out [PLAYGROUND]
set -u
cpack=$1 build=$2 version=$3 input=$4 expected=$5 playground=${6:-OFF}
dir=$(mktemp -d) || exit 1
trap 'rm -rf "$dir"' EXIT

(cd "$build" && "$cpack" -G DEB -B "$dir/out") >"$dir/log" 2>&1 || { cat "$dir/log"; exit 1; }
set -- "$dir"/out/*.deb
[ $# -eq 1 ] && [ -f "$1" ] || { echo "expected one package, found: $*"; exit 1; }
deb=$1
status=0

# field NAME PATTERN: the control field NAME must match the grep pattern.
field() {
  value=$(dpkg-deb --field "$deb" "$1")
  printf '%s\n' "$value" | grep -q "$2" || { echo "field $1 is '$value'"; status=1; }
}
field Package '^relcalc$'
field Version "^$version\$"
field Architecture "^$(dpkg --print-architecture)\$"
field Section '^utils$'
field Maintainer '^.* <.*@.*>$'
field Depends '^libc6 (>= [0-9.]*)'
field Description '^evaluate rules over tables'

dpkg -x "$deb" "$dir/root" || exit 1
for file in usr/bin/relcalc usr/bin/relcalc-import usr/bin/relcalc-export \
  usr/share/man/man1/relcalc.1 usr/share/man/man1/relcalc-import.1 \
  usr/share/man/man1/relcalc-export.1 usr/share/doc/relcalc/language.md \
  usr/share/doc/relcalc/LICENSE; do
  [ -f "$dir/root/$file" ] || { echo "not in the package: $file"; status=1; }
done
if [ "$playground" = ON ]; then
  for file in index.html playground.js playground.css; do
    [ -f "$dir/root/usr/share/doc/relcalc/playground/$file" ] ||
      { echo "not in the package: the playground's $file"; status=1; }
  done
fi
"$dir/root/usr/bin/relcalc" "$input" "$dir/actual" || { echo "packaged relcalc exited with $?"; exit 1; }
cmp -s "$expected" "$dir/actual" || { echo "packaged relcalc: output differs from $expected"; status=1; }
"$dir/root/usr/bin/relcalc" --version | grep -q '^License MIT' ||
  { echo "packaged relcalc --version names no licence"; status=1; }
"$dir/root/usr/bin/relcalc-export" --version | grep -q '^License MIT' ||
  { echo "packaged relcalc-export --version names no licence"; status=1; }
exit $status
