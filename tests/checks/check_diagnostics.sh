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

# A trap: one finding per line, on standard error, exit status 1; --warn
# prints the same before it evaluates, then what the evaluation sees, and
# keeps the output of a plain run.
cd "$dir" || exit 1
printf 'gp(X,Y)<-par(X,Z),par(Z,Y)\nn(N)<-pesron(N)\np(N,P)<-q(N,P),P<10\ne(N,P)<-p(N,P),P<5\n\npar(a,b)\n1,2\n\nperson(n)\n1\n\nq(n,p)\n1\n' >in.txt
cat >want.check <<'EOT'
in.txt:1:23: warning: 'Z' is no column of the head's table 'gp', so it joins nothing: rows are combined whatever their Z values [-Wunjoined-variable]
  note: to join on Z, make it a column of the head
in.txt:2:7: warning: no table or rule head is named 'pesron': the atom reads no rows [-Wunknown-relation]
  note: did you mean 'person'?
in.txt:3:16: warning: where column 2 of 'q' is empty (in 1 row), P is empty, so 'P<10' does not test it but sets it to 10 [-Wassigned-empty]
  note: an empty value leaves a column unbound; a row shorter than its header has empty values
in.txt:13:2: warning: this row has 1 value, but the header of 'q' names 2 columns: the missing values read as empty [-Wrow-length]
EOT
"$relcalc" --check in.txt >out 2>err
got=$?
[ "$got" -eq 1 ] || fail "relcalc --check with findings: exit status $got, expected 1"
[ ! -s out ] || fail "relcalc --check wrote to standard output"
cmp -s want.check err || { fail "relcalc --check: findings differ (expected, actual):"; diff want.check err; }
"$relcalc" --check - <in.txt 2>err.stdin >/dev/null
sed "s/^in\\.txt:/standard input:/" want.check | cmp -s - err.stdin || fail "relcalc --check -: findings differ"

{
  cat want.check
  echo "in.txt:4:1: warning: this rule derived no rows [-Wempty-result]"
} >want.warn
"$relcalc" --warn in.txt warned >out 2>err
got=$?
[ "$got" -eq 0 ] || fail "relcalc --warn: exit status $got, expected 0"
cmp -s want.warn err || { fail "relcalc --warn: findings differ (expected, actual):"; diff want.warn err; }
"$relcalc" in.txt plain
cmp -s plain warned || fail "relcalc --warn: output differs from a plain run"

# Silencing: a silenced finding is not printed and does not count; the last
# of -Wno-NAME and -WNAME holds.
"$relcalc" --check -Wno-unjoined-variable -Wno-unknown-relation -Wno-assigned-empty -Wno-row-length in.txt 2>err
got=$?
[ "$got" -eq 0 ] && [ ! -s err ] || fail "relcalc --check with every finding silenced: status $got, $(cat err)"
"$relcalc" --check -Wno-row-length -Wrow-length -Wno-unjoined-variable in.txt 2>err
grep -v unjoined want.check | grep -v 'note: to join' | cmp -s - err ||
  fail "relcalc --check -Wno-row-length -Wrow-length: $(cat err)"
# At most --max-findings of one kind in a batch, then a count of the rest.
printf 'p(X)<-q(X)\n\nq(A,B)\n1\n2\n3\n' >many.txt
"$relcalc" --check --max-findings=1 many.txt 2>err
{ sed -n 1p err | grep -q '^many.txt:4:2: ' && sed -n 2p err | grep -qx '\.\.\. and 2 more like this \[-Wrow-length\]' &&
  [ "$(wc -l <err)" -eq 2 ]; } || fail "relcalc --check --max-findings=1: $(cat err)"
# -Werror with --warn: the findings, exit status 1, and the output as it was.
echo old >kept
"$relcalc" --warn -Werror in.txt kept 2>err
got=$?
[ "$got" -eq 1 ] && grep -q '^relcalc: kept: ' err && grep -q 'Wempty-result' err && [ "$(cat kept)" = old ] ||
  fail "relcalc --warn -Werror: status $got, output $(cat kept), $(cat err)"
"$relcalc" --warn -Werror -Wno-error many.txt kept 2>/dev/null || fail "relcalc --warn -Werror -Wno-error failed"
# Findings that standard error does not take fail the run before the output
# is replaced.
echo old >kept
"$relcalc" --warn in.txt kept 2>/dev/full
got=$?
[ "$got" -eq 1 ] && [ "$(cat kept)" = old ] || fail "relcalc --warn 2>/dev/full: status $got, output $(cat kept)"
"$relcalc" --check in.txt 2>/dev/full
[ $? -eq 1 ] || fail "relcalc --check 2>/dev/full: exit status 0"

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
for args in "--check" "--check in.txt extra" "--warn in.txt" "--check --warn in.txt" \
  "-Werror in.txt out.txt" \
  "--check -Wjoin-knd in.txt" "--check -Wno-nosuch in.txt" "--check --max-findings=x in.txt"; do
  # shellcheck disable=SC2086
  "$relcalc" $args >out 2>err
  got=$?
  [ "$got" -eq 2 ] && [ ! -s out ] && grep -q '^Try .relcalc --help' err ||
    fail "relcalc $args: status $got, $(cat err)"
done
"$relcalc" --check -Wno-join-knd in.txt 2>err
grep -q "^relcalc: unknown warning option '-Wno-join-knd'; did you mean '-Wno-join-kind'?\$" err ||
  fail "relcalc -Wno-join-knd: $(cat err)"
exit $status
