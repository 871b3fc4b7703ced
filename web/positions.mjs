// Positions in the playground's texts: the lines of the input, the offsets
// of relcalc's findings (UTF-8 bytes) as indices of a JavaScript string
// (UTF-16), and the row of the derived tables at a point of the output.
// This file's external interface is lineStarts, lineEnd, lineAround,
// byteToIndex and rowAt; the page and its tests import them, and web/assemble.mjs puts them
// into the page's script.

// The offsets at which the lines of `text` begin; the first is 0.
export function lineStarts(text) {
  const starts = [0];
  for (let i = text.indexOf("\n"); i !== -1; i = text.indexOf("\n", i + 1)) starts.push(i + 1);
  return starts;
}

// The offset of the end of the line of `text` that begins at `start`: its
// newline, or the end of the text.
export function lineEnd(text, start) {
  const end = text.indexOf("\n", start);
  return end === -1 ? text.length : end;
}

// The bounds [start, end) of the line of `text` that holds `offset`, without
// its newline; an offset on a newline is in the line that the newline ends.
export function lineAround(text, offset) {
  const start = text.lastIndexOf("\n", offset - 1) + 1;
  return [start, lineEnd(text, start)];
}

// The index in `line` of its byte `offset` in UTF-8; an offset inside a
// character gives the index after it, one past the end the line's length.
export function byteToIndex(line, offset) {
  let bytes = 0;
  let i = 0;
  while (i < line.length && bytes < offset) {
    const c = line.codePointAt(i);
    bytes += c < 0x80 ? 1 : c < 0x800 ? 2 : c < 0x10000 ? 3 : 4;
    i += c >= 0x10000 ? 2 : 1;
  }
  return i;
}

// The row of the derived tables shown at character `offset` of `text` as
// relcalc --explain takes it, table(values), or null where the offset is on
// a header or between tables.
export function rowAt(text, offset) {
  const [start, end] = lineAround(text, offset);
  if (start === end) return null;
  // Tables are parted by an empty line; a table's first line is its header.
  const gap = start >= 2 ? text.lastIndexOf("\n\n", start - 2) : -1;
  const header = gap === -1 ? 0 : gap + 2;
  if (header === start) return null;
  const table = text.slice(header, text.indexOf("(", header));
  return table + "(" + text.slice(start, end) + ")";
}
