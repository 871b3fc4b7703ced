// The playground page: an editor for relcalc's input, its findings as you
// type, and a run with its output. relcalc itself runs in two workers, one
// that checks the input after each pause in typing and one that runs it, so
// that a long run can be stopped without losing the checks. The built
// script defines relcalcExamples ([{group, name, text}]), relcalcWorkerSource
// (the worker's code with the module) and relcalcGrammar (the editors'
// TextMate grammar, which highlights the input) before this code;
// web/assemble.mjs puts the modules imported here before it too.
import { addressOf, fitsInAddress, readAddress, unpack } from "./address.mjs";
import { compileGrammar, tokenizeLine } from "./highlight.mjs";
import { byteToIndex, lineAround, lineEnd, lineStarts, rowAt } from "./positions.mjs";

// The largest input the page takes, in characters (bytes, for ASCII): larger
// ones are refused with a message instead of freezing the tab.
const MAX_INPUT_CHARS = 4 * 1024 * 1024;
// The largest input that the editor lets you type into; a larger one is
// shown read-only until you ask to edit it. The browser's own textarea sets
// this: in headless Chromium on a busy machine a key typed into 4 MB of short
// rows took 300 ms of the main thread, into 1 MB 70 ms, into 256 KB 50 to
// 110 ms, into 128 KB under 50 (the browser test prints the figure for this
// size).
const MAX_EDITABLE_CHARS = 128 * 1024;
// The largest packed input kept in the page's address, so that a link to the
// page shares it.
const MAX_SHARED_BYTES = 8 * 1024;
// How long typing must pause before the input is checked again.
const CHECK_PAUSE_MS = 200;
// The most output text the page shows; the download holds all of it.
const MAX_SHOWN_CHARS = 2 * 1024 * 1024;

const $ = (id) => document.getElementById(id);
const input = $("input");
const decoder = new TextDecoder();
const grammar = compileGrammar(relcalcGrammar);

// ---- Workers ---------------------------------------------------------------

const workerUrl = URL.createObjectURL(new Blob([relcalcWorkerSource], { type: "text/javascript" }));

// A worker with its own answer handler; `onAnswer` gets each message.
function startWorker(onAnswer) {
  const worker = new Worker(workerUrl);
  worker.onmessage = (message) => onAnswer(message.data);
  worker.onerror = (error) => {
    error.preventDefault();
    onAnswer({ id: -1, kind: "load", error: error.message || "the worker failed" });
  };
  return worker;
}

// ---- State -----------------------------------------------------------------

// All that the page keeps and changes.
const state = {
  nextId: 1, // the id of the next request to a worker
  // Checking as you type.
  check: {
    worker: null,
    timer: 0, // the timeout that sends the next check
    inFlight: 0, // the id of the check that the worker is on, or 0
    wanted: false, // the text changed while a check was on
    sentId: 0, // the id of the last check sent
    sentText: "", // the text of the last check sent
  },
  // Running, and explaining a row of the output.
  run: {
    worker: null,
    inFlight: 0, // the id of the request that the worker is on, or 0
    started: 0, // when it was sent, from performance.now()
    ticker: 0, // the interval that counts the seconds in the status line
    text: "", // the text it is about
    doing: "", // what the run is doing, as its worker last said
    lastText: null, // the text of the last run, whose output the page shows
    tables: [], // the derived tables of the last run, [{name, rows}], as it wrote them
  },
  // The findings shown.
  findings: [], // [{line, column, length, name, message, note} or {name, more}]
  findingsOf: "check", // "check" or "run": which request gave them
  findingsText: null, // the text that they are about
  hidden: new Set(), // the kinds of finding switched off
  chosen: -1, // the index into the shown findings of the chosen one, or -1
  // The editor.
  lastAccepted: "", // the last input within the size guard
  editLarge: false, // true once asked to edit a large input anyway, until a small one is loaded
  starts: null, // the offsets at which the lines of the input begin, or null until asked for
  // The highlighting: the grammar's stack at the start of each line of
  // `text`, as far as the lines drawn needed (stacks[0], null, for the first).
  highlight: { text: "", stacks: [null] },
  drawQueued: false, // the editor is to be drawn at the next frame
  pointer: null, // the pointer's last move over the derived tables, null once it left them
  pointerQueued: false, // the pointer's last move is to be looked at, at the next frame
  // The packed text of the input: null when it is too large, undefined while
  // the text in the editor is not packed yet.
  packed: undefined,
};

// ---- Status line -----------------------------------------------------------

function say(text, isError) {
  const line = $("status");
  line.textContent = text;
  line.classList.toggle("error", Boolean(isError));
}

function kilo(chars) {
  return chars < 1024 * 1024
    ? Math.ceil(chars / 1024) + " K"
    : (chars / (1024 * 1024)).toFixed(1) + " M";
}

// ---- Checking as you type --------------------------------------------------

function startChecker() {
  const check = state.check;
  check.worker = startWorker((message) => {
    if (message.kind === "share") return shared(message);
    if (message.kind === "load" || message.error) {
      // A broken module answers nothing sound any more: start afresh.
      check.worker.terminate();
      check.inFlight = 0;
      startChecker();
      say("The check failed: " + message.error, true);
      return;
    }
    if (message.id !== check.inFlight) return;
    check.inFlight = 0;
    const text = check.sentText;
    // A check of an older text is out of date, and after a run of the same
    // text the run's findings say more.
    const current = text === input.value;
    if (current && !(state.findingsOf === "run" && state.findingsText === text))
      showFindings(message.findings, "check", text);
    if (check.wanted || !current) scheduleCheck(0);
  });
}

function scheduleCheck(delay) {
  clearTimeout(state.check.timer);
  state.check.timer = setTimeout(sendCheck, delay);
}

function sendCheck() {
  const check = state.check;
  if (check.inFlight) {
    check.wanted = true;
    return;
  }
  check.wanted = false;
  check.inFlight = state.nextId++;
  check.sentId = check.inFlight;
  check.sentText = input.value;
  check.worker.postMessage({ id: check.inFlight, kind: "check", text: check.sentText });
}

// ---- Running ---------------------------------------------------------------

function startRunner() {
  state.run.worker = startWorker((message) => {
    if (message.id !== state.run.inFlight && message.kind !== "load") return;
    if (message.kind === "progress") {
      state.run.doing = message.doing;
      return sayRunning();
    }
    finishRun(message);
  });
}

// Sends the runner `request`, {kind, text, ...}: a run or an explanation.
function sendRun(request) {
  const run = state.run;
  run.inFlight = state.nextId++;
  run.started = performance.now();
  run.text = request.text;
  run.worker.postMessage({ id: run.inFlight, ...request });
  $("run").disabled = true;
  $("stop").disabled = false;
}

function startRun() {
  if (state.run.inFlight) return;
  const text = input.value;
  if (text.length > MAX_INPUT_CHARS) return refuse(text.length);
  sendRun({ kind: "run", text });
  state.run.doing = "";
  sayRunning();
  state.run.ticker = setInterval(sayRunning, 1000);
}

// Says how long the run has taken, from the second one on, and what it is
// doing.
function sayRunning() {
  const seconds = Math.floor((performance.now() - state.run.started) / 1000);
  const how = [seconds ? seconds + " s" : "", state.run.doing].filter(Boolean).join(": ");
  say("Running…" + (how ? " " + how : ""));
}

function endRun() {
  state.run.inFlight = 0;
  clearInterval(state.run.ticker);
  $("run").disabled = false;
  $("stop").disabled = true;
}

function finishRun(message) {
  const text = state.run.text;
  endRun();
  if (message.kind === "explain" && !message.error) return showExplanation(message);
  if (message.error) {
    state.run.worker.terminate();
    startRunner();
    // Without room to grow, relcalc's module aborts.
    say(
      /abort/i.test(message.error)
        ? "The run ran out of the memory a browser tab gives it (2 GB): run this input with the relcalc program."
        : "The run failed: " + message.error,
      true,
    );
    return;
  }
  state.run.lastText = text;
  state.run.tables = message.tables;
  $("explain-box").hidden = true;
  const bytes = new Uint8Array(message.output);
  showOutput(bytes, message.echoSize);
  showFindings(message.findings, "run", text);
  const link = $("download");
  if (link.href) URL.revokeObjectURL(link.href);
  link.href = URL.createObjectURL(new Blob([bytes], { type: "text/plain" }));
  link.removeAttribute("aria-disabled");
  document.body.dataset.runs = String(Number(document.body.dataset.runs || 0) + 1);
  say(
    "Done in " +
      (message.ms < 1000 ? message.ms.toFixed(0) + " ms" : (message.ms / 1000).toFixed(1) + " s") +
      ": " +
      bytes.length +
      " bytes of output.",
  );
}

function stopRun() {
  if (!state.run.inFlight) return;
  state.run.worker.terminate();
  startRunner();
  endRun();
  say("Stopped after " + ((performance.now() - state.run.started) / 1000).toFixed(1) + " s.");
}

function showOutput(bytes, echoSize) {
  const derived = decoder.decode(bytes.subarray(echoSize));
  const echo = decoder.decode(bytes.subarray(0, echoSize));
  const shown = (text) =>
    text.length > MAX_SHOWN_CHARS
      ? text.slice(0, MAX_SHOWN_CHARS) + "\n… (the rest is in the download)"
      : text;
  pointAtRow(null);
  // The derived tables begin with the empty line that parts them from the echo.
  $("derived").textContent = shown(derived.startsWith("\n") ? derived.slice(1) : derived);
  $("echo").textContent = shown(echo);
  const tables = (derived.match(/^\n[^\n]*\(/gm) || []).length;
  $("output-state").textContent =
    tables === 0
      ? "The rules derived no table."
      : tables + (tables === 1 ? " table" : " tables") + ": click a row to see why it is there";
  $("echo-state").textContent = echo.split("\n").length - 1 + " lines";
  $("why-not").hidden = false;
}

// ---- Why is this row here? --------------------------------------------------

// The row of the last run's derived tables at point (x, y) of the window, as
// {row, start, end}: the row as relcalc --explain takes it and its line's
// bounds in the text shown; or null.
function rowUnder(x, y) {
  const range = document.caretRangeFromPoint(x, y);
  if (!range || range.startContainer.parentNode !== $("derived") || state.run.lastText === null)
    return null;
  const text = $("derived").textContent;
  const row = rowAt(text, range.startOffset, state.run.tables);
  if (row === null) return null;
  const [start, end] = lineAround(text, range.startOffset);
  return { row, start, end };
}

// Marks the row under the pointer's move `move` (null: none) as one that a
// click explains: the pointer's shape, and the row's background where the
// browser marks ranges.
function pointAtRow(move) {
  const derived = $("derived");
  const under = move ? rowUnder(move.clientX, move.clientY) : null;
  derived.classList.toggle("on-row", under !== null);
  if (typeof CSS === "undefined" || !CSS.highlights) return;
  if (under === null) return CSS.highlights.delete("row");
  const range = document.createRange();
  range.setStart(derived.firstChild, under.start);
  range.setEnd(derived.firstChild, under.end);
  CSS.highlights.set("row", new Highlight(range));
}

// Looks at the pointer's last move over the derived tables (null: it left
// them) once a frame.
function pointerMoved(move) {
  state.pointer = move;
  if (state.pointerQueued) return;
  state.pointerQueued = true;
  requestAnimationFrame(() => {
    state.pointerQueued = false;
    pointAtRow(state.pointer);
  });
}

// Asks why `row`, as relcalc --explain takes it, is or is not in the last
// run's tables.
function explainRow(row) {
  sendRun({ kind: "explain", text: state.run.lastText, row });
  $("explain-state").textContent = row;
  say("Finding out why " + row + " is there…");
}

function explainClick(click) {
  const under = rowUnder(click.clientX, click.clientY);
  if (under === null || state.run.inFlight) return;
  explainRow(under.row);
}

// A row typed in, which may be missing: relcalc says why it is not there.
function whyNotSubmitted(submit) {
  submit.preventDefault();
  const row = $("why-not-row").value.trim();
  if (row === "" || state.run.inFlight || state.run.lastText === null) return;
  explainRow(row);
}

function showExplanation(message) {
  $("explain-box").hidden = false;
  $("explanation").textContent = message.explanation;
  document.body.dataset.explained = String(Number(document.body.dataset.explained || 0) + 1);
  say(
    message.found ? "The derivation of " + $("explain-state").textContent + "." : "No such row.",
    !message.found,
  );
}

// ---- Findings --------------------------------------------------------------

function shownFindings() {
  return state.findings.filter((f) => !state.hidden.has(f.name));
}

function showFindings(findings, of, text) {
  state.findings = findings;
  state.findingsOf = of;
  state.findingsText = text;
  state.chosen = -1;
  renderKinds();
  renderFindings();
  renderEditor();
}

function renderKinds() {
  const counts = new Map();
  for (const f of state.findings) counts.set(f.name, (counts.get(f.name) || 0) + (f.more || 1));
  for (const kind of state.hidden) if (!counts.has(kind)) counts.set(kind, 0);
  const box = $("kinds");
  box.replaceChildren();
  for (const kind of [...counts.keys()].sort()) {
    const button = document.createElement("button");
    button.type = "button";
    button.textContent = "-W" + kind + (counts.get(kind) ? " " + counts.get(kind) : "");
    button.setAttribute("aria-pressed", String(!state.hidden.has(kind)));
    button.title = state.hidden.has(kind)
      ? "Show the findings of this kind (-W" + kind + ")"
      : "Hide the findings of this kind (-Wno-" + kind + ")";
    button.onclick = () => {
      if (state.hidden.has(kind)) state.hidden.delete(kind);
      else state.hidden.add(kind);
      renderKinds();
      renderFindings();
      renderEditor();
      updateAddress();
    };
    box.append(button);
  }
}

function renderFindings() {
  const list = $("findings");
  list.replaceChildren();
  const shown = shownFindings();
  shown.forEach((f, k) => {
    const item = document.createElement("li");
    if (f.more) {
      // relcalc shows a kind's first findings of a batch, then their count.
      item.className = "more";
      item.dataset.more = f.more;
      item.dataset.name = f.name;
      item.textContent = "… and " + f.more + " more like this [-W" + f.name + "]";
      list.append(item);
      return;
    }
    const where = document.createElement("span");
    where.className = "where";
    where.textContent = f.line + ":" + f.column;
    const label = document.createElement("span");
    label.className = "name";
    label.textContent = "[-W" + f.name + "]";
    item.append(where, "warning: " + f.message, label);
    if (f.note) {
      const note = document.createElement("span");
      note.className = "note";
      note.textContent = "note: " + f.note;
      item.append(note);
    }
    item.dataset.line = f.line;
    item.dataset.column = f.column;
    item.dataset.name = f.name;
    if (k === state.chosen) item.classList.add("chosen");
    item.onclick = () => choose(k);
    item.title = "Select it in the input";
    list.append(item);
  });
  const hidden = state.findings.length - shown.length;
  const count = (some) => some.reduce((n, f) => n + (f.more || 1), 0);
  const what = state.findingsOf === "run" ? " (with those of the run)" : "";
  $("findings-state").textContent =
    (shown.length === 0 ? "none" : String(count(shown))) +
    what +
    (hidden ? ", " + (count(state.findings) - count(shown)) + " hidden" : "");
}

// Selects the span of the k-th shown finding in the editor.
function choose(k) {
  state.chosen = k;
  const f = shownFindings()[k];
  const lines = inputLineStarts();
  if (f.line - 1 < lines.length) {
    const lineStart = lines[f.line - 1];
    const lineText = input.value.slice(lineStart, lineEnd(input.value, lineStart));
    const from = lineStart + byteToIndex(lineText, f.column - 1);
    const to = lineStart + byteToIndex(lineText, f.column - 1 + f.length);
    input.focus();
    input.setSelectionRange(from, Math.max(from, to));
    const lh = lineHeight();
    const y = (f.line - 1) * lh;
    if (y < input.scrollTop || y + lh > input.scrollTop + input.clientHeight)
      input.scrollTop = Math.max(0, y - input.clientHeight / 3);
  }
  renderFindings();
  renderEditor();
}

// ---- The editor: line numbers and marks ------------------------------------

// The offsets at which the lines of the input begin, kept until it changes.
function inputLineStarts() {
  if (!state.starts) state.starts = lineStarts(input.value);
  return state.starts;
}

// The grammar's stack at the start of line `n` of the input. Those of the
// lines before the first line an edit changed are kept.
function stackAt(n) {
  const text = input.value;
  const lines = inputLineStarts();
  const kept = state.highlight;
  if (kept.text !== text) {
    const shorter = Math.min(text.length, kept.text.length);
    let same = 0;
    while (same < shorter && text.charCodeAt(same) === kept.text.charCodeAt(same)) same++;
    let valid = 1; // the stacks of lines whose start and all before it are unchanged
    while (valid < kept.stacks.length && valid < lines.length && lines[valid] <= same) valid++;
    kept.stacks.length = valid;
    kept.text = text;
  }
  while (kept.stacks.length <= n) {
    const k = kept.stacks.length - 1;
    const line = text.slice(lines[k], lineEnd(text, lines[k]));
    kept.stacks.push(tokenizeLine(grammar, line, kept.stacks[k]).stack);
  }
  return kept.stacks[n];
}

// Fills `row` with the text of one line, each token with a scope of its own
// as a span that names it (without the ".relcalc" that ends the grammar's).
function drawTokens(row, line, stack) {
  for (const { start, end, scopes } of tokenizeLine(grammar, line, stack).tokens) {
    const scope = scopes[scopes.length - 1];
    if (scope.startsWith("meta.") || scopes.length === 1) {
      row.append(line.slice(start, end));
      continue;
    }
    const span = document.createElement("span");
    span.dataset.scope = scope.replace(/\.relcalc$/, "");
    span.textContent = line.slice(start, end);
    row.append(span);
  }
  if (line === "") row.textContent = " ";
}

function lineHeight() {
  return parseFloat(getComputedStyle(input).lineHeight) || 20;
}

function renderEditor() {
  if (state.drawQueued) return;
  state.drawQueued = true;
  requestAnimationFrame(() => {
    state.drawQueued = false;
    drawEditor();
  });
}

// Draws the line numbers, the marks and the highlighted text of the lines in
// view only, so that a large input costs no more than a small one. An input
// too large to type into is not highlighted: the text field draws its text.
function drawEditor() {
  const lines = inputLineStarts();
  const lh = lineHeight();
  const first = Math.max(0, Math.floor(input.scrollTop / lh) - 2);
  const last = Math.min(lines.length, first + Math.ceil(input.clientHeight / lh) + 5);
  const marks = new Map(); // line number: [finding index]
  const shown = shownFindings();
  shown.forEach((f, k) => {
    if (!f.more && f.line - 1 >= first && f.line - 1 < last) {
      if (!marks.has(f.line)) marks.set(f.line, []);
      marks.get(f.line).push(k);
    }
  });
  const gutter = document.createDocumentFragment();
  const backdrop = document.createDocumentFragment();
  const tokens = document.createDocumentFragment();
  const text = input.value;
  const highlighted = text.length <= MAX_EDITABLE_CHARS;
  $("field").classList.toggle("highlighted", highlighted);
  for (let n = first; n < last; n++) {
    const number = document.createElement("div");
    number.textContent = String(n + 1);
    const row = document.createElement("div");
    const found = marks.get(n + 1);
    if (found) {
      number.classList.add("has-finding");
      const lineStart = lines[n];
      drawMarks(
        row,
        text.slice(lineStart, n + 1 < lines.length ? lines[n + 1] - 1 : text.length),
        found.map((k) => [shown[k], k]),
      );
    } else {
      row.textContent = " ";
    }
    gutter.append(number);
    backdrop.append(row);
    if (highlighted) {
      const line = document.createElement("div");
      drawTokens(line, text.slice(lines[n], lineEnd(text, lines[n])), stackAt(n));
      tokens.append(line);
    }
  }
  const y = first * lh - input.scrollTop;
  $("gutter-lines").replaceChildren(gutter);
  $("gutter-lines").style.transform = "translateY(" + y + "px)";
  $("backdrop-lines").replaceChildren(backdrop);
  $("backdrop-lines").style.transform = "translate(" + -input.scrollLeft + "px," + y + "px)";
  $("backdrop-tokens").replaceChildren(tokens);
  $("backdrop-tokens").style.transform = $("backdrop-lines").style.transform;
}

// Fills `row` with the text of one line, its findings' spans as marks.
function drawMarks(row, line, found) {
  const spans = found
    .map(([f, k]) => {
      const from = byteToIndex(line, f.column - 1);
      return [from, Math.max(from + 1, byteToIndex(line, f.column - 1 + f.length)), k];
    })
    .sort((a, b) => a[0] - b[0]);
  let at = 0;
  for (const [from, to, k] of spans) {
    if (from < at) continue; // overlapping spans: the first one is drawn
    row.append(line.slice(at, from));
    const mark = document.createElement("mark");
    // A mark past the line's end still shows, as a space.
    mark.textContent = from < line.length ? line.slice(from, to) : " ";
    if (k === state.chosen) mark.classList.add("chosen");
    row.append(mark);
    at = to;
  }
  row.append(line.slice(at) || " ");
}

// ---- The size guard --------------------------------------------------------

function refuse(chars) {
  say(
    "Refused: this input would hold " +
      kilo(chars) +
      " characters, and the playground " +
      "takes up to " +
      kilo(MAX_INPUT_CHARS) +
      ". Run larger inputs with the relcalc program.",
    true,
  );
}

// Refuses a paste or a drop that would make the input too large, before it
// lands in the editor.
function guard(edit) {
  const data = edit.dataTransfer ? edit.dataTransfer.getData("text/plain") : edit.data;
  if (!data) return;
  const chars = input.value.length - (input.selectionEnd - input.selectionStart) + data.length;
  if (chars > MAX_INPUT_CHARS) {
    edit.preventDefault();
    refuse(chars);
  }
}

// ---- Opening a file ---------------------------------------------------------

// Puts the text of `file` (a File) in the editor, unless it is too large.
async function openFile(file) {
  // A UTF-8 file holds at least a character for each 3 bytes.
  if (file.size > 3 * MAX_INPUT_CHARS)
    return say(
      "Refused: " +
        file.name +
        " holds " +
        kilo(file.size) +
        " bytes, and the playground takes up to " +
        kilo(MAX_INPUT_CHARS) +
        " characters. Run larger inputs with the relcalc program.",
      true,
    );
  let text;
  try {
    text = await file.text();
  } catch (error) {
    return say("Could not read " + file.name + ": " + error.message, true);
  }
  if (text.length > MAX_INPUT_CHARS) return refuse(text.length);
  $("examples").value = "";
  setInput(text);
  say("Opened " + file.name + ". Run it with Run or Ctrl+Enter.");
}

// Takes a file dropped anywhere on the page, instead of letting the browser
// open it in place of the page.
function dropFile(drag) {
  if (!drag.dataTransfer || !drag.dataTransfer.types.includes("Files")) return;
  drag.preventDefault();
  if (drag.type === "drop" && drag.dataTransfer.files.length) openFile(drag.dataTransfer.files[0]);
}

// ---- The address: sharing by link ------------------------------------------

function shared(message) {
  // Only the packing of the text in the editor goes into the address.
  const check = state.check;
  if (message.error || message.id !== check.sentId || check.sentText !== input.value) return;
  state.packed = fitsInAddress(message.packed, MAX_SHARED_BYTES) ? message.packed : null;
  updateAddress();
}

function updateAddress() {
  history.replaceState(null, "", addressOf(state.packed, state.hidden));
  $("share-state").textContent =
    state.packed === undefined
      ? ""
      : state.packed !== null
        ? "— the page's address holds it: copy the link to share it"
        : "— too large to share as a link (over " + MAX_SHARED_BYTES / 1024 + " KB packed)";
}

// Takes the hidden kinds from the page's address; gives the input it holds,
// or null.
async function openAddress() {
  const address = readAddress(location.hash);
  for (const kind of address.hidden) state.hidden.add(kind);
  if (!address.packed) return null;
  try {
    return await unpack(address.packed);
  } catch {
    say("The link's input could not be read: it may have been cut short.", true);
    return null;
  }
}

// ---- Examples --------------------------------------------------------------

function fillExamples() {
  const menu = $("examples");
  const groups = new Map();
  relcalcExamples.forEach((example, k) => {
    if (!groups.has(example.group)) {
      const group = document.createElement("optgroup");
      group.label = example.group;
      groups.set(example.group, group);
      menu.append(group);
    }
    const option = document.createElement("option");
    option.value = String(k);
    option.textContent = example.name;
    groups.get(example.group).append(option);
  });
  menu.onchange = () => {
    if (menu.value === "") return;
    setInput(relcalcExamples[Number(menu.value)].text);
    say("Loaded " + relcalcExamples[Number(menu.value)].name + ". Run it with Run or Ctrl+Enter.");
  };
}

// ---- Wiring ----------------------------------------------------------------

function setInput(text) {
  state.editLarge = false;
  input.value = text;
  input.scrollTop = 0;
  edited();
}

function edited() {
  state.starts = null;
  if (input.value.length > MAX_INPUT_CHARS) {
    // Whatever came past the guard is taken back.
    const chars = input.value.length;
    input.value = state.lastAccepted;
    state.starts = null;
    refuse(chars);
    return;
  }
  state.lastAccepted = input.value;
  // The address never holds an older text than the editor's.
  if (state.packed !== undefined) {
    state.packed = undefined;
    updateAddress();
  }
  const large = input.value.length > MAX_EDITABLE_CHARS;
  if (large !== input.readOnly) {
    input.readOnly = large && !state.editLarge;
    $("large").hidden = !large || state.editLarge;
  }
  renderEditor();
  scheduleCheck(CHECK_PAUSE_MS);
}

function openPage() {
  $("large-size").textContent = kilo(MAX_EDITABLE_CHARS);
  fillExamples();
  startChecker();
  startRunner();
  input.addEventListener("beforeinput", guard);
  input.addEventListener("drop", guard);
  input.addEventListener("input", edited);
  input.addEventListener("scroll", renderEditor);
  window.addEventListener("resize", renderEditor);
  input.addEventListener("keydown", (press) => {
    if (press.key === "Enter" && (press.ctrlKey || press.metaKey)) {
      press.preventDefault();
      startRun();
    }
  });
  $("edit-large").onclick = () => {
    state.editLarge = true;
    input.readOnly = false;
    $("large").hidden = true;
    input.focus();
  };
  $("examples").addEventListener("change", () => {
    state.editLarge = false;
  });
  input.addEventListener("input", () => {
    $("examples").value = "";
  });
  $("derived").addEventListener("click", explainClick);
  $("why-not").addEventListener("submit", whyNotSubmitted);
  $("derived").addEventListener("mousemove", pointerMoved);
  $("derived").addEventListener("mouseleave", () => pointerMoved(null));
  $("open").onclick = () => $("file").click();
  $("file").onchange = () => {
    if ($("file").files.length) openFile($("file").files[0]);
    $("file").value = "";
  };
  document.addEventListener("dragover", dropFile);
  document.addEventListener("drop", dropFile);
  $("run").onclick = startRun;
  $("stop").onclick = stopRun;
  openAddress().then((text) => {
    setInput(text !== null ? text : relcalcExamples.length ? relcalcExamples[0].text : "");
    document.body.dataset.ready = "true";
  });
}

openPage();
