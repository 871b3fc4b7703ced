#!/usr/bin/env bash
# relcalc-export's command line, through the binary: every option, the
# messages and exit statuses of wrong command lines and bad inputs, standard
# input, files per table under --output-dir and their protocol, a reader that
# goes away, and nothing written on any error.
# Usage: export_cli_test.sh RELCALC_EXPORT RELCALC_IMPORT VERSION FSYNC_SHIM FAULT_SHIM
#   CHANGE_SHIM
set -u
export=$1
import=$2
version=$3
shim=$4
fault_shim=$5
change_shim=$6
tests=$(cd "$(dirname "$0")/.." && pwd) || exit 1
work=$(mktemp -d) || exit 1
trap 'rm -rf "$work"' EXIT
cd "$work" || exit 1
failed=0

try="Try 'relcalc-export --help' for more information."
# A relcalc output: two input tables, two derived ones.
cat >out.txt <<'TEXT'
old(N,A)<-person(N,A),A>40
pair(N,M)<-person(N,A),person(M,A)

person(name, age)
'ann',70
'o’hara',45

old(N,A)
'ann',70
'o’hara',45

pair(N,M)
'ann','ann'
'o’hara','o’hara'
TEXT
derived=$'N,A\nann,70\no’hara,45\n\nN,M\nann,ann\no’hara,o’hara\n'
old=$'N,A\nann,70\no’hara,45\n'
printf 'p(X)<-q(X)\n\nq(X)\n1\n\np(X)\n1,2\n' >wide.txt
printf 'x\n' >-x.txt
cp out.txt ./-x.txt

program=$export program_name=relcalc-export out_file=stdout err_file=stderr
# shellcheck source=../check_program.sh
. "$tests/check_program.sh"

# The tables and formats; options anywhere, "--", a FILE that looks like an
# option.
check 0 "$derived" "" out.txt
check 0 "$old" "" --table=old out.txt
check 0 "$old" "" out.txt --table old --table=old
check 0 "$derived" "" --table=pair --table old -- -x.txt
check 0 $'name,age\nann,70\no’hara,45\n\nN,A\nann,70\no’hara,45\n\nN,M\nann,ann\no’hara,o’hara\n' "" --all out.txt
check 0 $'N,A\r\nann,70\r\no\'hara,45\r\n' "" --table=old --crlf --restore-apostrophes out.txt
check 0 $'N\tA\nann\t70\no’hara\t45\n' "" --tsv --table=old out.txt
check 0 $'{"tables": [\n  {"name": "old", "columns": ["N", "A"], "rows": [\n    ["ann", 70],\n    ["o’hara", 45]\n  ]}\n]}\n' "" --json --table=old out.txt
check 0 $'{"table": "old", "N": "ann", "A": 70}\n{"table": "old", "N": "o\'hara", "A": 45}\n' "" --jsonl --restore-apostrophes --table=old out.txt

# Standard input, from a file and through a pipe.
stdin=out.txt check 0 "$old" "" --table=old
stdin=out.txt check 0 "$old" "" --table=old -
cat out.txt | "$export" --table=old >stdout 2>stderr
[ $? = 0 ] && [ "$(cat stdout)" = "${old%$'\n'}" ] && [ ! -s stderr ] ||
  { echo "FAIL: a pipe on standard input: $(cat stdout stderr)"; failed=1; }

# Wrong command lines: exit 2, nothing on standard output.
check 2 "" "relcalc-export: invalid option -- 'x'"$'\n'"$try" -x out.txt
check 2 "" "relcalc-export: unrecognized option '--bogus'"$'\n'"$try" out.txt --bogus
check 2 "" "relcalc-export: option '--table' requires an argument"$'\n'"$try" out.txt --table
check 2 "" "relcalc-export: option '--all' doesn't allow an argument"$'\n'"$try" --all=1 out.txt
check 2 "" "relcalc-export: extra operand 'b.txt'"$'\n'"$try" out.txt b.txt
check 2 "" "relcalc-export: options '--csv' and '--json' cannot be combined"$'\n'"$try" --csv --json out.txt
check 2 "" "relcalc-export: options '--table' and '--all' cannot be combined"$'\n'"$try" --all --table=old out.txt
check 2 "" "relcalc-export: option '--crlf' applies to CSV and TSV only"$'\n'"$try" --jsonl --crlf out.txt
check 2 "" "relcalc-export: option '--force' needs '--output-dir'"$'\n'"$try" --force out.txt
check 2 "" "relcalc-export: empty directory for '--output-dir'"$'\n'"$try" --output-dir= out.txt

# Bad inputs: exit 1, one message per fault, nothing written.
check 1 "" "relcalc-export: out.txt: no table 'olt'; did you mean 'old'?"$'\n'"relcalc-export: out.txt: no table 'zzz'" --table=olt --table=zzz out.txt
printf '\nperson(name)\n1\n' >person.txt
check 1 "" "relcalc-export: person.txt: no derived tables; use --all" person.txt
check 1 "" "relcalc-export: wide.txt:7: table 'p', row 1: a row of 2 values where the header has 1 column" wide.txt
printf 'p(X)<-q(X)\n\np(X)\n\x27a\tb\x27\n\x27\xff\x27\n' >unfit.txt
check 1 "" "relcalc-export: unfit.txt:4: table 'p', row 1, column 1 (X): a tab, which TSV cannot hold" --tsv unfit.txt
check 1 "" "relcalc-export: unfit.txt:5: table 'p', row 2, column 1 (X): malformed UTF-8 at byte 1, which JSON cannot hold" --json unfit.txt
check 0 $'X\na\tb\n\xff\n' "" unfit.txt
check 1 "" "relcalc-export: missing.txt: No such file or directory" missing.txt
check 1 "" "relcalc-export: .: Is a directory" .
cat out.txt | TMPDIR=$work/none "$export" >stdout 2>stderr
[ $? = 1 ] && [ ! -s stdout ] &&
  [ "$(cat stderr)" = "relcalc-export: temporary copy of standard input: No such file or directory" ] ||
  { echo "FAIL: no directory for the temporary copy: $(cat stdout stderr)"; failed=1; }

# Help and version on standard output; a full standard output is an error.
"$export" --help >help 2>stderr && [ "$(head -n 1 help)" = "Usage: relcalc-export [OPTION]... [FILE]" ] &&
  ! awk 'length > 79 { found = 1 } END { exit !found }' help && [ ! -s stderr ] ||
  { echo "FAIL: --help"; failed=1; }
"$export" -h >help2 2>stderr && cmp -s help help2 || { echo "FAIL: -h"; failed=1; }
"$export" --version >stdout 2>stderr && [ "$(head -n 1 stdout)" = "relcalc-export $version" ] &&
  grep -q '^Copyright (C) ' stdout && grep -q '^License MIT' stdout ||
  { echo "FAIL: --version"; failed=1; }
for args in --help out.txt; do
  if "$export" $args >/dev/full 2>stderr; then
    echo "FAIL: relcalc-export $args >/dev/full: exit status 0"; failed=1
  elif [ "$(cat stderr)" != "relcalc-export: standard output: No space left on device" ]; then
    echo "FAIL: relcalc-export $args >/dev/full: $(cat stderr)"; failed=1
  fi
done

# A reader that goes away ends relcalc-export quietly, as SIGPIPE ends a
# pipeline's writer, also where SIGPIPE is ignored.
awk 'BEGIN { print "big(N)<-X=1"; print ""; print "big(N)"; for (i = 0; i < 300000; i++) print "\x27row " i "\x27" }' >big.txt
"$export" big.txt 2>stderr | head -c 10 >/dev/null
status=${PIPESTATUS[0]}
[ "$status" = 141 ] && [ ! -s stderr ] ||
  { echo "FAIL: | head: status $status, $(cat stderr)"; failed=1; }
(trap '' PIPE; "$export" --json big.txt 2>stderr | head -c 10 >/dev/null; echo "${PIPESTATUS[0]}" >status)
[ "$(cat status)" = 141 ] && [ ! -s stderr ] ||
  { echo "FAIL: | head with SIGPIPE ignored: status $(cat status), $(cat stderr)"; failed=1; }

# Closed standard streams are errors, not an empty input or a written table.
"$export" <&- >stdout 2>stderr
[ $? = 1 ] && [ "$(cat stderr)" = "relcalc-export: standard input: Bad file descriptor" ] ||
  { echo "FAIL: closed standard input: $(cat stderr)"; failed=1; }
"$export" out.txt >&- 2>stderr
[ $? = 1 ] && [ "$(cat stderr)" = "relcalc-export: standard output: Bad file descriptor" ] ||
  { echo "FAIL: closed standard output: $(cat stderr)"; failed=1; }
cp out.txt same.txt
"$export" same.txt >>same.txt 2>stderr
[ $? = 1 ] && [ "$(cat stderr)" = "relcalc-export: same.txt: is the same file as standard output" ] &&
  cmp -s out.txt same.txt || { echo "FAIL: input as output: $(cat stderr)"; failed=1; }

# --output-dir: a file per table, names made safe and reported, existing
# files kept unless --force.
mkdir d
check 0 "" "" --output-dir=d out.txt
[ "$(cat d/old.csv)" = "${old%$'\n'}" ] && [ "$(cat d/pair.csv)" = $'N,M\nann,ann\no’hara,o’hara' ] &&
  [ "$(ls d)" = $'old.csv\npair.csv' ] || { echo "FAIL: --output-dir: $(ls d)"; failed=1; }
check 1 "" "relcalc-export: d/old.csv: file exists; use --force to replace it"$'\n'"relcalc-export: d/pair.csv: file exists; use --force to replace it" --output-dir d out.txt
echo kept >d/old.json
check 1 "" "relcalc-export: d/old.json: file exists; use --force to replace it" --output-dir=d/ --json --table=old out.txt
[ "$(cat d/old.json)" = kept ] || { echo "FAIL: an existing file was replaced"; failed=1; }
check 0 "" "" --output-dir=d/ --json --table=old --force out.txt
[ "$(head -n 1 d/old.json)" = '{"tables": [' ] || { echo "FAIL: --force: $(cat d/old.json)"; failed=1; }
printf 'a(X)<-X=1\n\n.h(X)\n1\n\na/b(X)\n2\n\na(X)\n3\n\na(X)\n4\n' >names.txt
mkdir n
check 0 "" "relcalc-export: names.txt:3: table '.h' written to n/_.h.tsv: its name begins with '.'
relcalc-export: names.txt:6: table 'a/b' written to n/a_b.tsv: its name holds '/'
relcalc-export: names.txt:9: table 'a' written to n/a-2.tsv: a later table has its name, the one relcalc reads" --all --tsv --output-dir=n names.txt
# The later 'a', which relcalc reads, keeps the name.
[ "$(ls -A n | tr '\n' ' ')" = "_.h.tsv a-2.tsv a.tsv a_b.tsv " ] && [ "$(cat n/a.tsv)" = $'X\n4' ] &&
  [ "$(cat n/a-2.tsv)" = $'X\n3' ] || { echo "FAIL: safe names: $(ls -A n)"; failed=1; }
# Input bytes in messages are escaped, never sent to the terminal as they are.
printf 'a(X)<-X=1\n\n\033]0;t\a\033[2Jx/y(X)\n1\n' >escape.txt
check 1 "" "relcalc-export: escape.txt: no table '\\x1b]0;t\\x07\\x1b[2Jx/z'; did you mean '\\x1b]0;t\\x07\\x1b[2Jx/y'?" \
  --table=$'\033]0;t\a\033[2Jx/z' escape.txt
"$export" --all --output-dir=e escape.txt 2>stderr
grep -q $'[\a\033]' stderr || ! grep -qF "table '\\x1b]0;t\\x07\\x1b[2Jx/y' written to" stderr &&
  { echo "FAIL: a name's control bytes in the report: $(cat -A stderr)"; failed=1; }
# A missing directory is made, with those above it.
check 0 "" "" --output-dir=missing/sub --table=old out.txt
[ "$(cat missing/sub/old.csv)" = "${old%$'\n'}" ] || { echo "FAIL: no missing/sub/old.csv"; failed=1; }
check 1 "" "relcalc-export: out.txt/sub: Not a directory" --output-dir=out.txt/sub out.txt
check 1 "" "relcalc-export: out.txt: Not a directory" --output-dir=out.txt out.txt
check 1 "" "relcalc-export: wide.txt:7: table 'p', row 1: a row of 2 values where the header has 1 column" --output-dir=d wide.txt
[ ! -e d/p.csv ] || { echo "FAIL: a file written for a faulty table"; failed=1; }

# Each file is replaced as relcalc replaces its output: flushed, then renamed
# over the old one; a failed flush leaves the old file and no temporary file.
run_shim() {
  rm -f fsync.log
  local preload=(LD_PRELOAD="$shim:$fault_shim")
  [ -n "${RELCALC_EMULATOR:-}" ] && preload=(QEMU_SET_ENV="LD_PRELOAD=$shim:$fault_shim")
  env FSYNC_SHIM_LOG="$work/fsync.log" "${preload[@]}" \
    ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}verify_asan_link_order=0" \
    "$export" "$@" >stdout 2>stderr
}
echo old >d/old.csv
echo old >d/pair.csv
FSYNC_SHIM_FAIL=3 run_shim --force --output-dir=d out.txt
[ $? = 1 ] && [ "$(cat stderr)" = "relcalc-export: d/pair.csv: Input/output error
relcalc-export: d/old.csv: written before the failure" ] &&
  [ "$(cat d/old.csv)" = "${old%$'\n'}" ] && [ "$(cat d/pair.csv)" = old ] &&
  [ "$(ls -A d | tr '\n' ' ')" = "old.csv old.json pair.csv " ] ||
  { echo "FAIL: a failed flush: $(cat stderr; ls -A d; cat fsync.log)"; failed=1; }

# An input that changes after the first table's file is written: the error
# names the files already in place.
rm -rf c
mkdir c
cp out.txt changing.txt
offset=$(grep -b -m 1 "^'ann','ann'" changing.txt | cut -d : -f 1)
preload=(LD_PRELOAD="$change_shim")
[ -n "${RELCALC_EMULATOR:-}" ] && preload=(QEMU_SET_ENV="LD_PRELOAD=$change_shim")
env CHANGE_SHIM_FILE=changing.txt CHANGE_SHIM_OFFSET="$offset" CHANGE_SHIM_TEXT=$'\'a\'\n\'n\',\'\'' \
  "${preload[@]}" ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}verify_asan_link_order=0" \
  "$export" --output-dir=c changing.txt >stdout 2>stderr
[ $? = 1 ] && [ "$(cat stderr)" = "relcalc-export: changing.txt: changed while it was read
relcalc-export: c/old.csv: written before the failure" ] && [ "$(ls -A c)" = old.csv ] ||
  { echo "FAIL: an input changed after a file was written: $(cat stderr; ls -A c)"; failed=1; }

# Without --force, a file that appears after the first look is kept, and
# named: here a link to another file, planted right after that look.
rm -rf r
mkdir r
echo secret >r/victim
FAULT_PLANT=r/old.csv FAULT_PLANT_TARGET=victim run_shim --table=old --output-dir=r out.txt
[ $? = 1 ] && [ "$(cat stderr)" = "relcalc-export: r/old.csv: file exists; use --force to replace it" ] &&
  [ "$(cat r/victim)" = secret ] && [ -L r/old.csv ] && [ "$(ls -A r | tr '\n' ' ')" = "old.csv victim " ] ||
  { echo "FAIL: a file that appeared: $(cat stderr; ls -A r)"; failed=1; }
# Two exports of one table into one directory: never both succeed, and the
# file is whole.
awk 'BEGIN { print ""; print "big(X)"; for (i = 0; i < 300000; i++) print i }' >big.txt
for trial in 1 2 3 4 5 6 7 8 9 10; do
  rm -rf race
  mkdir race
  "$export" --table=big --output-dir=race big.txt 2>race1.err &
  pid=$!
  "$export" --table=big --output-dir=race big.txt 2>race2.err
  second=$?
  wait "$pid"
  first=$?
  if [ "$first" = 0 ] && [ "$second" = 0 ]; then
    echo "FAIL: trial $trial: both exports replaced race/big.csv"
    failed=1
    break
  fi
  [ "$(cat race1.err race2.err)" = "relcalc-export: race/big.csv: file exists; use --force to replace it" ] &&
    [ "$(ls -A race)" = big.csv ] && [ "$(wc -l <race/big.csv)" = 300001 ] ||
    { echo "FAIL: trial $trial: $(cat race1.err race2.err; ls -A race)"; failed=1; }
done

# A pipe's copy in $TMPDIR stops at --max-spool, before anything is written.
cat big.txt | "$export" --all --max-spool=1K >stdout 2>stderr
[ $? = 1 ] && [ ! -s stdout ] && [ "$(cat stderr)" = "relcalc-export: standard input: larger than the 1024 bytes that its temporary copy in \$TMPDIR may take; nothing was written (see --max-spool)" ] ||
  { echo "FAIL: --max-spool: $(cat stderr)"; failed=1; }
cat out.txt | "$export" --table=old --max-spool=1M >stdout 2>stderr
[ $? = 0 ] && [ "$(cat stdout)" = "${old%$'\n'}" ] || { echo "FAIL: --max-spool=1M: $(cat stderr)"; failed=1; }
check 2 "" "relcalc-export: invalid size for '--max-spool': '1X'"$'\n'"$try" --max-spool=1X out.txt

# What relcalc-import takes in, relcalc-export gives back.
printf 'id,name\n1,"Troy, NY"\n2,"say ""hi"""\n' >in.csv
"$import" in.csv 2>/dev/null | "$export" --all >back.csv && cmp -s in.csv back.csv ||
  { echo "FAIL: the round trip: $(cat back.csv)"; failed=1; }
exit $failed
