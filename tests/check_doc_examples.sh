#!/bin/sh
# Runs every example of a document through relcalc and compares the output
# byte for byte. An example is an input followed by its exact output. In
# markdown, the input is a fence opened with ```relcalc-input and the output
# a fence opened with ```relcalc-output. In a manual page, each is an .EX/.EE
# block after the comment line .\" relcalc-input or .\" relcalc-output; its
# lines are read without the roff escapes \& at the start, \- and \e.
# Usage: check_doc_examples.sh RELCALC DOCUMENT
set -u
relcalc=$1
doc=$2
dir=$(mktemp -d) || exit 1
trap 'rm -rf "$dir"' EXIT

awk -v dir="$dir" '
  function fail(line, msg) { printf "%s:%d: %s\n", FILENAME, line, msg; bad = 1; exit 1 }
  function begin(kind, closing) {
    if (kind == "input") {
      if (want_output) fail(start[n], "input example without an output")
      n++; start[n] = NR; fence = "in"; want_output = 1
    } else {
      if (!want_output) fail(NR, "output without an input example")
      fence = "out"; want_output = 0
    }
    end_line = closing
    printf "" > (dir "/" n "." fence)
  }
  fence == "" && roff == "" && $0 == "```relcalc-input" { begin("input", "```"); next }
  fence == "" && roff == "" && $0 == "```relcalc-output" { begin("output", "```"); next }
  fence == "" && roff == "" && /^```/ { fence = "other"; end_line = "```"; next }
  fence == "" && roff == "" && $0 == ".\\\" relcalc-input" { roff = "input"; next }
  fence == "" && roff == "" && $0 == ".\\\" relcalc-output" { roff = "output"; next }
  fence == "" && roff != "" {
    if ($0 != ".EX") fail(NR, "expected .EX after the example comment")
    begin(roff, ".EE"); next
  }
  fence != "" && $0 == end_line {
    if (fence != "other") close(dir "/" n "." fence)
    fence = ""; roff = ""; next
  }
  fence == "in" || fence == "out" {
    line = $0
    if (roff != "") { sub(/^\\&/, "", line); gsub(/\\-/, "-", line); gsub(/\\e/, "\\", line) }
    print line > (dir "/" n "." fence)
  }
  END {
    if (bad) exit 1
    if (fence != "" || roff != "") { printf "%s: unterminated example\n", FILENAME; exit 1 }
    if (want_output) { printf "%s:%d: input example without an output\n", FILENAME, start[n]; exit 1 }
    if (n == 0) { printf "%s: no examples\n", FILENAME; exit 1 }
    for (i = 1; i <= n; i++) print i, start[i] > (dir "/list")
  }
' "$doc" || exit 1

status=0
while read -r n line; do
  if ! "$relcalc" "$dir/$n.in" "$dir/actual" 2>"$dir/stderr"; then
    echo "$doc:$line: relcalc failed: $(cat "$dir/stderr")"
    status=1
  elif ! cmp -s "$dir/$n.out" "$dir/actual"; then
    echo "$doc:$line: output differs (expected, actual):"
    diff "$dir/$n.out" "$dir/actual" | head -n 20
    status=1
  fi
done < "$dir/list"
exit $status
