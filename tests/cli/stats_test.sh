#!/usr/bin/env bash
# --stats and --stats-json through the binary: the output is the plain run's,
# the table names every rule and derived table with its counts, the JSON holds
# the same counts, and the command line and the JSON file's faults.
# Usage: stats_test.sh RELCALC
set -u
relcalc=$1

work=$(mktemp -d) || exit 1
trap 'rm -rf "$work"' EXIT
cd "$work" || exit 1
failed=0
fail() {
  echo "FAIL: $*"
  failed=1
}

# A>40 turns rows of person away before any combination is made.
cat >in.txt <<'EOF'
old(N,A)<-person(N,A),A>40
pair(X,Y)<-person(X,A),person(Y,B)
not a rule

person(name, age)
'ann',70
'bob',45
'cid',20
EOF
"$relcalc" in.txt plain.out || fail "the plain run failed"

"$relcalc" --stats in.txt stats.out 2>stats.err || fail "--stats exits with $?"
cmp -s plain.out stats.out || fail "--stats writes another output than a plain run"
# The counts of each line, spaces squeezed; the seconds are left out.
squeeze() { sed -E 's/ +/ /g; s/ [0-9]+\.[0-9]{3}$//; s/[0-9]+\.[0-9]{3} s/T s/g; s/[0-9.]+ MB$/M MB/' "$1"; }
cat >want.err <<'EOF'
rule head atoms' rows combinations appended seconds
in.txt:1 old(N,A) 3 2 2
in.txt:2 pair(X,Y) 3 x 3 9 9

table rows columns ordering passes exchanges threads seconds
old 2 2 already in order 0 0 1
pair 9 2 already in order 0 0 1

reading T s, rules T s, ordering T s, writing T s; peak memory M MB
EOF
squeeze stats.err >got.err
cmp -s want.err got.err || { fail "--stats prints (expected, actual):"; diff want.err got.err; }

# The JSON: one object on one line, written to the file and nothing else on
# standard error; the same counts.
"$relcalc" --stats-json=s.json in.txt json.out 2>json.err || fail "--stats-json exits with $?"
cmp -s plain.out json.out || fail "--stats-json writes another output than a plain run"
[ -s json.err ] && fail "--stats-json prints on standard error: $(cat json.err)"
[ "$(wc -l <s.json)" = 1 ] || fail "the JSON is not one line"
for field in '"input":"in.txt"' \
  '{"line":1,"head":"old(N,A)","table":"old","atom_rows":[3],"combinations":2,"appended":2,"seconds":' \
  '{"line":2,"head":"pair(X,Y)","table":"pair","atom_rows":[3,3],"combinations":9,"appended":9,' \
  '{"name":"old","rows":2,"columns":2,"ordering":"in_order","passes":0,"exchanges":0,"threads":1,' \
  '"seconds":{"reading":' '"peak_memory_bytes":'; do
  grep -qF "$field" s.json || fail "the JSON lacks $field: $(cat s.json)"
done
if command -v python3 >/dev/null; then
  python3 -c 'import json, sys; json.load(open(sys.argv[1]))' s.json || fail "the JSON does not parse"
fi
# A name's bytes that are not UTF-8 are written as U+FFFD; UTF-8 as it is.
printf 'c\351(A)<-t(A)\nd\303\251(A)<-t(A)\n\nt(A)\n1\n' >latin1.txt
"$relcalc" --stats-json=latin1.json latin1.txt latin1.out || fail "--stats-json on latin1.txt exits with $?"
grep -qF "\"table\":\"c$(printf '\357\277\275')\"" latin1.json &&
  grep -qF "\"table\":\"d$(printf '\303\251')\"" latin1.json ||
  fail "a name's bytes: $(cat -A latin1.json)"
if command -v python3 >/dev/null; then
  python3 -c 'import json, sys; json.load(open(sys.argv[1], encoding="utf-8"))' latin1.json ||
    fail "the JSON of a Latin-1 name does not parse"
fi
# Both options at once, and the JSON on standard output.
"$relcalc" --stats --stats-json=- in.txt both.out >both.json 2>both.err || fail "both exit with $?"
cmp -s s.json both.json || [ "$(sed 's/[0-9.]*//g' s.json)" = "$(sed 's/[0-9.]*//g' both.json)" ] ||
  fail "--stats-json=- writes another object"
[ -s both.err ] || fail "--stats with --stats-json prints no table"

# A chain is sorted, and the exchanges that the sort stands for are counted
# (3, 2, 1, 0: each row is exchanged with every one after it); rows that are
# no chain count the exchanges they make.
cat >order.txt <<'EOF'
c(X)<-t(X,Y)
q(X,Y)<-t(X,Y)

t(A,B)
3,1
2,2
1,3
0,0
EOF
"$relcalc" --stats-json=o.json order.txt order.out || fail "--stats-json on order.txt exits with $?"
grep -qF '{"name":"c","rows":4,"columns":1,"ordering":"chain","passes":0,"exchanges":6,' o.json ||
  fail "c is not shown as a chain: $(cat o.json)"
grep -qF '{"name":"q","rows":4,"columns":2,"ordering":"simulated","passes":3,"exchanges":1,' o.json ||
  fail "the exchanges of q are not counted: $(cat o.json)"

# Faults: a JSON file that cannot be written fails the run after the output
# is written; the file may not be the output; --check takes neither option.
"$relcalc" --stats-json=nowhere/s.json in.txt fault.out 2>fault.err
[ $? = 1 ] || fail "an unwritable JSON file exits with $?"
grep -q '^relcalc: nowhere/s.json: No such file or directory$' fault.err ||
  fail "no message for an unwritable JSON file: $(cat fault.err)"
"$relcalc" --stats-json=same.out in.txt same.out 2>same.err
[ $? = 2 ] || fail "--stats-json naming OUTPUT exits with $?"
[ -e same.out ] && fail "--stats-json naming OUTPUT wrote it"
cp in.txt keep.txt
"$relcalc" --stats-json=in.txt in.txt same.out 2>same.err
[ $? = 1 ] || fail "--stats-json naming INPUT exits with $?"
grep -qx 'relcalc: in.txt: is the same file as the input' same.err || fail "$(cat same.err)"
cmp -s in.txt keep.txt || fail "--stats-json naming INPUT changed it"
# Whatever the spelling, a JSON file that is the output, or the input, is
# refused before anything is written: another name of an existing or new
# output, a link, a hard link.
mkdir sub
ln -s same.out link.out
echo old >old.out
ln old.out hard.out
ln -s in.txt link.txt
for pair in "./same.out same.out" "sub/../same.out same.out" "link.out same.out" \
  "same.out link.out" "hard.out old.out" "./old.out old.out"; do
  set -- $pair
  "$relcalc" --stats-json="$1" in.txt "$2" 2>same.err
  [ $? = 1 ] || fail "--stats-json=$1 with OUTPUT $2 exits with $?"
  grep -qx "relcalc: $1: is the same file as the output" same.err || fail "$1 $2: $(cat same.err)"
  [ -e same.out ] && fail "--stats-json=$1 with OUTPUT $2 wrote same.out"
  [ "$(cat old.out)" = old ] || fail "--stats-json=$1 with OUTPUT $2 changed old.out"
done
"$relcalc" --stats-json=link.txt in.txt same.out 2>same.err
grep -qx 'relcalc: link.txt: is the same file as the input' same.err || fail "$(cat same.err)"
# A JSON file named by a descriptor is written through it: appended here.
echo log >log
"$relcalc" --stats-json=/dev/fd/3 in.txt fd.out 3>>log || fail "--stats-json=/dev/fd/3 exits with $?"
[ "$(head -n 1 log)" = log ] && grep -qF '"input":"in.txt"' log || fail "the log holds: $(cat log)"
for option in --stats --stats-json=s2.json; do
  "$relcalc" --check "$option" in.txt 2>check.err
  [ $? = 2 ] || fail "--check $option exits with $?"
  grep -qF "relcalc: options '--check' and '${option%%=*}' cannot be combined" check.err ||
    fail "--check $option: $(cat check.err)"
done
exit $failed
