#!/usr/bin/env bash
# The progress line of a long run, through the relcalc binary in a real
# terminal (script(1) gives it one): drawn after a second and erased at the
# end on a terminal, one line per update with --progress elsewhere, never with
# --no-progress or on standard output, and the output unchanged by all of it.
# Usage: progress_test.sh RELCALC ROWS (the long run's rows)
set -u
relcalc=$(cd "$(dirname "$1")" && pwd)/$(basename "$1")
rows=$2
command -v script >/dev/null || { echo "script(1) is missing"; exit 77; }
work=$(mktemp -d) || exit 1
trap 'rm -rf "$work"' EXIT
cd "$work" || exit 1
status=0
fail() { echo "FAIL: $*"; status=1; }

# Two-column rows that tie as numbers but differ as text take seconds to
# order on one thread; a one-row table takes no time.
awk -v rows="$rows" 'BEGIN {
  srand(1); print "o(X,Y)<-t(X,Y)"; print ""; print "t(X,Y)"
  for (i = 0; i < rows; i++)
    printf "%s%d,\047%09d\047\n", (rand() < 0.5 ? "0" : ""), int(rand() * 100), int(rand() * 100)
}' >long.in
printf 'o(X)<-t(X)\n\nt(X)\n1\n' >short.in

# In a terminal: relcalc ARGUMENT... > FILE, the terminal's bytes in FILE.
in_terminal() {
  local file=$1
  shift
  script -q -e -c "$(printf '%q ' "$relcalc" "$@")" /dev/null >"$file" </dev/null
}

start=$(date +%s%N)
in_terminal tty.txt --parallel=1 long.in tty.out &
in_terminal quiet.txt --parallel=1 --no-progress long.in quiet.out &
"$relcalc" --parallel=1 --progress long.in - >piped.out 2>piped.err &
in_terminal short.txt short.in short.out &
wait
lasted=$((($(date +%s%N) - start) / 1000000))

cmp -s tty.out quiet.out || fail "the output in a terminal differs from the one without progress"
cmp -s piped.out quiet.out || fail "standard output holds more than the output"
[ -s short.out ] || fail "the short run wrote no output"
[ -s short.txt ] && fail "a short run drew on the terminal: $(od -c short.txt | head -3)"
[ -s quiet.txt ] && fail "--no-progress drew on the terminal: $(od -c quiet.txt | head -3)"
if [ "$lasted" -lt 1500 ]; then
  echo "the long runs lasted only $lasted ms: too fast to check the progress line"
else
  esc=$(printf '\033')
  grep -q "^relcalc: ordering o, $rows rows" <(tr '\r' '\n' <tty.txt) ||
    fail "no progress line in the terminal: $(head -c 200 tty.txt | od -c | head -5)"
  [ "$(tail -c 4 tty.txt | od -An -tx1 | tr -d ' ')" = "0d1b5b4b" ] ||
    fail "the line is not erased at the end: $(tail -c 20 tty.txt | od -c)"
  grep -q "^relcalc: ordering o, $rows rows: pass [0-9]* of $((rows - 1)), [0-9]*%" piped.err ||
    fail "--progress wrote no progress lines: $(head -c 300 piped.err)"
  grep -q "$esc\|$(printf '\r')" piped.err && fail "--progress redrew a line that is no terminal"
fi
exit $status
