#!/usr/bin/env bash
# relcalc-import's command line, through the binary: options anywhere, "--",
# the messages and exit statuses of wrong command lines and bad inputs,
# standard input, the table name, the separator guessed and the options that
# read real files (--pad, --comment, --decimals), and nothing written on any
# error.
# Usage: import_cli_test.sh RELCALC_IMPORT RELCALC VERSION CHANGE_SHIM
# In a cross build, RELCALC_EMULATOR is set and the shim is preloaded into the
# emulated program alone, through qemu-user's QEMU_SET_ENV.
set -u
import=$1
relcalc=$2
version=$3
change_shim=$4
tests=$(cd "$(dirname "$0")/.." && pwd) || exit 1
work=$(mktemp -d) || exit 1
trap 'rm -rf "$work"' EXIT
cd "$work" || exit 1
failed=0

try="Try 'relcalc-import --help' for more information."
printf 'id,Name\n1,ann\n2,it'"'"'s\n' >people.csv
people=$'\npeople(id,Name)\n1,\'ann\'\n2,\'it’s\'\n'
people_report="relcalc-import: people.csv:3: 1 apostrophe replaced by ’ (1 in all)"
printf 'a,b\n1,2\n3\n' >short.csv
printf 'x\n' >-x.csv

program=$import program_name=relcalc-import out_file=out err_file=err
# shellcheck source=../check_program.sh
. "$tests/check_program.sh"

# Options anywhere, "--" ending them, a FILE that looks like an option.
check 0 "$people" "$people_report" people.csv
check 0 "${people/people(/staff(}" "${people_report}" people.csv --name=staff
check 0 "${people/people(/staff(}" "${people_report}" --name staff -- people.csv
check 0 $'\nx(c1)\n\'x\'\n' "" --no-header -- -x.csv
check 0 $'\nx(x)\n' "" --no-header --header -- -x.csv

# Standard input: a pipe is copied to a temporary file and read twice.
stdin=people.csv check 0 "${people/people(/table(}" "${people_report/people.csv/standard input}"
cat people.csv | "$import" - --text=id >out 2>err
[ "$(cat out)" = $'\ntable(id,Name)\n\'1\',\'ann\'\n\'2\',\'it’s\'' ] ||
  { echo "FAIL: a pipe on standard input: $(cat out err)"; failed=1; }

# Wrong command lines: exit 2, nothing on standard output.
check 2 "" "relcalc-import: invalid option -- 'x'"$'\n'"$try" -x people.csv
check 2 "" "relcalc-import: unrecognized option '--bogus'"$'\n'"$try" people.csv --bogus
check 2 "" "relcalc-import: option '--n' is ambiguous; possibilities: '--no-header' '--name' '--number'"$'\n'"$try" --n people.csv
check 2 "" "relcalc-import: option '--tsv' doesn't allow an argument"$'\n'"$try" --tsv=1 people.csv
check 2 "" "relcalc-import: option '--name' requires an argument"$'\n'"$try" people.csv --name
check 2 "" "relcalc-import: extra operand 'b.csv'"$'\n'"$try" people.csv b.csv
check 2 "" "relcalc-import: invalid table name 'People': a name is a lower-case letter followed by lower-case letters, digits and '_'"$'\n'"$try" --name=People people.csv
check 2 "" "relcalc-import: --delimiter takes one character other than '\"' and line ends, not ';;'"$'\n'"$try" --delimiter=';;' people.csv
check 2 "" "relcalc-import: --text: empty column in 'id,'"$'\n'"$try" --text=id, people.csv
check 2 "" "relcalc-import: --tsv and --delimiter both choose how fields end: give one of them"$'\n'"$try" --tsv --delimiter=';' people.csv
check 2 "" "relcalc-import: --tsv and --delimiter both choose how fields end: give one of them"$'\n'"$try" --delimiter=';' people.csv --tsv
check 2 "" "relcalc-import: --number: no column 'age' (the table has 2)"$'\n'"$try" --number=age people.csv
check 2 "" "relcalc-import: column 'id' is both --text and --number"$'\n'"$try" --text=id --number=1 people.csv

# Bad inputs: exit 1, one message, nothing written.
check 1 "" "relcalc-import: short.csv:3: a record of 1 field, where the header (line 1) has 2 (--pad fills a short record with empty fields)" short.csv
check 1 "" "relcalc-import: people.csv:2: column 2 (Name): 'ann' is not a decimal integer (digits with an optional '-', no leading zero)" --number=Name people.csv
# A value's control bytes are shown escaped, never sent to the terminal.
printf 'n\n1\033]0;t\a\033[2J\n' >control.csv
check 1 "" "relcalc-import: control.csv:2: column 1 (n): '1\\x1b]0;t\\x07\\x1b[2J' is not a decimal integer (digits with an optional '-', no leading zero)" --number=n control.csv
cat short.csv | "$import" >out 2>err
[ $? = 1 ] && [ ! -s out ] &&
  [ "$(cat err)" = "relcalc-import: standard input:3: a record of 1 field, where the header (line 1) has 2 (--pad fills a short record with empty fields)" ] ||
  { echo "FAIL: a malformed record through a pipe: $(cat out err)"; failed=1; }
cat people.csv | TMPDIR=$work/none "$import" >out 2>err
[ $? = 1 ] && [ ! -s out ] &&
  [ "$(cat err)" = "relcalc-import: temporary copy of standard input: No such file or directory" ] ||
  { echo "FAIL: no directory for the temporary copy: $(cat out err)"; failed=1; }
check 1 "" "relcalc-import: missing.csv: No such file or directory" missing.csv
check 1 "" "relcalc-import: 'no such.csv': No such file or directory" "no such.csv"
check 1 "" "relcalc-import: .: Is a directory" .
check 1 "" "relcalc-import: standard input: empty input: no record, so no columns"

# The separator guessed from the first records, and said where it is not a
# comma; --delimiter and --tsv choose it. A pipe is guessed from its copy,
# so nothing of it is lost, however long.
printf 'a;b;c\n1;2;3\n' >semi.csv
printf 'a\tb\n"x"\t1,5\n' >tabs.tsv
semi_note="relcalc-import: semi.csv:1: fields guessed to be separated by ';', as --delimiter=';' reads them"
check 0 $'\nsemi(a,b,c)\n1,2,3\n' "$semi_note" semi.csv
check 0 $'\nsemi(a_b_c)\n\'1;2;3\'\n' "relcalc-import: semi.csv:1: 1 column name changed to fit a header line, first \"a;b;c\" as a_b_c" --delimiter=, semi.csv
check 0 $'\ntabs(a,b)\n\'"x"\',\'1,5\'\n' "relcalc-import: tabs.tsv:1: fields guessed to be separated by tabs, as --tsv reads them" tabs.tsv
check 0 $'\ntabs(a,b)\n\'"x"\',\'1,5\'\n' "" --tsv tabs.tsv
stdin=semi.csv check 0 $'\ntable(a,b,c)\n1,2,3\n' "${semi_note/semi.csv/standard input}"
awk 'BEGIN { print "k|v"; for (i = 0; i < 100000; i++) print i "|x" }' | "$import" >out 2>err
[ $? = 0 ] && [ "$(wc -l <out)" = 100002 ] && [ "$(sed -n 3p out)" = "0,'x'" ] &&
  [ "$(cat err)" = "relcalc-import: standard input:1: fields guessed to be separated by '|', as --delimiter='|' reads them" ] ||
  { echo "FAIL: a long pipe separated by '|': $(head -c 300 out; cat err)"; failed=1; }

# --pad, --comment and --decimals, each change they make reported.
printf '## made by hand\nName,Adj. Close*,,qty\nann,459.9,x\n# gone\nbob,-0.5,y,2\n' >real.csv
check 0 $'\nreal(Name,Adj_Close,c3,qty)\n\'ann\',45990,\'x\',\n\'bob\',-50,\'y\',2\n' "relcalc-import: real.csv:1: 1 comment line skipped (2 in all)
relcalc-import: real.csv:2: 1 column name changed to fit a header line, first \"Adj. Close*\" as Adj_Close
relcalc-import: real.csv:2: 1 column name empty or of punctuation alone named after its position, first \"\" as c3
relcalc-import: real.csv:3: 1 short record padded with empty fields (1 in all)" --comment='#' --pad --decimals='Adj. Close*:2' real.csv
# The example of the manual page.
printf '## prices, 2026\nitem;price;stock\npear;1.25;3\nfig;0.5\n' >prices.csv
check 0 $'\nprices(item,price,stock)\n\'pear\',125,3\n\'fig\',50,\n' "relcalc-import: prices.csv:2: fields guessed to be separated by ';', as --delimiter=';' reads them
relcalc-import: prices.csv:1: 1 comment line skipped (1 in all)
relcalc-import: prices.csv:4: 1 short record padded with empty fields (1 in all)" --comment='#' --pad --decimals=price:2 prices.csv
check 1 "" "relcalc-import: real.csv:2: a record of 4 fields, where the header (line 1) has 1 (it begins with '#': --comment='#' skips comment lines)" real.csv
printf 'p,q\n1.5,2\n1.25,3\n' >dec.csv
check 1 "" "relcalc-import: dec.csv:3: column 1 (p): '1.25' has more than 1 digit after the point (--decimals=p:1)" --decimals=p:1 dec.csv
check 1 "" "relcalc-import: dec.csv:2: column 1 (p): '1.5' is a decimal, not an integer (--decimals=p:1 writes such values as integers)" --number=p dec.csv
check 0 $'\ndec(p,q)\n150,20\n125,30\n' "" --decimals=p:2 --decimals=2:1 dec.csv
check 2 "" "relcalc-import: --decimals takes COLUMN:DIGITS, DIGITS from 1 to 9, not 'p:0'"$'\n'"$try" --decimals=p:0 dec.csv
check 2 "" "relcalc-import: --decimals takes COLUMN:DIGITS, DIGITS from 1 to 9, not 'p'"$'\n'"$try" --decimals=p dec.csv
check 2 "" "relcalc-import: --decimals: no column 'r' (the table has 2)"$'\n'"$try" --decimals=r:2 dec.csv
check 2 "" "relcalc-import: column 'p' is both --number and --decimals"$'\n'"$try" --number=p --decimals=p:2 dec.csv
check 2 "" "relcalc-import: --comment takes one character other than the separator and line ends, not '##'"$'\n'"$try" --comment='##' dec.csv
check 2 "" "relcalc-import: --comment takes one character other than the separator and line ends, not ','"$'\n'"$try" --comment=, dec.csv
check 2 "" "relcalc-import: --comment takes one character other than the separator and line ends, not ';'"$'\n'"$try" --delimiter=';' --comment=';' dec.csv
check 2 "" "relcalc-import: option '--pad' doesn't allow an argument"$'\n'"$try" --pad=1 dec.csv

# Help and version on standard output; a full standard output is an error.
"$import" --help >out 2>err && [ "$(head -n 1 out)" = "Usage: relcalc-import [OPTION]... [FILE]" ] &&
  ! awk 'length > 79 { found = 1 } END { exit !found }' out && [ ! -s err ] ||
  { echo "FAIL: --help"; failed=1; }
"$import" -h >out2 2>err && cmp -s out out2 || { echo "FAIL: -h"; failed=1; }
"$import" --version >out 2>err && [ "$(head -n 1 out)" = "relcalc-import $version" ] &&
  grep -q '^License MIT' out ||
  { echo "FAIL: --version"; failed=1; }
for args in --help "people.csv"; do
  if "$import" $args >/dev/full 2>err; then
    echo "FAIL: relcalc-import $args >/dev/full: exit status 0"; failed=1
  elif ! grep -q '^relcalc-import: standard output: No space left on device$' err; then
    echo "FAIL: relcalc-import $args >/dev/full: $(cat err)"; failed=1
  fi
done

# A closed standard stream is an error, not an empty input or a written block.
"$import" <&- >out 2>err
[ $? = 1 ] && [ "$(cat err)" = "relcalc-import: standard input: Bad file descriptor" ] ||
  { echo "FAIL: closed standard input: $(cat err)"; failed=1; }
"$import" people.csv >&- 2>err
[ $? = 1 ] && [ "$(cat err)" = "relcalc-import: standard output: Bad file descriptor" ] ||
  { echo "FAIL: closed standard output: $(cat err)"; failed=1; }

# The input as its own standard output is refused before it is read.
cp people.csv same.csv
"$import" same.csv >>same.csv 2>err
[ $? = 1 ] && [ "$(cat err)" = "relcalc-import: same.csv: is the same file as standard output" ] &&
  cmp -s people.csv same.csv || { echo "FAIL: input as output: $(cat err)"; failed=1; }

# A file changed between the two passes: each chunk of 256 KiB is
# checked before a row of it is written, so the block holds only rows read
# as the first pass read them, and the run fails. changed FILE OFFSET TEXT
# runs relcalc-import on FILE with TEXT written at OFFSET before the second
# pass.
changed() {
  local preload=(LD_PRELOAD="$change_shim")
  [ -n "${RELCALC_EMULATOR:-}" ] && preload=(QEMU_SET_ENV="LD_PRELOAD=$change_shim")
  env CHANGE_SHIM_FILE="$1" CHANGE_SHIM_OFFSET="$2" CHANGE_SHIM_TEXT="$3" "${preload[@]}" \
    ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}verify_asan_link_order=0" \
    "$import" "$1" >out 2>err
}
make_big() { { echo 'id,n'; seq 1 400000 | sed 's/.*/&,&/'; } >big.csv; }
make_big
"$import" big.csv >whole 2>err || { echo "FAIL: big.csv: $(cat err)"; failed=1; }
changed big.csv 3000000 q
status=$?
rows=$(($(wc -l <out) - 2))
[ $status = 1 ] && [ "$rows" -gt 0 ] && [ "$rows" -lt 400000 ] &&
  [ "$(cat err)" = "relcalc-import: big.csv: changed while it was read: the block written holds only its first $rows rows" ] &&
  cmp -s out <(head -n $((rows + 2)) whole) ||
  { echo "FAIL: a file changed in its third megabyte (twelfth chunk): status $status, $(cat err)"; failed=1; }
make_big
changed big.csv 8 q
[ $? = 1 ] && [ ! -s out ] &&
  [ "$(cat err)" = "relcalc-import: big.csv: changed while it was read: nothing was written" ] ||
  { echo "FAIL: a file changed in its first chunk: $(cat err)"; failed=1; }
rm -f big.csv whole

# A reader that goes away ends relcalc-import quietly, as it ends relcalc,
# and leaves no temporary copy of standard input.
mkdir gone.tmp
awk 'BEGIN { print "a,b"; for (i = 0; i < 200000; i++) print i ",x" }' |
  TMPDIR=$work/gone.tmp "$import" 2>err | head -c 1 >/dev/null
status=${PIPESTATUS[1]}
[ "$status" = 141 ] && [ ! -s err ] && [ -z "$(ls -A gone.tmp)" ] ||
  { echo "FAIL: a reader that goes away: status $status, $(cat err), left $(ls -A gone.tmp)"; failed=1; }

# A pipe's copy in $TMPDIR stops at --max-spool, before anything is written;
# a wrong size is a usage error.
awk 'BEGIN { print "a,b"; for (i = 0; i < 2000; i++) print i ",x" }' >spool.csv
cat spool.csv | "$import" --max-spool=2K >out 2>err
[ $? = 1 ] && [ ! -s out ] && [ "$(cat err)" = "relcalc-import: standard input: larger than the 2048 bytes that its temporary copy in \$TMPDIR may take; nothing was written (see --max-spool)" ] ||
  { echo "FAIL: --max-spool: $(cat err)"; failed=1; }
cat spool.csv | "$import" --max-spool=1M >out 2>err && [ "$(wc -l <out)" = 2002 ] ||
  { echo "FAIL: --max-spool=1M: $(cat err)"; failed=1; }
"$import" --max-spool=-1 spool.csv >out 2>err
[ $? = 2 ] && [ "$(head -n 1 err)" = "relcalc-import: invalid size for '--max-spool': '-1'" ] ||
  { echo "FAIL: --max-spool=-1: $(cat err)"; failed=1; }

# What relcalc-import writes is a relcalc input of its own.
"$import" people.csv 2>/dev/null >in.txt && "$relcalc" in.txt - >out 2>err &&
  cmp -s in.txt out || { echo "FAIL: relcalc does not echo the block: $(cat err)"; failed=1; }
exit $failed
