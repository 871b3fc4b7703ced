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
// a header, between tables, past them, or on a row whose one value is empty,
// which no such row names. `tables` lists the tables as the run wrote them,
// in order, each {name, rows}: a table is its header, a line per row and an
// empty line before the next. The tables tell where a table ends, which the
// text alone does not: an empty value is an empty line there too.
export function rowAt(text, offset, tables) {
  const [start, end] = lineAround(text, offset);
  let line = 0;
  for (let at = text.indexOf("\n"); at !== -1 && at < start; at = text.indexOf("\n", at + 1))
    line++;
  for (const table of tables) {
    if (line === 0) return null;
    if (line <= table.rows)
      return start === end ? null : table.name + "(" + text.slice(start, end) + ")";
    line -= table.rows + 2;
    if (line < 0) return null;
  }
  return null;
}
