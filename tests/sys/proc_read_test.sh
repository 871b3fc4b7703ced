#!/bin/bash
# relcalc counts its processors from /proc and the cgroup files; a read of
# them that fails must not stop the run: the count falls back quietly.
# Usage: proc_read_test.sh RELCALC SHIM INPUT EXPECTED_OUTPUT
set -u
relcalc=$1 shim=$2 input=$3 expected=$4
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failed=0
preload=(LD_PRELOAD="$shim")
[ -n "${RELCALC_EMULATOR:-}" ] && preload=(QEMU_SET_ENV="LD_PRELOAD=$shim")
for threads in "" --parallel=3; do
  env "${preload[@]}" ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}verify_asan_link_order=0" \
    "$relcalc" $threads "$input" "$work/out" >"$work/stdout" 2>"$work/stderr"
  status=$?
  if [ $status -ne 0 ] || [ -s "$work/stdout" ] || [ -s "$work/stderr" ] ||
    ! cmp -s "$work/out" "$expected"; then
    echo "FAIL [${threads:-default threads}]: status $status, stderr: $(cat "$work/stderr")"
    failed=1
  fi
done
exit $failed
