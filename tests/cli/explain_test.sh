#!/usr/bin/env bash
# --explain through the binary: the derivation of rows found (input rows,
# rows of one rule and of several, rows appended to an input table, shared
# rows, a condition that assigns, a rule that reads its own head's table), the
# notes on rows not found, prefixes, "-" as INPUT, deep trees, and the command
# line.
# Usage: explain_test.sh RELCALC
set -u
relcalc=$1

work=$(mktemp -d) || exit 1
trap 'rm -rf "$work"' EXIT
cd "$work" || exit 1
failed=0

# expect NAME STATUS ARGUMENT...: runs relcalc, and compares its exit status
# with STATUS and its output streams with the files NAME.out and NAME.err
# (an absent file stands for an empty stream).
expect() {
  local name=$1 want=$2
  shift 2
  "$relcalc" "$@" >stdout 2>stderr <"${stdin:-/dev/null}"
  local got=$?
  [ -f "$name.out" ] || : >"$name.out"
  [ -f "$name.err" ] || : >"$name.err"
  if [ "$got" != "$want" ]; then
    echo "FAIL [$name]: exit status $got, expected $want"; failed=1
  fi
  if ! cmp -s "$name.out" stdout; then
    echo "FAIL [$name]: standard output (expected, actual):"; diff "$name.out" stdout; failed=1
  fi
  if ! cmp -s "$name.err" stderr; then
    echo "FAIL [$name]: standard error (expected, actual):"; diff "$name.err" stderr; failed=1
  fi
}

cat >family.txt <<'EOF'
anc(X,Y)<-par(X,Y)
old(N,A)<-person(N,A),A>40
gp(X,Y,Z)<-par(X,Z),par(Z,Y)

par(X,Y)
'ann','bob'
'bob','cid'
'cid','dan'

person(name, age)
'ann',70
'bob',45
'cid',20
EOF

# A derived row, a row of a join, a prefix and a row read from the input, in
# one run; ROW is matched by prefix, as exact strings.
cat >found.out <<'EOF'
old('bob',45) by family.txt:2: old(N,A)<-person(N,A),A>40
  person(N,A) matched person('bob',45) at family.txt:12
  A>40 held for 45

gp('ann','cid','bob') by family.txt:3: gp(X,Y,Z)<-par(X,Z),par(Z,Y)
  par(Z,Y) matched par('bob','cid') at family.txt:7
  par(X,Z) matched par('ann','bob') at family.txt:6

anc('bob','cid') by family.txt:1: anc(X,Y)<-par(X,Y)
  par(X,Y) matched par('bob','cid') at family.txt:7

person('cid',20) at family.txt:13
EOF
expect found 0 --explain="old('bob',45)" --explain "gp('ann','cid')" --explain="anc('bob')" \
  family.txt --explain="person('cid')"

# "-" reads the input from standard input, which the locations name.
sed 's/family\.txt/standard input/' found.out >stdin.out
stdin=family.txt expect stdin 0 --explain="old('bob',45)" --explain "gp('ann','cid')" \
  --explain="anc('bob')" --explain="person('cid')" -

# Rows not found: the nearest rows, or the name meant, and why the rule did
# not give the row; the rows found are still explained, and the status is 1.
cat >missing.out <<'EOF'
anc('ann','bob') by family.txt:1: anc(X,Y)<-par(X,Y)
  par(X,Y) matched par('ann','bob') at family.txt:6
EOF
cat >missing.err <<'EOF'
relcalc: no row old('cid',20) in table old
  note: no row of old begins with 'cid'; it has 2 rows
  note: not by family.txt:2: old(N,A)<-person(N,A),A>40, as A>40 does not hold for 20
relcalc: no row old('dan') in table old
  note: no row of old begins with 'dan'; it has 2 rows
  note: not by family.txt:2: old(N,A)<-person(N,A),A>40, as person(N,A) matches no row of person with N='dan'
relcalc: no row anc('ann','cid') in table anc
  note: the nearest rows begin with the same value: anc('ann','bob')
  note: not by family.txt:1: anc(X,Y)<-par(X,Y), as par(X,Y) matches no row of par with X='ann' and Y='cid'
relcalc: no row olt('ann') in table olt
  note: there is no table olt; did you mean 'old'?
relcalc: no row person('ann',7) in table person
  note: the nearest rows begin with the same value: person('ann',70)
EOF
expect missing 1 --explain="old('cid',20)" --explain="old('dan')" --explain="anc('ann')" \
  --explain="anc('ann','cid')" --explain="olt('ann')" --explain="person('ann',7)" family.txt

# The notes on rows that are not there, where the first value is in no row:
# an atom whose rows a condition turns away, rows that hold other values
# asked for, and text values asked for without their quotes.
cat >notes.txt <<'EOF'
ok(H,T)<-commit(H,T),T>100
city(N,C)<-lives(N,C)

commit(H,T)
'a',50
'b',200

lives(N,C)
'ann','oslo'
'bob',rome
EOF
cat >notes.err <<'EOF'
relcalc: no row ok('a') in table ok
  note: no row of ok begins with 'a'; it has 1 row
  note: not by notes.txt:1: ok(H,T)<-commit(H,T),T>100, as every row of commit with H='a' is turned away: the first, commit('a',50) at notes.txt:5, fails T>100
relcalc: no row city('cid',rome) in table city
  note: no row of city begins with 'cid'; the nearest rows hold one of its values: city('bob',rome)
  note: not by notes.txt:2: city(N,C)<-lives(N,C), as lives(N,C) matches no row of lives with N='cid' and C=rome
relcalc: no row city(ann) in table city
  note: did you mean city('ann')? a text value is written in quotes
relcalc: no row city(bob,rome) in table city
  note: did you mean city('bob',rome)? a text value is written in quotes
relcalc: no row city(cid) in table city
  note: no row of city begins with cid; it has 2 rows
  note: not by notes.txt:2: city(N,C)<-lives(N,C), as lives(N,C) matches no row of lives with N=cid
EOF
expect notes 1 --explain="ok('a')" --explain="city('cid',rome)" --explain="city(ann)" \
  --explain="city(bob,rome)" --explain="city(cid)" notes.txt

cat >rules.txt <<'EOF'
par(X,Y)<-extra(X,Y)
anc(X,Y)<-par(X,Y)
d(X)<-e(X)
pair(X,Y)<-d(X),d(Y)
p(X,Y,Z)<-e(X),Y<100
both(X)<-e(X)
both(X)<-f(X)
n(X,Y)<-par(X,Y)
n(X,Y)<-n(Y,X)
twice(X)<-e(X),f(Y)

par(X,Y)
'a','b'

extra(X,Y)
'b','c'

e(A)
1
2

f(A)
2
3
EOF

# A row that a rule appended to an input table, seen through a later rule
# and asked about itself; a row reached twice is shown once.
cat >appended.out <<'EOF'
anc('b','c') by rules.txt:2: anc(X,Y)<-par(X,Y)
  par(X,Y) matched par('b','c') by rules.txt:1: par(X,Y)<-extra(X,Y)
    extra(X,Y) matched extra('b','c') at rules.txt:16

par('b','c') by rules.txt:1: par(X,Y)<-extra(X,Y)
  extra(X,Y) matched extra('b','c') at rules.txt:16

pair(1,1) by rules.txt:4: pair(X,Y)<-d(X),d(Y)
  d(Y) matched d(1) by rules.txt:3: d(X)<-e(X)
    e(X) matched e(1) at rules.txt:19
  d(X) matched d(1) by rules.txt:3: d(X)<-e(X) (see above)
EOF
expect appended 0 --explain="anc('b')" --explain="par('b')" --explain="pair(1,1)" rules.txt

# A condition that gives a column its value, a column that nothing binds,
# two rules filling one table, a row appended from several combinations, and
# a rule that reads its own head's table.
cat >rules.out <<'EOF'
p(2,100,) by rules.txt:5: p(X,Y,Z)<-e(X),Y<100
  e(X) matched e(2) at rules.txt:20
  Y<100 gave Y the value 100
  Z is empty: no atom or condition gave it a value

both(3) by rules.txt:7: both(X)<-f(X)
  f(X) matched f(3) at rules.txt:24

both(2) by rules.txt:6: both(X)<-e(X)
  (also appended by rules.txt:7, 1 time)
  e(X) matched e(2) at rules.txt:20

twice(2) by rules.txt:10: twice(X)<-e(X),f(Y)
  (appended from 2 combinations; the first is shown)
  f(Y) matched f(2) at rules.txt:23
  e(X) matched e(2) at rules.txt:20

n('c','b') by rules.txt:9: n(X,Y)<-n(Y,X)
  n(Y,X) matched n('b','c') by rules.txt:8: n(X,Y)<-par(X,Y)
    par(X,Y) matched par('b','c') by rules.txt:1: par(X,Y)<-extra(X,Y)
      extra(X,Y) matched extra('b','c') at rules.txt:16
EOF
expect rules 0 --explain="p(2)" --explain="both(3)" --explain="both(2)" --explain="twice(2)" \
  --explain="n('c','b')" rules.txt

# The first matching row in the order the output writes the table: the
# ordering, not the order of appending, decides between rows that differ.
cat >order.txt <<'EOF'
q(X,Y)<-t(X,Y)

t(A,B)
5,'z'
1,'a'
EOF
cat >order.out <<'EOF'
q(1,'a') by order.txt:1: q(X,Y)<-t(X,Y)
  t(X,Y) matched t(1,'a') at order.txt:5
EOF
expect order 0 --explain="q()" order.txt

# Below twelve levels a line keeps the indent of the twelfth and begins
# with its level, so that a chain of n rules prints O(n) bytes: a chain of
# 14 rules exactly, and one of 100,000 by its size and its last lines.
chain() {
  local i
  for ((i = 1; i <= $1; i++)); do echo "r$i(X)<-r$((i - 1))(X)"; done
  printf '\nr0(A)\n%s\n' "'x'"
}
chain 14 >chain14.txt
{
  echo "r14('x') by chain14.txt:14: r14(X)<-r13(X)"
  for ((i = 13; i >= 0; i--)); do
    depth=$((14 - i))
    if ((depth <= 12)); then
      printf '%*s' $((2 * depth)) ''
    else
      printf '%24s[%d] ' '' "$depth"
    fi
    if ((i > 0)); then
      echo "r$i(X) matched r$i('x') by chain14.txt:$i: r$i(X)<-r$((i - 1))(X)"
    else
      echo "r0(X) matched r0('x') at chain14.txt:17"
    fi
  done
} >deep.out
expect deep 0 --explain="r14()" chain14.txt
chain 100000 >chain.txt
# (At most a byte over the bound is kept, so that a fault cannot fill the disk.)
"$relcalc" --explain="r100000()" chain.txt 2>chain.err | head -c 12000001 >chain.out
status=${PIPESTATUS[0]}
lines=$(wc -l <chain.out)
bytes=$(wc -c <chain.out)
last=$(tail -n 1 chain.out)
if [ "$status" != 0 ] || [ -s chain.err ] || [ "$lines" != 100001 ] ||
  [ "$bytes" -gt 12000000 ] ||
  [ "$last" != "$(printf '%24s' '')[100000] r0(X) matched r0('x') at chain.txt:100003" ]; then
  echo "FAIL [chain]: status $status, $lines lines, $bytes bytes, last line: $last"
  head -c 300 chain.err
  failed=1
fi

# The command line: --explain takes one operand and no option of a run
# that writes its output; a ROW must name its table and hold parentheses.
printf "%s\n" "relcalc: invalid row 'old': expected TABLE(VALUE,...)" \
  "Try 'relcalc --help' for more information." >bad_row.err
expect bad_row 2 --explain=old family.txt
printf "%s\n" "relcalc: extra operand 'out.txt'" \
  "Try 'relcalc --help' for more information." >operands.err
expect operands 2 --explain="old()" family.txt out.txt
[ -e out.txt ] && { echo "FAIL [operands]: out.txt was written"; failed=1; }
for other in --check --warn --stats --stats-json=s.json; do
  name=${other%%=*}
  if [ "$name" = --check ]; then
    message="options '--check' and '--explain' cannot be combined"
  else
    message="options '--explain' and '$name' cannot be combined"
  fi
  printf "%s\n" "relcalc: $message" "Try 'relcalc --help' for more information." >combined.err
  expect combined 2 --explain="old()" "$other" family.txt
done
printf "%s\n" "relcalc: missing.txt: No such file or directory" >no_input.err
expect no_input 1 --explain="old()" missing.txt

# Input bytes in the notes reach standard error escaped, never as controls:
# an ESC and a BEL in the row asked about and in the table's rows.
printf "t(A)<-s(A)\n\ns(a)\n'\033]0;x\007'\n" >controls.txt
cat >controls.err <<'EOF'
relcalc: no row t('\x1b]0;y\x07') in table t
  note: no row of t begins with '\x1b]0;y\x07'; it has 1 row
  note: not by controls.txt:1: t(A)<-s(A), as s(A) matches no row of s with A='\x1b]0;y\x07'
EOF
expect controls 1 --explain="$(printf "t('\033]0;y\007')")" controls.txt

exit $failed
