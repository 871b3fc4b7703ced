#!/bin/sh
# Runs every example of a document through relcalc and compares the output
# byte for byte. An example is an input followed by its exact output, and
# optionally by the exact findings of relcalc --check for it, saved as
# in.txt (an example without them must give no finding), and optionally by
# those of relcalc --warn. Every example run with --warn must give the output
# of a plain run. In markdown, the input is a fence opened with
# ```relcalc-input, the output one opened with ```relcalc-output and the
# findings one opened with ```relcalc-check or ```relcalc-warn. After the
# output, any number of fences opened with ```relcalc-export OPTIONS hold
# what relcalc-export OPTIONS prints for that output, and any number of
# fences opened with ```relcalc-explain each a command line
# "$ relcalc ARGUMENT...", read as the shell reads it and run in the directory
# of in.txt, then what it prints on standard output and then on standard
# error, with exit status 0 exactly when standard error is empty (markdown
# only). In a manual page, each
# is an .EX/.EE block after the comment line .\" relcalc-input,
# .\" relcalc-output, .\" relcalc-check, .\" relcalc-warn or
# .\" relcalc-export OPTIONS; its lines are read without the roff escapes \&
# at the start, \- and \e.
# Usage: check_doc_examples.sh RELCALC DOCUMENT [RELCALC_EXPORT]
set -u
relcalc=$1
doc=$2
export=${3:-}
dir=$(mktemp -d) || exit 1
trap 'rm -rf "$dir"' EXIT

# export_with OPTIONS FILE: runs relcalc-export on FILE with OPTIONS, parted
# into words at blanks as an example's fence writes them.
export_with() {
  # shellcheck disable=SC2086 # the options are words
  "$export" $1 "$2"
}

awk -v dir="$dir" '
  function fail(line, msg) { printf "%s:%d: %s\n", FILENAME, line, msg; bad = 1; exit 1 }
  function begin(kind, closing) {
    if (kind == "input") {
      if (want_output) fail(start[n], "input example without an output")
      n++; start[n] = NR; fence = "in"; want_output = 1; may_check = 0; may_export = 0
    } else if (kind == "output") {
      if (!want_output) fail(NR, "output without an input example")
      fence = "out"; want_output = 0; may_check = 1; may_export = 1
    } else if (kind == "export") {
      if (!may_export) fail(NR, "relcalc-export example without an output before it")
      exports[n]++; fence = "x" exports[n]; may_check = 0
      printf "%s\n", export_args > (dir "/" n "." fence ".args"); close(dir "/" n "." fence ".args")
    } else if (kind == "explain") {
      if (n == 0 || want_output) fail(NR, "explanation without an example before it")
      explains[n]++; fence = "e" explains[n]
    } else if (kind == "check") {
      if (may_check != 1) fail(NR, "findings of --check without an example before them")
      fence = "check"; may_check = 2
    } else {
      if (!may_check) fail(NR, "findings of --warn without an example before them")
      fence = "warn"; may_check = 0
    }
    end_line = closing
    printf "" > (dir "/" n "." fence)
  }
  fence == "" && roff == "" && $0 == "```relcalc-input" { begin("input", "```"); next }
  fence == "" && roff == "" && $0 == "```relcalc-output" { begin("output", "```"); next }
  fence == "" && roff == "" && $0 == "```relcalc-check" { begin("check", "```"); next }
  fence == "" && roff == "" && $0 == "```relcalc-warn" { begin("warn", "```"); next }
  fence == "" && roff == "" && /^```relcalc-export( |$)/ {
    export_args = substr($0, 19); begin("export", "```"); next
  }
  fence == "" && roff == "" && $0 == "```relcalc-explain" { begin("explain", "```"); next }
  fence == "" && roff == "" && /^```/ { fence = "other"; end_line = "```"; next }
  fence == "" && roff == "" && $0 == ".\\\" relcalc-input" { roff = "input"; next }
  fence == "" && roff == "" && $0 == ".\\\" relcalc-output" { roff = "output"; next }
  fence == "" && roff == "" && $0 == ".\\\" relcalc-check" { roff = "check"; next }
  fence == "" && roff == "" && $0 == ".\\\" relcalc-warn" { roff = "warn"; next }
  fence == "" && roff == "" && /^\.\\" relcalc-export( |$)/ {
    roff = "export"; export_args = substr($0, 20); gsub(/\\-/, "-", export_args); next
  }
  fence == "" && roff != "" {
    if ($0 != ".EX") fail(NR, "expected .EX after the example comment")
    begin(roff, ".EE"); next
  }
  fence != "" && $0 == end_line {
    if (fence != "other") close(dir "/" n "." fence)
    fence = ""; roff = ""; next
  }
  fence != "" && fence != "other" {
    line = $0
    if (roff != "") { sub(/^\\&/, "", line); gsub(/\\-/, "-", line); gsub(/\\e/, "\\", line) }
    print line > (dir "/" n "." fence)
  }
  END {
    if (bad) exit 1
    if (fence != "" || roff != "") { printf "%s: unterminated example\n", FILENAME; exit 1 }
    if (want_output) { printf "%s:%d: input example without an output\n", FILENAME, start[n]; exit 1 }
    if (n == 0) { printf "%s: no examples\n", FILENAME; exit 1 }
    for (i = 1; i <= n; i++) print i, start[i], exports[i] + 0, explains[i] + 0 > (dir "/list")
  }
' "$doc" || exit 1

status=0
while read -r n line exports explains; do
  if ! "$relcalc" "$dir/$n.in" "$dir/actual" 2>"$dir/stderr"; then
    echo "$doc:$line: relcalc failed: $(cat "$dir/stderr")"
    status=1
  elif ! cmp -s "$dir/$n.out" "$dir/actual"; then
    echo "$doc:$line: output differs (expected, actual):"
    diff "$dir/$n.out" "$dir/actual" | head -n 20
    status=1
  fi
  cp "$dir/$n.in" "$dir/in.txt"
  [ -f "$dir/$n.check" ] || : >"$dir/$n.check"
  (cd "$dir" && "$relcalc" --check in.txt 2>"$dir/findings")
  got=$?
  want=1
  [ -s "$dir/$n.check" ] || want=0
  if [ "$got" -ne "$want" ] || ! cmp -s "$dir/$n.check" "$dir/findings"; then
    echo "$doc:$line: relcalc --check exits with $got and finds (expected, actual):"
    diff "$dir/$n.check" "$dir/findings" | head -n 20
    status=1
  fi
  if ! (cd "$dir" && "$relcalc" --warn in.txt warned 2>"$dir/findings") ||
    ! cmp -s "$dir/actual" "$dir/warned"; then
    echo "$doc:$line: relcalc --warn writes other output than a plain run"
    status=1
  elif [ -f "$dir/$n.warn" ] && ! cmp -s "$dir/$n.warn" "$dir/findings"; then
    echo "$doc:$line: relcalc --warn finds (expected, actual):"
    diff "$dir/$n.warn" "$dir/findings" | head -n 20
    status=1
  fi
  k=1
  while [ "$k" -le "$exports" ]; do
    args=$(cat "$dir/$n.x$k.args")
    if [ -z "$export" ]; then
      echo "$doc:$line: a relcalc-export example, and no relcalc-export to run it"
      status=1
    elif ! export_with "$args" "$dir/actual" >"$dir/exported" 2>"$dir/stderr"; then
      echo "$doc:$line: relcalc-export $args failed: $(cat "$dir/stderr")"
      status=1
    elif ! cmp -s "$dir/$n.x$k" "$dir/exported"; then
      echo "$doc:$line: relcalc-export $args writes (expected, actual):"
      diff "$dir/$n.x$k" "$dir/exported" | head -n 20
      status=1
    fi
    k=$((k + 1))
  done
  k=1
  while [ "$k" -le "$explains" ]; do
    command=$(head -n 1 "$dir/$n.e$k")
    case $command in
      '$ relcalc '*) ;;
      *) echo "$doc:$line: an explanation does not begin with \$ relcalc"; status=1 ;;
    esac
    tail -n +2 "$dir/$n.e$k" >"$dir/expected"
    (cd "$dir" && eval "set -- ${command#'$ relcalc '}" &&
      "$relcalc" "$@" >"$dir/explained" 2>"$dir/findings")
    got=$?
    want=1
    [ -s "$dir/findings" ] || want=0
    cat "$dir/findings" >>"$dir/explained"
    if [ "$got" -ne "$want" ] || ! cmp -s "$dir/expected" "$dir/explained"; then
      echo "$doc:$line: $command exits with $got and prints (expected, actual):"
      diff "$dir/expected" "$dir/explained" | head -n 20
      status=1
    fi
    k=$((k + 1))
  done
done < "$dir/list"
exit $status
