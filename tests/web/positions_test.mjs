// The playground's positions (web/positions.mjs): the lines of a text,
// relcalc's byte columns as string indices, and the row of the derived
// tables under a click.
// Usage: node --test tests/web/
import assert from "node:assert/strict";
import { test } from "node:test";
import { byteToIndex, lineAround, lineEnd, lineStarts, rowAt } from "../../web/positions.mjs";

test("lineStarts and lineEnd part a text at its newlines", () => {
  for (const [text, starts] of [
    ["", [0]],
    ["a", [0]],
    ["a\nbc", [0, 2]],
    ["a\n", [0, 2]],
    ["\n\n", [0, 1, 2]],
  ]) {
    assert.deepEqual(lineStarts(text), starts, JSON.stringify(text));
    const ends = starts.map((start, k) =>
      k + 1 < starts.length ? starts[k + 1] - 1 : text.length,
    );
    assert.deepEqual(
      starts.map((start) => lineEnd(text, start)),
      ends,
      JSON.stringify(text),
    );
  }
});

test("lineAround gives the line that holds an offset, its newline's too", () => {
  const text = "ab\n\ncd";
  for (const [offset, bounds] of [
    [0, [0, 2]],
    [1, [0, 2]],
    [2, [0, 2]],
    [3, [3, 3]],
    [4, [4, 6]],
    [6, [4, 6]],
  ])
    assert.deepEqual(lineAround(text, offset), bounds, "offset " + offset);
});

test("byteToIndex counts UTF-8 bytes of one to four per character", () => {
  // Bytes: a 1, é 2, € 3, 😀 4 (two UTF-16 units), b 1.
  const line = "aé€😀b";
  for (const [offset, index] of [
    [0, 0],
    [1, 1],
    [3, 2],
    [6, 3],
    [10, 5],
    [11, 6],
    // Inside a character: the index after it.
    [2, 2],
    [7, 5],
    // Past the end: the end.
    [12, 6],
    [1000, 6],
  ])
    assert.equal(byteToIndex(line, offset), index, "byte " + offset);
  assert.equal(byteToIndex("", 3), 0);
});

test("rowAt names the row under an offset, and no row on a header or a gap", () => {
  const output = "anc(X, Y)\n'ann','bob'\n'bob','cy'\n\nold(name, age)\n'ann',70\n";
  const tables = [
    { name: "anc", rows: 2 },
    { name: "old", rows: 1 },
  ];
  const at = (part, shift = 0) => output.indexOf(part) + shift;
  for (const [offset, row] of [
    [0, null],
    [at("(X"), null],
    [at("'ann','bob'"), "anc('ann','bob')"],
    [at("'ann','bob'", 5), "anc('ann','bob')"],
    // The newline's offset still belongs to its line.
    [at("'bob','cy'", 10), "anc('bob','cy')"],
    [at("\n\nold"), "anc('bob','cy')"],
    [at("\n\nold", 1), null],
    [at("old"), null],
    [at("'ann',70"), "old('ann',70)"],
    [output.length, null],
  ])
    assert.equal(rowAt(output, offset, tables), row, "offset " + offset);
});

test("rowAt keeps to the tables where an empty value's line looks like a gap", () => {
  // c holds an empty value, then 'rome'; none is empty; n follows.
  const output = "c(C)\n\n'rome'\n\nnone(X)\n\nn(N)\n'ann'\n";
  const tables = [
    { name: "c", rows: 2 },
    { name: "none", rows: 0 },
    { name: "n", rows: 1 },
  ];
  const at = (part, shift = 0) => output.indexOf(part) + shift;
  for (const [offset, row] of [
    [at("\n\n'rome'", 1), null],
    [at("'rome'"), "c('rome')"],
    [at("none"), null],
    [at("\n\nn(N)", 1), null],
    [at("n(N)"), null],
    [at("'ann'"), "n('ann')"],
    [output.length, null],
  ])
    assert.equal(rowAt(output, offset, tables), row, "offset " + offset);
});
