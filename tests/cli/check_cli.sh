#!/bin/sh
# Checks the text of relcalc's --help, -h and --version: exit status, which
# stream gets the text, and the text's form; and that the README shows the
# command lines that --help shows.
# Usage: check_cli.sh RELCALC VERSION README
set -u
relcalc=$1
version=$2
readme=$3
dir=$(mktemp -d) || exit 1
trap 'rm -rf "$dir"' EXIT
status=0

# The usage text: the GNU usage line first, no line wider than 79 columns,
# and pointers to the manual page and the guide.
is_usage() {
  [ "$(head -n 1 "$1")" = "Usage: relcalc [OPTION]... INPUT OUTPUT" ] &&
    ! awk 'length > 79 { found = 1 } END { exit !found }' "$1" &&
    grep -q 'relcalc(1)' "$1" && grep -q 'docs/language\.md' "$1"
}

# The version text in the GNU layout: name and version, copyright, licence.
is_version() {
  printf '%s\n' "relcalc $version" \
    "Copyright (C) 2026 the relcalc developers." \
    "License MIT: <https://opensource.org/licenses/MIT>." \
    "This is free software: you are free to change and redistribute it." \
    "There is NO WARRANTY, to the extent permitted by law." \
    "" \
    "Written by the relcalc developers." | cmp -s - "$1"
}

is_empty() {
  [ ! -s "$1" ]
}

# check STATUS STDOUT-TEST STDERR-TEST ARGUMENT...
check() {
  want_status=$1 out_test=$2 err_test=$3
  shift 3
  "$relcalc" "$@" >"$dir/out" 2>"$dir/err"
  got=$?
  if [ "$got" -ne "$want_status" ]; then
    echo "relcalc $*: exit status $got, expected $want_status"; status=1
  fi
  "$out_test" "$dir/out" || { echo "relcalc $*: standard output is not $out_test:"; cat "$dir/out"; status=1; }
  "$err_test" "$dir/err" || { echo "relcalc $*: standard error is not $err_test:"; cat "$dir/err"; status=1; }
}

check 0 is_usage is_empty --help
check 0 is_usage is_empty -h
check 0 is_version is_empty --version

# Help or version text that cannot be written is an error, not a success.
for option in --help --version; do
  if "$relcalc" "$option" >/dev/full 2>"$dir/err"; then
    echo "relcalc $option >/dev/full: exit status 0, expected 1"; status=1
  elif ! grep -q '^relcalc: standard output: ' "$dir/err"; then
    echo "relcalc $option >/dev/full: no message on standard error"; status=1
  fi
done
# Each form of "Usage:" and "  or:" in --help is a line of the README's usage.
"$relcalc" --help | sed -n 's/^Usage: //p; s/^  or:  //p' >"$dir/forms"
while read -r form; do
  grep -qxF "$form" "$readme" || { echo "the README does not show: $form"; status=1; }
done <"$dir/forms"
exit $status
