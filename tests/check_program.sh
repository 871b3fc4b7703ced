# shellcheck shell=bash
# Sourced by the programs' command-line tests, which set `program` (the
# command that runs the program), `program_name`, `out_file`, `err_file` and
# `failed`.
: "${program:?}" "${program_name:?}" "${out_file:?}" "${err_file:?}" "${failed:?}"
#
# check STATUS STDOUT STDERR [ARGUMENT]... : runs the program with standard
# input from $stdin (default: /dev/null), its standard output and error kept
# in $out_file and $err_file, and compares the status and both streams; a
# difference is printed and sets failed=1.
check() {
  local want_status=$1 want_out=$2 want_err=$3
  shift 3
  "$program" "$@" <"${stdin:-/dev/null}" >"$out_file" 2>"$err_file"
  local got=$?
  local out err
  out=$(cat "$out_file"; echo .)
  err=$(cat "$err_file")
  if [ "$got" != "$want_status" ] || [ "${out%.}" != "$want_out" ] || [ "$err" != "$want_err" ]; then
    echo "FAIL: $program_name $*"
    echo "  status $got (expected $want_status)"
    echo "  stdout: ${out%.}"
    echo "  stderr: $err"
    failed=1
  fi
}
