#!/usr/bin/env bash
# The progress line of a long run, through the relcalc binary in a real
# terminal (script(1) gives it one): drawn after a second and erased at the
# end on a terminal, also when a signal ends the run; fitted to a narrow
# terminal; one line per update with --progress elsewhere, never with
# --no-progress or on standard output; a line that cannot be written stops,
# not the run; and the output unchanged by all of it.
# Usage: progress_test.sh RELCALC ROWS (the long run's rows to start from)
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
# order on one thread; a one-row table takes no time. The rows are doubled
# until one run alone lasts two seconds, so that every long run below draws
# its line (after a second) and is still running when the signal comes,
# however fast the build and the machine are.
long_rows() {
  awk -v rows="$1" 'BEGIN {
    srand(1); print "o(X,Y)<-t(X,Y)"; print ""; print "t(X,Y)"
    for (i = 0; i < rows; i++)
      printf "%s%d,\047%09d\047\n", (rand() < 0.5 ? "0" : ""), int(rand() * 100), int(rand() * 100)
  }' >long.in
}
long_rows "$rows"
while :; do
  begin=$(date +%s%N)
  "$relcalc" --parallel=1 long.in timed.out || exit 1
  [ $((($(date +%s%N) - begin) / 1000000)) -ge 2000 ] || [ "$rows" -ge 1600000 ] && break
  rows=$((rows * 2))
  long_rows "$rows"
done
rm -f timed.out
printf 'o(X)<-t(X)\n\nt(X)\n1\n' >short.in
# The same rows under a 41-character table name.
name=monthly_revenue_by_region_and_product_ids
sed "1s/^o(/$name(/" long.in >named.in

# In a terminal: relcalc ARGUMENT... > FILE, the terminal's bytes in FILE;
# a last argument that is a number is the terminal's width instead.
in_terminal() {
  local file=$1
  shift
  local size=""
  if [[ "${*: -1}" =~ ^[0-9]+$ ]]; then
    size="stty cols ${*: -1}; "
    set -- "${@:1:$#-1}"
  fi
  script -q -e -c "$size$(printf '%q ' "$relcalc" "$@")" /dev/null >"$file" </dev/null
}

# Runs relcalc --progress with standard error on a pipe whose reader leaves
# after the first byte; its exit status in FILE.
reader_gone() {
  local file=$1
  shift
  "$relcalc" --progress "$@" 2>&1 | head -c 1 >/dev/null
  echo "${PIPESTATUS[0]}" >"$file"
}

# Runs relcalc in a terminal as in_terminal does and ends it with SIGTERM
# once its line is drawn; "gone" in FILE.killed if it ended before.
terminated() {
  local file=$1
  shift
  script -q -e -c "echo \$\$ >$file.pid; exec $(printf '%q ' "$relcalc" "$@")" /dev/null \
    >"$file" </dev/null &
  local pid=$!
  for _ in $(seq 100); do
    grep -q 'relcalc: ' "$file" 2>/dev/null && break
    sleep 0.1
  done
  kill -TERM "$(cat "$file.pid")" 2>/dev/null || echo gone >"$file.killed"
  wait "$pid"
}

start=$(date +%s%N)
in_terminal tty.txt --parallel=1 long.in tty.out &
in_terminal quiet.txt --parallel=1 --no-progress long.in quiet.out &
"$relcalc" --parallel=1 --progress long.in - >piped.out 2>piped.err &
in_terminal short.txt short.in short.out &
in_terminal narrow.txt --parallel=1 named.in named.out 40 &
reader_gone gone.status --parallel=1 long.in gone.out &
terminated term.txt --parallel=1 long.in term.out &
wait
lasted=$((($(date +%s%N) - start) / 1000000))

cmp -s tty.out quiet.out || fail "the output in a terminal differs from the one without progress"
cmp -s piped.out quiet.out || fail "standard output holds more than the output"
[ "$(cat gone.status)" = 0 ] || fail "a progress line without a reader ended the run: $(cat gone.status)"
cmp -s gone.out quiet.out || fail "a progress line without a reader changed the output"
cmp -s named.out <(sed "s/^o(/$name(/" quiet.out) || fail "the output in 40 columns differs"
left=$(find . -mindepth 1 -maxdepth 1 -name '.*' -printf '%f ')
[ -z "$left" ] || fail "a temporary file is left: $left"
[ -e term.out ] && fail "a run ended by a signal left its output"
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
  # In 40 columns every line fits in 39, the name shortened, the numbers kept.
  lines=$(tr '\r' '\n' <narrow.txt | sed "s/$esc\[K//g" | grep '^ordering\|^relcalc')
  grep -q "^ordering monthly_[a-z_]*\.\.\., $rows rows, [0-9]*%" <<<"$lines" ||
    fail "no shortened line in 40 columns: $(head -c 300 narrow.txt | od -c | head -5)"
  awk 'length > 39 { print; bad = 1 } END { exit bad }' <<<"$lines" >/dev/null ||
    fail "lines wider than 39 columns: $(awk 'length > 39' <<<"$lines" | head -3)"
  if [ ! -e term.txt.killed ]; then
    [ "$(tail -c 4 term.txt | od -An -tx1 | tr -d ' ')" = "0d1b5b4b" ] ||
      fail "the line is not erased when a signal ends the run: $(tail -c 20 term.txt | od -c)"
  fi
fi
exit $status
