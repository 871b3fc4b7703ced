// The playground page: an editor for relcalc's input, its findings as you
// type, and a run with its output. relcalc itself runs in two workers, one
// that checks the input after each pause in typing and one that runs it, so
// that a long run can be stopped without losing the checks. The built
// script defines relcalcExamples ([{group, name, text}]) and
// relcalcWorkerSource (the worker's code with the module) before this code.
"use strict";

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

// ---- Workers ---------------------------------------------------------------

const workerUrl = URL.createObjectURL(new Blob([relcalcWorkerSource], { type: "text/javascript" }));

// A worker with its own answer handler; `onAnswer` gets each message.
function startWorker(onAnswer) {
  const worker = new Worker(workerUrl);
  worker.onmessage = (event) => onAnswer(event.data);
  worker.onerror = (event) => {
    event.preventDefault();
    onAnswer({ id: -1, kind: "load", error: event.message || "the worker failed" });
  };
  return worker;
}

let nextId = 1;

// ---- State -----------------------------------------------------------------

const state = {
  findings: [],          // the findings shown: [{line, column, length, name, message, note}]
  findingsOf: "check",   // "check" or "run": which request gave them
  hidden: new Set(),     // the kinds of finding switched off
  chosen: -1,            // the index into findings of the chosen one, or -1
  checkedText: null,     // the text that the shown findings are about
  lastAccepted: "",      // the last input within the size guard
};

// ---- Status line -----------------------------------------------------------

function say(text, isError) {
  const status = $("status");
  status.textContent = text;
  status.classList.toggle("error", Boolean(isError));
}

function kilo(chars) {
  return chars < 1024 * 1024 ? Math.ceil(chars / 1024) + " K" : (chars / (1024 * 1024)).toFixed(1) + " M";
}

// ---- Checking as you type --------------------------------------------------

let checker = null;
let checkTimer = 0;
let checkInFlight = 0;     // the id of the check that the worker is on, or 0
let checkWanted = false;   // the text changed while a check was on

function startChecker() {
  checker = startWorker((message) => {
    if (message.kind === "share") return shared(message);
    if (message.kind === "load" || message.error) {
      // A broken module answers nothing sound any more: start afresh.
      checker.terminate();
      checkInFlight = 0;
      startChecker();
      say("The check failed: " + message.error, true);
      return;
    }
    if (message.id !== checkInFlight) return;
    checkInFlight = 0;
    const text = checkedText;
    // A check of an older text is out of date, and after a run of the same
    // text the run's findings say more.
    const current = text === input.value;
    if (current && !(state.findingsOf === "run" && state.checkedText === text))
      showFindings(message.findings, "check", text);
    if (checkWanted || !current) scheduleCheck(0);
  });
}

function scheduleCheck(delay) {
  clearTimeout(checkTimer);
  checkTimer = setTimeout(sendCheck, delay);
}

function sendCheck() {
  if (checkInFlight) {
    checkWanted = true;
    return;
  }
  checkWanted = false;
  const text = input.value;
  checkInFlight = nextId++;
  lastCheckId = checkInFlight;
  checkedText = text;
  checker.postMessage({ id: checkInFlight, kind: "check", text });
}

// The id and the text of the last check sent.
let lastCheckId = 0;
let checkedText = "";

// ---- Running ---------------------------------------------------------------

let runner = null;
let runInFlight = 0;
let runStarted = 0;
let runTicker = 0;

function startRunner() {
  runner = startWorker((message) => {
    if (message.id !== runInFlight && message.kind !== "load") return;
    finishRun(message);
  });
}

function run() {
  if (runInFlight) return;
  const text = input.value;
  if (text.length > MAX_INPUT_CHARS) return refuse(text.length);
  runInFlight = nextId++;
  runStarted = performance.now();
  runner.postMessage({ id: runInFlight, kind: "run", text });
  pendingRunText = text;
  $("run").disabled = true;
  $("stop").disabled = false;
  say("Running…");
  runTicker = setInterval(() => {
    say("Running… " + ((performance.now() - runStarted) / 1000).toFixed(0) + " s");
  }, 1000);
}

let pendingRunText = "";
// The text of the last run, whose output the page shows.
let lastRunText = null;

function endRun() {
  runInFlight = 0;
  clearInterval(runTicker);
  $("run").disabled = false;
  $("stop").disabled = true;
}

function finishRun(message) {
  const text = pendingRunText;
  endRun();
  if (message.kind === "explain" && !message.error) return showExplanation(message);
  if (message.error) {
    runner.terminate();
    startRunner();
    // Without room to grow, relcalc's module aborts.
    say(/abort/i.test(message.error)
      ? "The run ran out of the memory a browser tab gives it (2 GB): run this input with the relcalc program."
      : "The run failed: " + message.error, true);
    return;
  }
  lastRunText = text;
  $("explain-box").hidden = true;
  const bytes = new Uint8Array(message.output);
  showOutput(bytes, message.echoSize);
  showFindings(message.findings, "run", text);
  const link = $("download");
  if (link.href) URL.revokeObjectURL(link.href);
  link.href = URL.createObjectURL(new Blob([bytes], { type: "text/plain" }));
  link.removeAttribute("aria-disabled");
  document.body.dataset.runs = String(Number(document.body.dataset.runs || 0) + 1);
  say("Done in " + (message.ms < 1000 ? message.ms.toFixed(0) + " ms" : (message.ms / 1000).toFixed(1) + " s") +
      ": " + bytes.length + " bytes of output.");
}

function stop() {
  if (!runInFlight) return;
  runner.terminate();
  startRunner();
  endRun();
  say("Stopped after " + ((performance.now() - runStarted) / 1000).toFixed(1) + " s.");
}

function showOutput(bytes, echoSize) {
  const derived = decoder.decode(bytes.subarray(echoSize));
  const echo = decoder.decode(bytes.subarray(0, echoSize));
  const shown = (text) => text.length > MAX_SHOWN_CHARS
    ? text.slice(0, MAX_SHOWN_CHARS) + "\n… (the rest is in the download)" : text;
  // The derived tables begin with the empty line that parts them from the echo.
  $("derived").textContent = shown(derived.startsWith("\n") ? derived.slice(1) : derived);
  $("echo").textContent = shown(echo);
  const tables = (derived.match(/^\n[^\n]*\(/gm) || []).length;
  $("output-state").textContent = tables === 0 ? "The rules derived no table."
    : tables + (tables === 1 ? " table" : " tables") + ": click a row to see why it is there";
  $("echo-state").textContent = echo.split("\n").length - 1 + " lines";
}

// ---- Why is this row here? --------------------------------------------------

// The row of the derived tables shown at character `offset` of
// `text` as relcalc --explain takes it, table(values), or null where the
// offset is on a header or between tables.
function rowAt(text, offset) {
  const start = text.lastIndexOf("\n", offset - 1) + 1;
  const end = text.indexOf("\n", start) === -1 ? text.length : text.indexOf("\n", start);
  if (start === end) return null;
  // Tables are parted by an empty line; a table's first line is its header.
  const gap = start >= 2 ? text.lastIndexOf("\n\n", start - 2) : -1;
  const header = gap === -1 ? 0 : gap + 2;
  if (header === start) return null;
  const name = text.slice(header, text.indexOf("(", header));
  return name + "(" + text.slice(start, end) + ")";
}

function explainClick(event) {
  const range = document.caretRangeFromPoint(event.clientX, event.clientY);
  if (!range || range.startContainer.parentNode !== $("derived") || lastRunText === null) return;
  const row = rowAt($("derived").textContent, range.startOffset);
  if (row === null || runInFlight) return;
  runInFlight = nextId++;
  runStarted = performance.now();
  pendingRunText = lastRunText;
  runner.postMessage({ id: runInFlight, kind: "explain", text: lastRunText, row });
  $("run").disabled = true;
  $("stop").disabled = false;
  $("explain-state").textContent = row;
  say("Finding out why " + row + " is there…");
}

function showExplanation(message) {
  $("explain-box").hidden = false;
  $("explanation").textContent = message.explanation;
  document.body.dataset.explained = String(Number(document.body.dataset.explained || 0) + 1);
  say(message.found ? "The derivation of " + $("explain-state").textContent + "."
    : "No such row.", !message.found);
}

// ---- Findings --------------------------------------------------------------

function shownFindings() {
  return state.findings.filter((f) => !state.hidden.has(f.name));
}

function showFindings(findings, of, text) {
  state.findings = findings;
  state.findingsOf = of;
  state.checkedText = text;
  state.chosen = -1;
  renderKinds();
  renderFindings();
  renderEditor();
}

function renderKinds() {
  const counts = new Map();
  for (const f of state.findings) counts.set(f.name, (counts.get(f.name) || 0) + (f.more || 1));
  for (const name of state.hidden) if (!counts.has(name)) counts.set(name, 0);
  const box = $("kinds");
  box.replaceChildren();
  for (const name of [...counts.keys()].sort()) {
    const button = document.createElement("button");
    button.type = "button";
    button.textContent = "-W" + name + (counts.get(name) ? " " + counts.get(name) : "");
    button.setAttribute("aria-pressed", String(!state.hidden.has(name)));
    button.title = state.hidden.has(name) ? "Show the findings of this kind (-W" + name + ")"
      : "Hide the findings of this kind (-Wno-" + name + ")";
    button.onclick = () => {
      if (state.hidden.has(name)) state.hidden.delete(name);
      else state.hidden.add(name);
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
    const name = document.createElement("span");
    name.className = "name";
    name.textContent = "[-W" + f.name + "]";
    item.append(where, "warning: " + f.message, name);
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
  const count = (list) => list.reduce((n, f) => n + (f.more || 1), 0);
  const what = state.findingsOf === "run" ? " (with those of the run)" : "";
  $("findings-state").textContent = (shown.length === 0 ? "none" : String(count(shown))) + what +
    (hidden ? ", " + (count(state.findings) - count(shown)) + " hidden" : "");
}

// Selects the span of the k-th shown finding in the editor.
function choose(k) {
  state.chosen = k;
  const f = shownFindings()[k];
  const lines = lineStarts();
  if (f.line - 1 < lines.length) {
    const start = lines[f.line - 1];
    const lineText = input.value.slice(start, lineEnd(start));
    const from = start + byteToIndex(lineText, f.column - 1);
    const to = start + byteToIndex(lineText, f.column - 1 + f.length);
    input.focus();
    input.setSelectionRange(from, Math.max(from, to));
    const lh = lineHeight();
    const top = (f.line - 1) * lh;
    if (top < input.scrollTop || top + lh > input.scrollTop + input.clientHeight)
      input.scrollTop = Math.max(0, top - input.clientHeight / 3);
  }
  renderFindings();
  renderEditor();
}

// ---- The editor: line numbers and marks ------------------------------------

let starts = null;  // the offsets at which the lines of input.value begin

function lineStarts() {
  if (starts) return starts;
  const text = input.value;
  starts = [0];
  for (let i = text.indexOf("\n"); i !== -1; i = text.indexOf("\n", i + 1)) starts.push(i + 1);
  return starts;
}

function lineEnd(start) {
  const end = input.value.indexOf("\n", start);
  return end === -1 ? input.value.length : end;
}

// The index in `line` of its byte `offset` in UTF-8.
function byteToIndex(line, offset) {
  let bytes = 0;
  let i = 0;
  while (i < line.length && bytes < offset) {
    const c = line.codePointAt(i);
    bytes += c < 0x80 ? 1 : c < 0x800 ? 2 : c < 0x10000 ? 3 : 4;
    i += c >= 0x10000 ? 2 : 1;
  }
  return i;
}

function lineHeight() {
  return parseFloat(getComputedStyle(input).lineHeight) || 20;
}

let renderQueued = false;

function renderEditor() {
  if (renderQueued) return;
  renderQueued = true;
  requestAnimationFrame(() => {
    renderQueued = false;
    drawEditor();
  });
}

// Draws the line numbers and the marks of the lines in view only, so that a
// large input costs no more than a small one.
function drawEditor() {
  const lines = lineStarts();
  const lh = lineHeight();
  const first = Math.max(0, Math.floor(input.scrollTop / lh) - 2);
  const last = Math.min(lines.length, first + Math.ceil(input.clientHeight / lh) + 5);
  const marks = new Map();  // line number: [finding index]
  const shown = shownFindings();
  shown.forEach((f, k) => {
    if (!f.more && f.line - 1 >= first && f.line - 1 < last) {
      if (!marks.has(f.line)) marks.set(f.line, []);
      marks.get(f.line).push(k);
    }
  });
  const gutter = document.createDocumentFragment();
  const backdrop = document.createDocumentFragment();
  const text = input.value;
  for (let n = first; n < last; n++) {
    const number = document.createElement("div");
    number.textContent = String(n + 1);
    const row = document.createElement("div");
    const found = marks.get(n + 1);
    if (found) {
      number.classList.add("has-finding");
      const start = lines[n];
      drawMarks(row, text.slice(start, n + 1 < lines.length ? lines[n + 1] - 1 : text.length),
                found.map((k) => [shown[k], k]));
    } else {
      row.textContent = " ";
    }
    gutter.append(number);
    backdrop.append(row);
  }
  const top = first * lh - input.scrollTop;
  $("gutter-lines").replaceChildren(gutter);
  $("gutter-lines").style.transform = "translateY(" + top + "px)";
  $("backdrop-lines").replaceChildren(backdrop);
  $("backdrop-lines").style.transform = "translate(" + -input.scrollLeft + "px," + top + "px)";
}

// Fills `row` with the text of one line, its findings' spans as marks.
function drawMarks(row, line, found) {
  const spans = found.map(([f, k]) => {
    const from = byteToIndex(line, f.column - 1);
    return [from, Math.max(from + 1, byteToIndex(line, f.column - 1 + f.length)), k];
  }).sort((a, b) => a[0] - b[0]);
  let at = 0;
  for (const [from, to, k] of spans) {
    if (from < at) continue;  // overlapping spans: the first one is drawn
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
  say("Refused: this input would hold " + kilo(chars) + " characters, and the playground " +
      "takes up to " + kilo(MAX_INPUT_CHARS) + ". Run larger inputs with the relcalc program.",
      true);
}

// Refuses a paste or a drop that would make the input too large, before it
// lands in the editor.
function guard(event) {
  const data = event.dataTransfer ? event.dataTransfer.getData("text/plain") : event.data;
  if (!data) return;
  const chars = input.value.length - (input.selectionEnd - input.selectionStart) + data.length;
  if (chars > MAX_INPUT_CHARS) {
    event.preventDefault();
    refuse(chars);
  }
}

// ---- The address: sharing by link ------------------------------------------

// The packed text of the input; null when it is too large, undefined while
// the text in the editor is not packed yet.
let lastPacked;

function shared(message) {
  // Only the packing of the text in the editor goes into the address.
  if (message.error || message.id !== lastCheckId || checkedText !== input.value) return;
  const fits = message.packed !== null && message.packed.length <= Math.ceil(MAX_SHARED_BYTES / 3) * 4;
  lastPacked = fits ? message.packed : null;
  updateAddress();
}

function updateAddress() {
  const parts = [];
  if (typeof lastPacked === "string") parts.push("input=" + lastPacked);
  if (state.hidden.size) parts.push("hide=" + [...state.hidden].sort().join(","));
  history.replaceState(null, "", "#" + parts.join("&"));
  $("share-state").textContent = lastPacked === undefined ? ""
    : lastPacked !== null ? "— the page's address holds it: copy the link to share it"
    : "— too large to share as a link (over " + MAX_SHARED_BYTES / 1024 + " KB packed)";
}

async function unpack(packed) {
  const binary = atob(packed.replace(/-/g, "+").replace(/_/g, "/"));
  const bytes = Uint8Array.from(binary, (c) => c.charCodeAt(0));
  const stream = new Blob([bytes]).stream().pipeThrough(new DecompressionStream("deflate-raw"));
  return new Response(stream).text();
}

async function readAddress() {
  const fields = new URLSearchParams(location.hash.slice(1));
  if (fields.get("hide")) for (const name of fields.get("hide").split(",")) state.hidden.add(name);
  if (!fields.get("input")) return null;
  try {
    return await unpack(fields.get("input"));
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

// True once asked to edit a large input anyway, until a small one is loaded.
let editLarge = false;

function setInput(text) {
  editLarge = false;
  input.value = text;
  input.scrollTop = 0;
  edited();
}

function edited() {
  starts = null;
  if (input.value.length > MAX_INPUT_CHARS) {
    // Whatever came past the guard is taken back.
    const chars = input.value.length;
    input.value = state.lastAccepted;
    starts = null;
    refuse(chars);
    return;
  }
  state.lastAccepted = input.value;
  // The address never holds an older text than the editor's.
  if (lastPacked !== undefined) {
    lastPacked = undefined;
    updateAddress();
  }
  const large = input.value.length > MAX_EDITABLE_CHARS;
  if (large !== input.readOnly) {
    input.readOnly = large && !editLarge;
    $("large").hidden = !large || editLarge;
  }
  renderEditor();
  scheduleCheck(CHECK_PAUSE_MS);
}

function start() {
  $("large-size").textContent = kilo(MAX_EDITABLE_CHARS);
  fillExamples();
  startChecker();
  startRunner();
  input.addEventListener("beforeinput", guard);
  input.addEventListener("drop", guard);
  input.addEventListener("input", edited);
  input.addEventListener("scroll", renderEditor);
  window.addEventListener("resize", renderEditor);
  input.addEventListener("keydown", (event) => {
    if (event.key === "Enter" && (event.ctrlKey || event.metaKey)) {
      event.preventDefault();
      run();
    }
  });
  $("edit-large").onclick = () => {
    editLarge = true;
    input.readOnly = false;
    $("large").hidden = true;
    input.focus();
  };
  $("examples").addEventListener("change", () => { editLarge = false; });
  input.addEventListener("input", () => { $("examples").value = ""; });
  $("derived").addEventListener("click", explainClick);
  $("run").onclick = run;
  $("stop").onclick = stop;
  readAddress().then((text) => {
    setInput(text !== null ? text : relcalcExamples.length ? relcalcExamples[0].text : "");
    document.body.dataset.ready = "true";
  });
}

start();
