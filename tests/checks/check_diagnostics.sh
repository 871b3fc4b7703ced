#!/bin/sh
# Checks relcalc --check and --warn through the binary: inputs without a trap
# give no finding, from either, a trap gives the compilers' form and exit status 1, --warn
# writes exactly what a plain run writes, and files that cannot be read are
# errors. Usage: check_diagnostics.sh RELCALC CLEAN-INPUT...
set -u
relcalc=$1
shift
dir=$(mktemp -d) || exit 1
trap 'rm -rf "$dir"' EXIT
status=0
fail() { echo "$*"; status=1; }

for input in "$@"; do
  "$relcalc" --check "$input" >"$dir/out" 2>"$dir/err"
  got=$?
  [ "$got" -eq 0 ] || fail "relcalc --check $input: exit status $got, expected 0"
  [ ! -s "$dir/out" ] && [ ! -s "$dir/err" ] || { fail "relcalc --check $input printed:"; cat "$dir/out" "$dir/err"; }
  "$relcalc" "$input" "$dir/plain" 2>/dev/null
  "$relcalc" --warn "$input" "$dir/warned" 2>"$dir/err" || fail "relcalc --warn $input failed"
  [ ! -s "$dir/err" ] || { fail "relcalc --warn $input printed:"; cat "$dir/err"; }
  cmp -s "$dir/plain" "$dir/warned" || fail "relcalc --warn $input: output differs from a plain run"
done

# A trap: one finding per line, on standard error, exit status 1; --warn adds
# what the evaluation sees and keeps the output of a plain run.
cd "$dir" || exit 1
printf 'gp(X,Y)<-par(X,Z),par(Z,Y)\nn(N)<-pesron(N)\np(N,P)<-q(N,P),P<10\n\npar(a,b)\n1,2\n\nperson(n)\n1\n\nq(n,p)\n1\n' >in.txt
cat >want.check <<'EOT'
in.txt:1:23: warning: 'Z' is no column of the head's table 'gp', so it joins nothing: rows are combined whatever their Z values [-Wunjoined-variable]
  note: to join on Z, make it a column of the head
in.txt:2:7: warning: no table or rule head is named 'pesron': the atom reads no rows [-Wunknown-relation]
  note: did you mean 'person'?
in.txt:12:2: warning: this row has 1 value, but the header of 'q' names 2 columns: the missing values read as empty [-Wrow-length]
EOT
"$relcalc" --check in.txt >out 2>err
got=$?
[ "$got" -eq 1 ] || fail "relcalc --check with findings: exit status $got, expected 1"
[ ! -s out ] || fail "relcalc --check wrote to standard output"
cmp -s want.check err || { fail "relcalc --check: findings differ (expected, actual):"; diff want.check err; }
"$relcalc" --check - <in.txt 2>err.stdin >/dev/null
sed "s/^in\\.txt:/standard input:/" want.check | cmp -s - err.stdin || fail "relcalc --check -: findings differ"

{
  sed -n 1,4p want.check
  echo "in.txt:3:16: warning: in 1 row, P was empty, so 'P<10' did not test it but set it to 10 [-Wassigned-empty]"
  echo "  note: an empty value leaves a column unbound; a row shorter than its header has empty values"
  sed -n 5p want.check
} >want.warn
"$relcalc" --warn in.txt warned >out 2>err
got=$?
[ "$got" -eq 0 ] || fail "relcalc --warn: exit status $got, expected 0"
cmp -s want.warn err || { fail "relcalc --warn: findings differ (expected, actual):"; diff want.warn err; }
"$relcalc" in.txt plain
cmp -s plain warned || fail "relcalc --warn: output differs from a plain run"

# Files that cannot be read, and outputs that cannot be written.
"$relcalc" --check missing.txt 2>err
got=$?
[ "$got" -eq 1 ] && grep -q '^relcalc: missing.txt: ' err || fail "relcalc --check missing.txt: status $got, $(cat err)"
"$relcalc" --warn in.txt no/such/dir/out 2>err
got=$?
[ "$got" -eq 1 ] && grep -q '^relcalc: no/such/dir/out: ' err || fail "relcalc --warn to a bad output: status $got, $(cat err)"
"$relcalc" --check - <&- 2>err
got=$?
[ "$got" -eq 1 ] && grep -q '^relcalc: standard input: ' err || fail "relcalc --check with standard input closed: status $got, $(cat err)"

# Wrong command lines: exit status 2 and nothing opened.
for args in "--check" "--check in.txt extra" "--warn in.txt" "--check --warn in.txt"; do
  # shellcheck disable=SC2086
  "$relcalc" $args >out 2>err
  got=$?
  [ "$got" -eq 2 ] && [ ! -s out ] && grep -q '^Try .relcalc --help' err ||
    fail "relcalc $args: status $got, $(cat err)"
done
exit $status
