#!/bin/sh
# Builds the Debian package, checks its metadata and runs lintian on it,
# unpacks it with dpkg -x into a temporary root and runs the unpacked relcalc
# on an example. With PLAYGROUND ON, the package must hold the playground
# page as well.
# Usage: check_package.sh CPACK BUILD_DIR VERSION EXAMPLE.txt EXAMPLE.out [PLAYGROUND [LINTIAN]]
set -u
cpack=$1 build=$2 version=$3 input=$4 expected=$5 playground=${6:-OFF} lintian=${7:-lintian}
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
doc=usr/share/doc/relcalc
for file in usr/bin/relcalc usr/bin/relcalc-import usr/bin/relcalc-export usr/bin/relcalc-lsp \
  usr/share/man/man1/relcalc.1.gz usr/share/man/man1/relcalc-import.1.gz \
  usr/share/man/man1/relcalc-export.1.gz usr/share/man/man1/relcalc-lsp.1.gz $doc/language.md $doc/copyright $doc/changelog.gz \
  $doc/examples/family.txt $doc/examples/airports.csv; do
  [ -f "$dir/root/$file" ] || { echo "not in the package: $file"; status=1; }
done
gzip -dc "$dir/root/$doc/changelog.gz" | head -n 1 | grep -q "^relcalc ($version) " ||
  { echo "the changelog has no entry for version $version"; status=1; }

# Lintian, as a Debian archive would run it, with no error, warning or
# information. Its spelling check of binaries is left out: it reads pieces of
# messages that the compiler keeps inside instructions (" nam" of " names")
# as words. Without lintian (not installed) this part is skipped, except in
# CI, which installs it.
if command -v "$lintian" >/dev/null 2>&1; then
  "$lintian" --fail-on error,warning,info --suppress-tags spelling-error-in-binary \
    "$deb" >"$dir/lintian" 2>&1 || { echo "lintian:"; cat "$dir/lintian"; status=1; }
elif [ -n "${CI:-}" ]; then
  echo "lintian not found"; status=1
fi
if [ "$playground" = ON ]; then
  for file in index.html playground.js playground.css; do
    [ -f "$dir/root/usr/share/doc/relcalc/playground/$file" ] ||
      { echo "not in the package: the playground's $file"; status=1; }
  done
fi
"$dir/root/usr/bin/relcalc" "$input" "$dir/actual" || { echo "packaged relcalc exited with $?"; exit 1; }
cmp -s "$expected" "$dir/actual" || { echo "packaged relcalc: output differs from $expected"; status=1; }
"$dir/root/usr/bin/relcalc" --help | grep -qxF "  $dir/root/usr/share/doc/relcalc/language.md" ||
  { echo "packaged relcalc --help does not name the packaged guide"; status=1; }
"$dir/root/usr/bin/relcalc" --version | grep -q '^License MIT' ||
  { echo "packaged relcalc --version names no licence"; status=1; }
"$dir/root/usr/bin/relcalc-export" --version | grep -q '^License MIT' ||
  { echo "packaged relcalc-export --version names no licence"; status=1; }
exit $status
