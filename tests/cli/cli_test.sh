#!/usr/bin/env bash
# The files of a run, through the relcalc binary: exit statuses and messages
# on faults, "-", links, and what a failed run leaves behind; the command line.
# Usage: cli_test.sh RELCALC CASE.in CASE.out VERSION FSYNC_SHIM FAULT_SHIM
set -u
relcalc=$1
good_in=$2
good_out=$3
version=$4
shim=$5
fault_shim=$6

work=$(mktemp -d) || exit 1
work=$(cd "$work" && pwd -P) || exit 1
trap 'umount "$work/mnt" 2>/dev/null; chmod -R u+rwx "$work" 2>/dev/null; rm -rf "$work"' EXIT
umask 022
cd "$work" || exit 1
cp "$good_in" in
is_root=false
[ "$(id -u)" = 0 ] && is_root=true

passed=0
failed=0
current=""
case_failed=false

fail() {
  echo "FAIL [$current]: $*"
  case_failed=true
}

# Counts the case that ends.
end_case() {
  [ -z "$current" ] && return
  if $case_failed; then failed=$((failed + 1)); else passed=$((passed + 1)); fi
}

# Starts a case: a fresh directory d/ holding only what the case creates.
begin() {
  end_case
  current=$1
  case_failed=false
  chmod -R u+rwx d 2>/dev/null
  rm -rf d
  mkdir d
}

# Runs relcalc with the given arguments, keeping its output streams.
run() {
  "$relcalc" "$@" >stdout 2>stderr
  status=$?
}

expect_status() {
  [ "$status" = "$1" ] || fail "exit status $status, expected $1; stderr: $(cat stderr)"
}

# Expects exit 1 with exactly one line "relcalc: PATH: REASON" on standard
# error and nothing on standard output.
expect_error() {
  local path=$1 reason=$2
  expect_status 1
  [ "$(cat stderr)" = "relcalc: $path: $reason" ] ||
    fail "stderr '$(cat stderr)', expected 'relcalc: $path: $reason'"
  [ -s stdout ] && fail "unexpected standard output"
}

# Prints why the current case is skipped.
skip() {
  echo "SKIP [$current]: $*"
}

# Runs relcalc like run() with the fsync shim, which logs each file flushed
# to fsync.log and fails the flush numbered $FSYNC_SHIM_FAIL, and the fault
# shim, which forces the faults its FAULT_ variables name.
# In a cross build (RELCALC_EMULATOR set) the shims are preloaded into the
# emulated program alone: qemu-user sets QEMU_SET_ENV's variables for it.
run_shim() {
  rm -f fsync.log
  local preload=(LD_PRELOAD="$shim:$fault_shim")
  [ -n "${RELCALC_EMULATOR:-}" ] && preload=(QEMU_SET_ENV="LD_PRELOAD=$shim:$fault_shim")
  env FSYNC_SHIM_LOG="$work/fsync.log" "${preload[@]}" \
    ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}verify_asan_link_order=0" \
    "$relcalc" "$@" >stdout 2>stderr
  status=$?
}

# Expects the files flushed, in order, to match the patterns $1... (extended
# regular expressions, relative to the work directory).
expect_synced() {
  local got want
  got=$(cut -d ' ' -f 2- fsync.log 2>/dev/null)
  want=$(for pattern in "$@"; do echo "$work/$pattern"; done)
  [[ "$got" =~ ^$want$ ]] || fail "flushed: $(echo $got), expected: $(echo $want)"
}

# A temporary file beside d/out.
temp_out='d/\.out\.[A-Za-z0-9]{6}'

# Expects a silent successful run.
expect_success() {
  expect_status 0
  [ -s stdout ] || [ -s stderr ] && fail "a successful run printed something"
}

expect_file() {
  cmp -s "$1" "$2" || fail "$2 does not hold the expected bytes"
}

expect_mode() {
  [ "$(stat -c %a "$2")" = "$1" ] || fail "$2 has mode $(stat -c %a "$2"), expected $1"
}

# Expects directory $1 to hold exactly the names $2... (no temporary file).
expect_only() {
  local dir=$1
  shift
  [ "$(ls -A "$dir" | sort | tr '\n' ' ')" = "$(for name in "$@"; do echo "$name"; done | sort | tr '\n' ' ')" ] ||
    fail "$dir holds: $(ls -A "$dir" | tr '\n' ' ')"
}

# The command line: each row is a run in a fresh d/, with its exit status,
# the first line of standard output ("" for none), standard error ("" for
# none; with exit 2 the line "Try ..." must follow) and the names in d/
# afterwards. The current directory holds the inputs "in" and "-in".
try="Try 'relcalc --help' for more information."
usage="Usage: relcalc [OPTION]... INPUT OUTPUT"
version="relcalc $version"
cp in ./-in
# command_line STATUS STDOUT STDERR "NAME..." ARGUMENT...
command_line() {
  local want_status=$1 want_out=$2 want_err=$3 names=$4
  shift 4
  begin "command line: relcalc $*"
  run "$@"
  expect_status "$want_status"
  [ "$(head -n 1 stdout)" = "$want_out" ] || fail "standard output begins '$(head -n 1 stdout)'"
  local err=$want_err
  [ "$want_status" = 2 ] && err="$want_err"$'\n'"$try"
  [ "$(cat stderr)" = "$err" ] || fail "standard error '$(cat stderr)', expected '$err'"
  # shellcheck disable=SC2086
  expect_only d $names
}
command_line 0 "" "" out in d/out
command_line 0 "" "" out -- in d/out
command_line 0 "" "" out in -- d/out
command_line 0 "" "" out in d/out --
command_line 0 "" "" out -- -in d/out
command_line 0 "" "" out ./-in d/out
command_line 0 "$usage" "" "" --help
command_line 0 "$usage" "" "" -h
command_line 0 "$usage" "" "" in --help
command_line 0 "$usage" "" "" in d/out --help
command_line 0 "$usage" "" "" in --he d/out
command_line 0 "$usage" "" "" -h --frob
command_line 0 "$usage" "" "" in d/out d/extra -h
command_line 0 "$version" "" "" --version
command_line 0 "$version" "" "" in d/out --vers
command_line 0 "$version" "" "" --version --help
command_line 2 "" "relcalc: unrecognized option '--frob'" "" --frob in d/out
command_line 2 "" "relcalc: unrecognized option '--frob=1'" "" in d/out --frob=1
command_line 2 "" "relcalc: invalid option -- 'x'" "" -x in d/out
command_line 2 "" "relcalc: invalid option -- 'x'" "" -xh
command_line 0 "$usage" "" "" -hx
command_line 0 "" "" out --parallel=1 in d/out
command_line 0 "" "" out --parallel 3 in d/out
command_line 0 "" "" out in d/out --parallel=0099999999999
command_line 0 "" "" out --lock-timeout=5 in d/out
command_line 0 "" "" out --lock-timeout 0.5 in d/out
command_line 2 "" "relcalc: invalid number of seconds: '-1'" "" --lock-timeout=-1 in d/out
command_line 2 "" "relcalc: invalid number of seconds: '1.'" "" --lock-timeout=1. in d/out
command_line 2 "" "relcalc: invalid number of seconds: ''" "" --lock-timeout= in d/out
command_line 2 "" "relcalc: invalid number of threads: '0'" "" --parallel=0 in d/out
command_line 2 "" "relcalc: invalid number of threads: '-1'" "" --parallel=-1 in d/out
command_line 2 "" "relcalc: invalid number of threads: '2x'" "" in d/out --parallel 2x
command_line 2 "" "relcalc: invalid number of threads: ''" "" --parallel= in d/out
command_line 2 "" "relcalc: option '--parallel' requires an argument" "" in d/out --parallel
command_line 0 "" "" out --warn -Wno-row-length in d/out
command_line 0 "" "" out --warn -W no-space -Wspace -Werror -Wno-error in d/out
command_line 0 "" "" out in d/out --warn --max-findings=0
command_line 2 "" "relcalc: unknown warning option '-Wspce'; did you mean '-Wspace'?" "" -Wspce in d/out
command_line 2 "" "relcalc: unknown warning option '-Wno-frob'" "" --check -Wno-frob in
command_line 2 "" "relcalc: option requires an argument -- 'W'" "" in d/out -W
command_line 2 "" "relcalc: invalid number of findings: '-1'" "" --max-findings=-1 in d/out
command_line 2 "" "relcalc: invalid number of findings: ''" "" --max-findings= in d/out
command_line 2 "" "relcalc: option '--help' doesn't allow an argument" "" --help=yes
command_line 2 "" "relcalc: unrecognized option '--frob'" "" --frob --help
command_line 2 "" "relcalc: missing operand" ""
command_line 2 "" "relcalc: missing operand" "" --
command_line 2 "" "relcalc: missing output operand after 'in'" "" in
command_line 2 "" "relcalc: missing output operand after '-'" "" -
command_line 2 "" "relcalc: extra operand 'd/c'" "" in d/out d/c
command_line 2 "" "relcalc: extra operand '--help'" "" in d/out -- --help
command_line 1 "" "relcalc: -x: No such file or directory" "" -- -x d/out
command_line 1 "" "relcalc: d/missing: No such file or directory" "" d/missing d/out
command_line 1 "" "relcalc: 'd/no such': No such file or directory" "" "d/no such" d/out
command_line 1 "" "relcalc: 'd/a'\$'\\t''b': No such file or directory" "" $'d/a\tb' d/out
command_line 1 "" "relcalc: '': No such file or directory" "" "" d/out

# Closed standard streams: each row closes streams with REDIRECTIONS and runs
# with d/out holding "old"; OUTPUT is what d/out holds afterwards ("old", or
# "new" for the expected output). A closed stream named as "-" is an error; a
# closed stream that is not used is no error, and no file takes its place.
# closed_streams REDIRECTIONS STATUS STDERR OUTPUT ARGUMENT...
closed_streams() {
  local redirections=$1 want_status=$2 want_err=$3 want_out=$4
  shift 4
  begin "closed streams: relcalc $* $redirections"
  echo old >d/out
  eval '"$relcalc" "$@" >stdout 2>stderr '"$redirections"
  status=$?
  expect_status "$want_status"
  [ "$(cat stderr)" = "$want_err" ] || fail "standard error '$(cat stderr)', expected '$want_err'"
  if [ "$want_out" = old ]; then
    [ "$(cat d/out)" = old ] || fail "d/out changed"
  else
    expect_file "$good_out" d/out
  fi
  expect_only d out
}
bad_fd="Bad file descriptor"
closed_streams '<&-' 1 "relcalc: standard input: $bad_fd" old - d/out
closed_streams '<&- >&-' 1 "relcalc: standard input: $bad_fd" old - -
closed_streams '>&-' 1 "relcalc: standard output: $bad_fd" old in -
closed_streams '>&-' 1 "relcalc: /dev/stdout: $bad_fd" old in /dev/stdout
closed_streams '2>&-' 1 "" old in /dev/stderr
closed_streams '>&-' 1 "relcalc: standard output: $bad_fd" old --help
closed_streams '>&-' 1 "relcalc: standard output: $bad_fd" old --version
closed_streams '<&-' 0 "" new in d/out
closed_streams '>&-' 0 "" new in d/out
closed_streams '<&- >&- 2>&-' 0 "" new in d/out
closed_streams '2>&-' 1 "" old d/missing d/out
closed_streams '2>&-' 1 "" old --warn in d/out
closed_streams '2>&-' 1 "" old --stats in d/out

begin "messages name - as standard input and standard output"
"$relcalc" - d/out <d >stdout 2>stderr
status=$?
expect_error "standard input" "Is a directory"
"$relcalc" in - >/dev/full 2>stderr
status=$?
expect_error "standard output" "No space left on device"

begin "success writes the output and prints nothing"
run in d/out
expect_success
expect_file "$good_out" d/out
expect_mode 644 d/out
expect_only d out

begin "an existing output is replaced and keeps its permission bits"
echo old >d/out
chmod 640 d/out
run in d/out
expect_success
expect_file "$good_out" d/out
expect_mode 640 d/out
expect_only d out

begin "the output is flushed to the disk before the run succeeds"
run_shim in d/out
expect_success
expect_file "$good_out" d/out
expect_synced "$temp_out" d
run_shim in -
expect_status 0
expect_file "$good_out" stdout
expect_synced stdout

begin "a failing flush fails the run and keeps the old output"
echo old >d/out
FSYNC_SHIM_FAIL=1 run_shim in d/out
expect_error d/out "Input/output error"
[ "$(cat d/out)" = old ] || fail "the existing output changed"
expect_only d out

begin "an output with two hard links is written in place"
echo old >d/out
ln d/out d/link
inode=$(stat -c %i d/out)
run_shim in d/out
expect_success
expect_file "$good_out" d/out
[ "$(stat -c %i:%h d/out)" = "$inode:2" ] || fail "d/out is no longer the linked file"
expect_synced "$temp_out" d d/out
expect_only d out link

begin "a failing flush before the copy keeps an output with two links"
echo old >d/out
ln d/out d/link
FSYNC_SHIM_FAIL=1 run_shim in d/out
expect_error d/out "Input/output error"
[ "$(cat d/link)" = old ] || fail "the existing output changed"
expect_only d out link

begin "a failing flush of the temporary file's directory keeps an output with two links"
echo old >d/out
ln d/out d/link
FSYNC_SHIM_FAIL=2 run_shim in d/out
expect_error d/out "Input/output error"
[ "$(cat d/link)" = old ] || fail "the existing output changed"
expect_only d out link

begin "a copy over the output that fails names the file holding the result"
echo old >d/out
ln d/out d/link
FAULT_WRITE_PATH=$work/d/out FAULT_WRITE_ERRNO=5 FAULT_WRITE_AT=10 run_shim in d/out
expect_status 1
kept=$(sed -n 's/^relcalc: d\/out: Input\/output error; d\/out may be incomplete, the complete output is in \(.*\)$/\1/p' stderr)
[[ "$kept" =~ ^$temp_out$ ]] || fail "stderr: $(cat stderr)"
[ -n "$kept" ] && expect_file "$good_out" "$kept"
expect_only d out link "${kept#d/}"

begin "a failing flush after the copy in place says the output may not last, and where a copy is"
echo old >d/out
ln d/out d/link
FSYNC_SHIM_FAIL=3 run_shim in d/out
expect_status 1
kept=$(sed -n 's/^relcalc: d\/out: Input\/output error; d\/out was replaced but may not survive a crash, the complete output is also in \(.*\)$/\1/p' stderr)
[[ "$kept" =~ ^$temp_out$ ]] || fail "stderr: $(cat stderr)"
[ -n "$kept" ] && expect_file "$good_out" "$kept"
expect_file "$good_out" d/out
expect_only d out link "${kept#d/}"

begin "SIGKILL during the copy in place leaves the complete temporary file beside the output"
head -c 5000 /dev/zero | tr '\0' x >d/out
ln d/out d/link
FAULT_WRITE_PATH=$work/d/out FAULT_WRITE_AT=100000000 FAULT_SIGNAL=9 FAULT_SIGNAL_AFTER=write \
  run_shim in d/out
expect_status 137
kept=$(find d -mindepth 1 -maxdepth 1 ! -name out ! -name link -printf '%f\n')
[[ "d/$kept" =~ ^$temp_out$ ]] || fail "d holds: $(ls -A d | tr '\n' ' ')"
[ -n "$kept" ] && expect_file "$good_out" "d/$kept"
cmp -s -n "$(stat -c %s "$good_out")" "$good_out" d/out || fail "d/out does not begin with the output"

begin "in place, a full disk fails before the old output is touched, its size kept"
# The reservation gets as far as the disk allows before it fails.
echo old >d/out
ln d/out d/link
FAULT_WRITE_PATH=$work/d/out FAULT_WRITE_AT=100 run_shim in d/out
expect_error d/out "No space left on device"
echo old | cmp -s - d/link || fail "the existing output changed: $(od -c d/link | head -n 3)"
expect_only d out link

begin "a temporary file's name that is taken is chosen again"
echo old >d/out
FAULT_CREATE_TAKEN=3 run_shim in d/out
expect_success
expect_file "$good_out" d/out
expect_only d out
# Past a hundred tries the run gives up, keeping the old output.
FAULT_CREATE_TAKEN=1000 run_shim in d/new
expect_error d/new "File exists"
expect_only d out

begin "a signal as the temporary file is created leaves no file behind"
echo old >d/out
FAULT_SIGNAL=15 FAULT_SIGNAL_AFTER=create run_shim in d/out
expect_status 143
[ "$(cat d/out)" = old ] || fail "the existing output changed"
FAULT_SIGNAL=15 FAULT_SIGNAL_AFTER=create run_shim in d/new
expect_status 143
expect_only d out

begin "in place, a signal after the space is reserved leaves the old output, its size kept"
echo old >d/out
ln d/out d/link
FAULT_SIGNAL=15 FAULT_SIGNAL_AFTER=fallocate run_shim in d/out
expect_status 143
echo old | cmp -s - d/link || fail "the existing output changed: $(od -c d/link | head -n 3)"
expect_only d out link

begin "in place on a full ext4 file system, the old output is kept whole or replaced whole"
# A 16 MiB file system, an old output of 11000 bytes with two links, a new
# one of 1.5 MB, and the free space between one and two new outputs.
if ! $is_root || ! command -v mkfs.ext4 >/dev/null; then
  skip "needs root and mkfs.ext4 to loop-mount a small file system"
elif ! truncate -s 16M fs.img || ! mkfs.ext4 -q -F fs.img 2>/dev/null || ! mkdir -p mnt ||
  ! mount -o loop fs.img mnt 2>/dev/null; then
  skip "cannot loop-mount an ext4 image here"
else
  awk 'BEGIN { print ""; print "t(X)"; for (i = 0; i < 100000; i++) printf "%014d\n", i }' >full.in
  "$relcalc" full.in full.out
  head -c 11000 /dev/zero | tr '\0' o >old.out
  new_size=$(stat -c %s full.out)
  failures=0
  for tenths in 11 13 15 17 19; do
    rm -rf mnt/*
    cp old.out mnt/out
    ln mnt/out mnt/link
    avail=$(df --output=avail -B1 mnt | tail -n 1)
    fallocate -l $((avail - new_size * tenths / 10)) mnt/filler
    "$relcalc" full.in mnt/out >stdout 2>stderr
    status=$?
    if [ "$status" = 0 ]; then
      expect_file full.out mnt/link
    else
      failures=$((failures + 1))
      expect_error mnt/out "No space left on device"
      expect_file old.out mnt/link
    fi
    expect_only mnt out link filler
  done
  [ "$failures" = 0 ] && fail "no fill level made the disk full"
  echo "full disk: $failures of 5 fill levels failed" >&2
  umount mnt
fi

begin "a failing flush of the directory after the rename says the output may not last"
echo old >d/out
FSYNC_SHIM_FAIL=2 run_shim in d/out
expect_error d/out "Input/output error; d/out was replaced but may not survive a crash"
expect_file "$good_out" d/out
expect_only d out

begin "a signal after the commit point does not fail the run"
# The rename, or in place the copy over the output, is the commit point.
echo old >d/out
FAULT_SIGNAL=15 FAULT_SIGNAL_AFTER=rename run_shim in d/out
expect_success
expect_file "$good_out" d/out
expect_only d out
ln d/out d/link
FAULT_SIGNAL=15 FAULT_SIGNAL_AFTER=ftruncate run_shim in d/out
expect_success
expect_file "$good_out" d/link
expect_only d out link

begin "in place, a run waits for another's lock on the output, then replaces it whole"
if ! command -v flock >/dev/null; then
  skip "needs flock(1)"
else
  echo old >d/out
  ln d/out d/link
  exec 4<d/link
  flock -x 4
  "$relcalc" in d/out 4<&- >stdout 2>stderr &
  pid=$!
  sleep 0.5
  kill -0 "$pid" 2>/dev/null || fail "the run did not wait for the lock"
  [ "$(cat d/link)" = old ] || fail "the output changed while another run held its lock"
  exec 4<&-
  wait "$pid"
  status=$?
  # A wait of over a second says so (the next case); on a slow machine this
  # one may, and is otherwise silent.
  [ "$(cat stderr)" = "relcalc: d/out: waiting for another relcalc writing it" ] && : >stderr
  expect_success
  expect_file "$good_out" d/out
  expect_only d out link
fi

begin "in place, a run waiting for another's lock says so, and a signal or --lock-timeout ends the wait"
if ! command -v flock >/dev/null; then
  skip "needs flock(1)"
else
  echo old >d/out
  ln d/out d/link
  exec 4<d/link
  flock -x 4
  # The JSON file's commit comes first, and does not hold the signals off.
  "$relcalc" --stats-json=d/s.json in d/out 4<&- >stdout 2>stderr &
  pid=$!
  waiting="relcalc: d/out: waiting for another relcalc writing it"
  for _ in $(seq 100); do
    [ "$(cat stderr)" = "$waiting" ] && break
    sleep 0.1
  done
  [ "$(cat stderr)" = "$waiting" ] || fail "no message while waiting: '$(cat stderr)'"
  kill -TERM "$pid"
  sleep 0.5
  exec 4<&-
  wait "$pid"
  status=$?
  expect_status 143
  [ "$(cat d/link)" = old ] || fail "the output changed"
  expect_only d out link s.json
  rm d/s.json
  exec 4<d/link
  flock -x 4
  "$relcalc" --lock-timeout=0.2 in d/out 4<&- >stdout 2>stderr
  status=$?
  expect_error d/out \
    "another relcalc was still writing it after 0.2 seconds (--lock-timeout); left as it was"
  exec 4<&-
  [ "$(cat d/link)" = old ] || fail "the output changed"
  expect_only d out link
fi

begin "two runs on one output written in place leave one of their outputs whole"
awk 'BEGIN { print ""; print "t(X)"; for (i = 0; i < 200000; i++) print "\047a\047" }' >a.in
awk 'BEGIN { print ""; print "t(X)"; for (i = 0; i < 150000; i++) print "\047bb\047" }' >b.in
echo old >d/out
ln d/out d/link
for trial in 1 2 3; do
  "$relcalc" a.in d/out 2>stderr.a &
  pid=$!
  "$relcalc" b.in d/link 2>stderr.b
  status=$?
  wait "$pid" || status=$?
  expect_status 0
  cmp -s a.in d/out || cmp -s b.in d/out || fail "trial $trial: the output mixes the two runs"
done
expect_only d out link

begin "an output owned by another user or group keeps its owner, group and mode"
if $is_root; then
  for owner in 12345:12345 0:12345 12345:0; do
    echo old >d/out
    chown "$owner" d/out
    chmod 640 d/out
    run in d/out
    expect_success
    expect_file "$good_out" d/out
    [ "$(stat -c %u:%g d/out)" = "$owner" ] || fail "owner $(stat -c %u:%g d/out), expected $owner"
    expect_mode 640 d/out
    expect_only d out
  done
else
  skip "needs root to give a file another owner"
fi

begin "a writable output in a directory that may not be written is written in place"
# As root, the case runs as nobody, for whom permission bits count.
as_user=()
if $is_root; then
  command -v setpriv >/dev/null && as_user=(setpriv --reuid=65534 --regid=65534 --clear-groups)
fi
if $is_root && [ ${#as_user[@]} = 0 ]; then
  skip "needs setpriv to run as an unprivileged user"
elif ! "${as_user[@]}" "$relcalc" --version >/dev/null 2>&1; then
  skip "the unprivileged user may not run $relcalc"
else
  chmod 755 "$work"
  mkdir d/locked d/tmp
  echo old >d/locked/out
  $is_root && chown 65534 d/locked/out
  chmod 777 d/tmp
  chmod 555 d/locked
  TMPDIR=$work/d/tmp "${as_user[@]}" "$relcalc" in d/locked/out >stdout 2>stderr
  status=$?
  expect_success
  expect_file "$good_out" d/locked/out
  expect_only d/locked out
  expect_only d/tmp
  # With no directory to write the temporary file in, the run fails.
  echo old >d/locked/out
  chmod 555 d/tmp
  TMPDIR=$work/d/tmp "${as_user[@]}" "$relcalc" in d/locked/out >stdout 2>stderr
  status=$?
  expect_error "$work/d/tmp" "cannot hold the temporary file for d/locked/out: Permission denied"
  [ "$(cat d/locked/out)" = old ] || fail "the existing output changed"
  chmod 700 "$work"
fi

begin "a symbolic link to the output has its target replaced"
echo old >d/target
ln -s target d/link
run in d/link
expect_success
[ -L d/link ] || fail "the link was replaced"
expect_file "$good_out" d/target

begin "a dangling symbolic link gets its target created"
ln -s target d/link
run in d/link
expect_success
[ -L d/link ] || fail "the link was replaced"
expect_file "$good_out" d/target

begin "a chain of relative links across directories is followed to its end"
mkdir d/sub
ln -s ../link2 d/sub/link1
ln -s sub/target d/link2
run in d/sub/link1
expect_success
[ -L d/sub/link1 ] && [ -L d/link2 ] || fail "a link was replaced"
expect_file "$good_out" d/sub/target

begin "a loop of symbolic links fails"
ln -s loop2 d/loop1
ln -s loop1 d/loop2
run in d/loop1
expect_error d/loop1 "Too many levels of symbolic links"
expect_only d loop1 loop2

begin "a link planted after the first look at a new output is replaced, not followed"
echo secret >d/victim
chmod 600 d/victim
FAULT_PLANT=d/new FAULT_PLANT_TARGET=victim run_shim in d/new
expect_success
[ -L d/new ] && fail "the planted link is still there"
expect_file "$good_out" d/new
[ "$(cat d/victim)" = secret ] || fail "the link's target was replaced"
expect_mode 600 d/victim
expect_only d new victim

begin "a link that the protected-symlinks rule would not follow is not followed"
if ! $is_root; then
  skip "needs root to give a link another owner"
else
  # A sticky world-writable directory like /tmp, of another user, holding a
  # link of a third user.
  chmod 755 "$work"
  mkdir d/shared
  chown 12345 d/shared
  chmod 1777 d/shared
  echo secret >d/victim
  ln -s ../victim d/shared/out
  chown -h 23456 d/shared/out
  run in d/shared/out
  expect_error d/shared/out "Permission denied"
  [ "$(cat d/victim)" = secret ] || fail "the link's target was replaced"
  # The directory owner's link is followed.
  chown -h 12345 d/shared/out
  run in d/shared/out
  expect_success
  expect_file "$good_out" d/victim
  # In place, another user's file there is not opened (protected-regular).
  echo old >d/shared/file
  chown 23456 d/shared/file
  run in d/shared/file
  expect_error d/shared/file "Permission denied"
  [ "$(cat d/shared/file)" = old ] || fail "another user's file was written"
  chmod 700 "$work"
fi

begin "an output that names one of the run's descriptors is written through it"
# Each name, by any spelling, appends to the log open on its descriptor.
ln -s /dev/stdout stdout.link
ln -s ../../../dev/fd/3 fd3.link
for name in /dev/stdout /dev/fd/1 /proc/self/fd/1 /dev/stderr //dev/stdout /dev/./stdout \
  /dev/../dev/stdout "$work/stdout.link" stdout.link /dev/fd/3 /proc/self/fd/3 \
  "/proc/self/../self/fd/3" /dev/fd//3 fd3.link; do
  echo log >d/log
  case $name in
  /dev/stderr) "$relcalc" in "$name" 2>>d/log >stdout ;;
  */3 | fd3.link) "$relcalc" in "$name" 3>>d/log >stdout 2>stderr ;;
  *) "$relcalc" in "$name" >>d/log 2>stderr ;;
  esac
  status=$?
  expect_status 0
  { echo log; cat "$good_out"; } | cmp -s - d/log || fail "$name: d/log holds: $(head -c 100 d/log)"
done
expect_only d log
# A descriptor that is not open is an error, and makes no file.
run in /dev/fd/7
expect_error /dev/fd/7 "Bad file descriptor"
expect_only d log
# Standard output on a deleted file: no file is made from the name that
# /proc shows for it ("gone (deleted)").
exec 5>d/gone
rm d/gone
"$relcalc" in /dev/stdout >&5 2>stderr
status=$?
expect_status 0
cmp -s "$good_out" "/proc/$$/fd/5" || fail "the deleted file does not hold the output"
"$relcalc" in /dev/fd/5 2>stderr
status=$?
expect_status 0
cat "$good_out" "$good_out" | cmp -s - "/proc/$$/fd/5" ||
  fail "the deleted file, named by /dev/fd/5, does not hold the output after the first"
exec 5>&-
expect_only d log

begin "an output's extended attributes and ACL are carried over"
# The ACL: the owner rw, the user 12345 rw, the group r, the mask rw.
attributes() {
  python3 -c 'import os, sys
p = sys.argv[1]
print(sorted((n, os.getxattr(p, n).hex()) for n in os.listxattr(p)))' "$1"
}
if ! command -v python3 >/dev/null; then
  skip "needs python3 to set extended attributes"
elif ! echo old >d/out || ! python3 -c 'import os, struct, sys
p = sys.argv[1]
os.setxattr(p, "user.relcalc", b"kept")
none = 0xFFFFFFFF
acl = struct.pack("<I", 2) + b"".join(struct.pack("<HHI", *e) for e in
      [(1, 6, none), (2, 6, 12345), (4, 4, none), (0x10, 6, none), (0x20, 0, none)])
os.setxattr(p, "system.posix_acl_access", acl)' d/out 2>/dev/null; then
  skip "the file system keeps no user attributes or ACLs"
else
  before=$(attributes d/out)
  mode=$(stat -c %a d/out)
  run in d/out
  expect_success
  expect_file "$good_out" d/out
  [ "$(attributes d/out)" = "$before" ] || fail "attributes $(attributes d/out), expected $before"
  expect_mode "$mode" d/out
  # Where an attribute cannot be set on the new file, the output is
  # written in place.
  inode=$(stat -c %i d/out)
  echo old >d/out
  FAULT_SETXATTR=95 run_shim in d/out
  expect_success
  expect_file "$good_out" d/out
  [ "$(stat -c %i d/out)" = "$inode" ] || fail "d/out was not written in place"
  [ "$(attributes d/out)" = "$before" ] || fail "in place, attributes $(attributes d/out)"
  expect_only d out
fi

begin "a new output in a directory with a default ACL gets what the kernel gives a new file"
if ! command -v python3 >/dev/null; then
  skip "needs python3 to set a default ACL"
elif ! python3 -c 'import os, struct, sys
none = 0xFFFFFFFF
acl = struct.pack("<I", 2) + b"".join(struct.pack("<HHI", *e) for e in
      [(1, 6, none), (2, 6, 12345), (4, 4, none), (0x10, 6, none), (0x20, 4, none)])
os.setxattr(sys.argv[1], "system.posix_acl_default", acl)' d 2>/dev/null; then
  skip "the file system keeps no ACLs"
else
  cat in >d/by_cat
  run in d/out
  expect_success
  [ "$(attributes d/out)" = "$(attributes d/by_cat)" ] && [ "$(stat -c %a d/out)" = "$(stat -c %a d/by_cat)" ] ||
    fail "mode $(stat -c %a d/out), ACL $(attributes d/out); cat > gives $(stat -c %a d/by_cat), $(attributes d/by_cat)"
fi

begin "an output that may not be renamed over, as a bind mount, is written in place"
for err in 16 18; do
  echo old >d/out
  inode=$(stat -c %i d/out)
  FAULT_RENAME_ERRNO=$err run_shim in d/out
  expect_success
  expect_file "$good_out" d/out
  [ "$(stat -c %i d/out)" = "$inode" ] || fail "errno $err: d/out is not the same file"
  expect_only d out
done
# A new output has nothing to write in place: the failure is reported.
FAULT_RENAME_ERRNO=18 run_shim in d/new
expect_error d/new "Invalid cross-device link"
expect_only d out
rm d/out
if ! $is_root; then
  skip "needs root to bind-mount a file"
else
  echo old >bound
  echo old >d/out
  if ! mount --bind bound d/out 2>/dev/null; then
    skip "cannot bind-mount a file here"
  else
    run in d/out
    expect_success
    expect_file "$good_out" bound
    umount d/out
    [ "$(cat d/out)" = old ] || fail "the file under the mount changed"
    expect_only d out
  fi
fi

begin "an output whose name is near the name length limit"
name=$(head -c 250 /dev/zero | tr '\0' n)
run in "d/$name"
expect_success
expect_file "$good_out" "d/$name"
expect_only d "$name"

begin "a pipe as the output is written in place"
"$relcalc" in /dev/stdout 2>stderr | cat >d/out
status=${PIPESTATUS[0]}
expect_status 0
expect_file "$good_out" d/out

begin "- reads standard input and writes standard output"
"$relcalc" - - <in >d/out 2>stderr
status=$?
expect_status 0
expect_file "$good_out" d/out
"$relcalc" - d/out2 <in 2>stderr
status=$?
expect_status 0
expect_file "$good_out" d/out2

begin "a full disk fails"
run in /dev/full
expect_error /dev/full "No space left on device"

begin "a write error leaves the existing output as it was"
head -c 100000 /dev/zero | tr '\0' x >d/big.in
printf 'old\n' >d/out
chmod 600 d/out
(ulimit -f 8 && "$relcalc" d/big.in d/out >stdout 2>stderr)
status=$?
expect_error d/out "File too large"
expect_mode 600 d/out
[ "$(cat d/out)" = old ] || fail "the existing output changed"
expect_only d big.in out

begin "a file size limit on standard output is reported as on a named output"
head -c 100000 /dev/zero | tr '\0' x >big.in
(ulimit -f 8 && "$relcalc" big.in - >d/big.out 2>stderr)
status=$?
expect_error "standard output" "File too large"

begin "a reader that goes away ends the run quietly, leaving no temporary file"
awk 'BEGIN { print ""; print "t(X)"; for (i = 0; i < 200000; i++) print "\047a\047" }' >long.in
"$relcalc" long.in - 2>stderr | head -c 1 >/dev/null
status=${PIPESTATUS[0]}
expect_status 141
[ -s stderr ] && fail "stderr: $(cat stderr)"
printf 'old(N)<-pesron(N,A)\n\nperson(name, age)\n\047ann\047,70\n' >warn.in
echo old >d/out
if command -v python3 >/dev/null; then
  # Standard error a pipe whose reader is gone: the findings end the run.
  status=$(python3 -c 'import os, subprocess, sys
r, w = os.pipe()
os.close(r)
rc = subprocess.run(sys.argv[1:], stderr=w).returncode
print(128 - rc if rc < 0 else rc)' "$relcalc" --warn warn.in d/out)
  expect_status 141
  [ "$(cat d/out)" = old ] || fail "the output was replaced although the findings were lost"
  expect_only d out
fi

begin "--warn fails before the commit when its findings cannot be written"
echo old >d/out
"$relcalc" --warn warn.in d/out 2>/dev/full >stdout
status=$?
expect_status 1
[ "$(cat d/out)" = old ] || fail "the output was replaced although the findings were lost"
expect_only d out
"$relcalc" --warn in d/out 2>/dev/full >stdout
status=$?
expect_success
expect_file "$good_out" d/out

begin "an output in a missing directory fails"
run in d/missing/out
expect_error d/missing/out "No such file or directory"
expect_only d

begin "an output in a directory that may not be written fails"
if $is_root; then
  # Permission bits do not stop root; sysfs refuses new files to everyone.
  target=/sys/relcalc-test.out
  if [ -d /sys ] && ! touch "$target" 2>/dev/null; then
    run in "$target"
    expect_error "$target" "Permission denied"
  fi
else
  mkdir d/locked
  chmod 555 d/locked
  run in d/locked/out
  expect_error d/locked/out "Permission denied"
  expect_only d/locked
fi

begin "an existing output that may not be written is kept"
if ! $is_root; then
  echo old >d/out
  chmod 444 d/out
  run in d/out
  expect_error d/out "Permission denied"
  [ "$(cat d/out)" = old ] || fail "the read-only output changed"
fi

begin "an output that is a directory fails"
run in d
expect_error d "Is a directory"

begin "an empty output path fails"
run in ""
expect_error "''" "No such file or directory"

begin "a missing input fails without touching the output"
echo old >d/out
run d/missing d/out
expect_error d/missing "No such file or directory"
[ "$(cat d/out)" = old ] || fail "the existing output changed"
run d/missing d/new
expect_error d/missing "No such file or directory"
expect_only d out

begin "an input that is a directory fails"
run d d/out
expect_error d "Is a directory"
expect_only d

begin "an input that fails while being read leaves the output as it was"
echo old >d/out
# Reading this process's own memory from address 0 fails with EIO.
run /proc/self/mem d/out
expect_error /proc/self/mem "Input/output error"
[ "$(cat d/out)" = old ] || fail "the existing output changed"
expect_only d out

begin "running out of memory fails and leaves the existing output as it was"
# Sanitizer builds reserve much address space and cannot run under a limit.
if bash -c 'ulimit -v 300000 && "$1" --version >/dev/null; status=$?; exit $status' _ "$relcalc" 2>/dev/null; then
  { echo 'c(X)<-t(X)'; echo; echo 't(X)'; head -c 50000000 /dev/zero | tr '\0' ,; } >d/wide.in
  echo old >d/out
  (ulimit -v 300000 && "$relcalc" d/wide.in d/out >stdout 2>stderr)
  status=$?
  expect_error d/wide.in "Cannot allocate memory"
  [ "$(cat d/out)" = old ] || fail "the existing output changed"
  expect_only d out wide.in
fi

begin "an input that may not be read fails"
if ! $is_root; then
  cp in d/in
  chmod 000 d/in
  run d/in d/out
  expect_error d/in "Permission denied"
  expect_only d in
fi

begin "the same file under another name is refused and kept"
cp in d/in
ln d/in d/hard
ln -s in d/soft
for pair in "d/in d/in" "d/in d/hard" "d/in d/soft" "d/soft d/in" "d/in d/./in"; do
  set -- $pair
  run "$1" "$2"
  expect_error "$2" "is the same file as the input"
done
"$relcalc" - d/in <d/in >stdout 2>stderr
status=$?
expect_error d/in "is the same file as the input"
"$relcalc" d/in - >>d/in 2>stderr
status=$?
expect_status 1
expect_file in d/in
expect_only d in hard soft

begin "a run ended by a signal leaves the existing output as it was"
echo old >d/out
mkfifo d/fifo
"$relcalc" d/fifo d/out 2>stderr &
pid=$!
# Opened for reading and writing, the FIFO does not wait for relcalc.
exec 3<>d/fifo
printf 'p(X)<-q(X)\n' >&3
for _ in $(seq 50); do
  [ -n "$(find d -mindepth 1 -maxdepth 1 ! -name out ! -name fifo)" ] && break
  sleep 0.1
done
[ -n "$(find d -mindepth 1 -maxdepth 1 ! -name out ! -name fifo)" ] || fail "no temporary output appeared"
kill -TERM "$pid"
wait "$pid"
status=$?
exec 3>&-
expect_status 143
[ "$(cat d/out)" = old ] || fail "the existing output changed"
expect_only d fifo out

end_case
echo "$passed passed, $failed failed"
[ "$failed" = 0 ]
