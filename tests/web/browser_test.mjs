// The playground page in a headless Chromium, against the native relcalc:
// every example of the gallery and the guide, loaded from the page's menu,
// and the property tests' random inputs must give the native output byte for
// byte (read back from the page's download link) and the findings of
// relcalc --warn, and be highlighted in the editor as the editors' grammar
// scopes it; a derived row is marked under the pointer, and a click on it
// shows what relcalc --explain prints; a typo typed key by key is flagged at
// the native line and column with its note, and highlighted as typed; a run that would take minutes
// says what it is doing, and Stop ends it; a run out of memory says so; the
// size guard refuses a huge paste; a large input is read-only, drawn without
// highlighting, and runs; a
// link carries the input; a file opens from the button and from a drop; at
// 420 px wide the derived tables get the room of their rows; the page works
// from a web server as from the disk; the longest main-thread task while
// typing into the largest input the page takes is printed. Leaves a
// screenshot of the page.
// Usage: node browser_test.mjs PAGE_DIR RELCALC PRINT_RANDOM_INPUTS SOURCE_ROOT
//          NODE_PREFIX SCREENSHOT [RANDOM_COUNT]
// Exits 77 (skipped) when puppeteer-core or Chromium is not there.
import { spawnSync } from "node:child_process";
import { existsSync, mkdtempSync, readFileSync, readdirSync, rmSync, writeFileSync } from "node:fs";
import { createServer } from "node:http";
import { createRequire } from "node:module";
import { tmpdir } from "node:os";
import { extname, join, resolve } from "node:path";
import { pathToFileURL } from "node:url";
import { collectExamples } from "../../web/examples.mjs";
import { compileGrammar, tokenizeLine } from "../../web/highlight.mjs";

const [pageDir, relcalc, printRandomInputs, root, nodePrefix, screenshot, countText] =
  process.argv.slice(2);
const randomCount = Number(countText || 300);
const chromium = process.env.RELCALC_CHROMIUM || "/usr/bin/chromium";

function skip(why) {
  console.log("SKIPPED: " + why);
  process.exit(77);
}

let puppeteer;
try {
  puppeteer = createRequire(join(resolve(nodePrefix), "package.json"))("puppeteer-core");
} catch {
  skip(
    "puppeteer-core is not installed under " +
      nodePrefix +
      " (npm install --prefix " +
      nodePrefix +
      " puppeteer-core)",
  );
}
if (!existsSync(chromium)) skip("no Chromium at " + chromium + " (apt-get install chromium)");
for (const program of [relcalc, printRandomInputs])
  if (!existsSync(program))
    throw new Error(
      program + " is missing: build the native tests first (cmake --workflow --preset test)",
    );

const work = mkdtempSync(join(tmpdir(), "relcalc-browser-"));
let failures = 0;
let checks = 0;

function fail(what, detail) {
  failures++;
  console.log("FAIL: " + what + (detail ? "\n" + shorten(detail) : ""));
}

// `text`, cut short for a message.
function shorten(text) {
  return text.length <= 4000 ? text : text.slice(0, 4000) + "\n… (" + text.length + " characters)";
}

// The native program's output bytes and --warn findings for `text`, its
// input named "input" in the findings.
function native(text) {
  const file = join(work, "input");
  writeFileSync(file, text);
  const ran = spawnSync(relcalc, ["--warn", file, "-"], { cwd: work, maxBuffer: 1 << 28 });
  if (ran.status !== 0) throw new Error("relcalc failed on:\n" + shorten(text) + "\n" + ran.stderr);
  return { output: ran.stdout, findings: ran.stderr.toString().replaceAll(file + ":", "input:") };
}

function nativeCheck(text) {
  const file = join(work, "input");
  writeFileSync(file, text);
  const checked = spawnSync(relcalc, ["--check", file], { cwd: work });
  return checked.stderr.toString().replaceAll(file + ":", "input:");
}

const browser = await puppeteer.launch({
  executablePath: chromium,
  headless: true,
  args: ["--no-sandbox", "--disable-gpu"],
});
const page = await browser.newPage();
const pageErrors = [];
page.on("pageerror", (error) => pageErrors.push(error.message));
page.on("console", (message) => {
  if (message.type() === "error") pageErrors.push(message.text());
});
page.on("request", (request) => {
  const url = request.url();
  if (!url.startsWith("file:") && !url.startsWith("blob:") && !url.startsWith("data:"))
    pageErrors.push("a network request: " + url);
});
await page.setViewport({ width: 1280, height: 800 });
const pageUrl = pathToFileURL(join(pageDir, "index.html")).href;
await page.goto(pageUrl);
await page.waitForSelector("body[data-ready]");

// The findings shown, in relcalc's own form.
async function shownFindings() {
  return page.$$eval("#findings li", (items) =>
    items
      .map((item) => {
        if (item.dataset.more)
          return "... and " + item.dataset.more + " more like this [-W" + item.dataset.name + "]\n";
        const message = item.childNodes[1].textContent.replace(/^warning: /, "");
        const note = item.querySelector(".note");
        return (
          "input:" +
          item.dataset.line +
          ":" +
          item.dataset.column +
          ": warning: " +
          message +
          " [-W" +
          item.dataset.name +
          "]\n" +
          (note ? "  " + note.textContent + "\n" : "")
        );
      })
      .join(""),
  );
}

const grammar = compileGrammar(
  JSON.parse(
    readFileSync(join(root, "editors", "vscode", "syntaxes", "relcalc.tmLanguage.json"), "utf8"),
  ),
);

// The innermost scope of each character of the lines of `text` that the
// editor draws (its first lines), as the page shows them, or as the grammar
// gives them ("" for none but a section's); and whether the text field's own
// text is hidden behind the highlighted text.
async function highlighting(text) {
  await page.evaluate(() => new Promise((done) => requestAnimationFrame(() => setTimeout(done))));
  const shown = await page.$$eval("#backdrop-tokens div", (rows) =>
    rows.map((row) =>
      [...row.childNodes].flatMap((node) =>
        [...node.textContent].map((c) => [c, node.dataset ? node.dataset.scope : ""]),
      ),
    ),
  );
  let stack = null;
  const wanted = text
    .split("\n")
    .slice(0, shown.length)
    .map((line) => {
      const result = tokenizeLine(grammar, line, stack);
      stack = result.stack;
      if (line === "") return [[" ", ""]];
      return result.tokens.flatMap(({ start, end, scopes }) => {
        const scope = scopes[scopes.length - 1];
        const named = scopes.length > 1 && !scope.startsWith("meta.");
        return [...line.slice(start, end)].map((c) => [
          c,
          named ? scope.replace(/\.relcalc$/, "") : "",
        ]);
      });
    });
  const hidden = await page.$eval(
    "#input",
    (f) => getComputedStyle(f).color === "rgba(0, 0, 0, 0)",
  );
  return { same: JSON.stringify(shown) === JSON.stringify(wanted), shown, hidden };
}

// Puts `text` in the editor as a paste would.
async function setInput(text) {
  await page.$eval(
    "#input",
    (field, value) => {
      field.value = value;
      field.dispatchEvent(new Event("input", { bubbles: true }));
    },
    text,
  );
}

// Runs what the editor holds; returns the download's bytes.
async function runPage() {
  const runs = await page.$eval("body", (body) => Number(body.dataset.runs || 0));
  await page.click("#run");
  await page.waitForFunction(
    (n) => Number(document.body.dataset.runs || 0) > n,
    { timeout: 60000 },
    runs,
  );
  const bytes = await page.$eval("#download", async (link) =>
    Array.from(new Uint8Array(await (await fetch(link.href)).arrayBuffer())),
  );
  return Buffer.from(bytes);
}

// Runs `text` in the page and compares output and findings with the native
// program's.
async function compare(label, text) {
  checks++;
  const expected = native(text);
  const output = await runPage();
  if (!output.equals(expected.output)) {
    fail(
      label + ": the output differs from the native one",
      "input:\n" + text + "\nnative:\n" + expected.output + "\npage:\n" + output,
    );
    return;
  }
  const findings = await shownFindings();
  if (findings !== expected.findings)
    fail(
      label + ": the findings differ from relcalc --warn's",
      "input:\n" + text + "\nnative:\n" + expected.findings + "\npage:\n" + findings,
    );
}

// 1. A typo typed key by key is flagged as you type, where relcalc --check
// puts it, with its did-you-mean note and a mark in the editor.
{
  const typo = "anc(X,Y)<-parr(X,Y)\n\npar(X,Y)\n'ann','bob'\n";
  await setInput("");
  await page.focus("#input");
  await page.keyboard.type(typo, { delay: 5 });
  await page.waitForFunction(
    () =>
      [...document.querySelectorAll("#findings li")].some(
        (li) => li.dataset.name === "unknown-relation",
      ),
    { timeout: 10000 },
  );
  checks++;
  const findings = await shownFindings();
  const expected = nativeCheck(typo);
  if (findings !== expected)
    fail(
      "typed typo: the findings differ from relcalc --check's",
      "native:\n" + expected + "\npage:\n" + findings,
    );
  if (!/did you mean 'par'\?/.test(findings)) fail("typed typo: no did-you-mean note", findings);
  const mark = await page.$eval("#backdrop mark", (m) => m.textContent).catch(() => null);
  if (mark !== "parr") fail("typed typo: the mark in the editor is " + JSON.stringify(mark));
  await page.click("#findings li");
  const selected = await page.$eval("#input", (f) =>
    f.value.slice(f.selectionStart, f.selectionEnd),
  );
  if (selected !== "parr")
    fail("typed typo: a click on the finding selects " + JSON.stringify(selected));
  const typed = await highlighting(typo);
  const atom = typed.shown[0].slice(10, 14);
  if (
    !typed.same ||
    !typed.hidden ||
    atom.some(([, scope]) => scope !== "support.function.relation")
  )
    fail("typed typo: the editor's highlighting is not the grammar's", JSON.stringify(typed.shown));
}

// 2. Every example, chosen from the page's own menu.
const examples = collectExamples(root);
const menuSize = await page.$$eval("#examples option", (options) => options.length - 1);
checks++;
if (menuSize !== examples.length)
  fail("the menu holds " + menuSize + " examples, not " + examples.length);
for (let k = 0; k < examples.length; k++) {
  await page.select("#examples", String(k));
  const loaded = await page.$eval("#input", (f) => f.value);
  if (loaded !== examples[k].text) fail(examples[k].name + ": the menu loads another text");
  await compare(examples[k].group + " example " + examples[k].name, examples[k].text);
  const drawn = await highlighting(examples[k].text);
  if (!drawn.same || !drawn.hidden)
    fail(
      examples[k].name + ": the editor's highlighting is not the grammar's",
      JSON.stringify(drawn.shown),
    );
}

// 3. The property tests' random inputs.
const randomDir = join(work, "random");
spawnSync("mkdir", [randomDir]);
const made = spawnSync(printRandomInputs, [randomDir, String(randomCount)]);
if (made.status !== 0) throw new Error("print_random_inputs failed: " + made.stderr);
for (const name of readdirSync(randomDir).sort((a, b) => parseInt(a) - parseInt(b))) {
  await setInput(readFileSync(join(randomDir, name), "utf8"));
  await compare("random input " + name, readFileSync(join(randomDir, name), "utf8"));
}

// The middle of the second character of `part` of the derived tables.
const pointAtDerived = (part) =>
  page.$eval(
    "#derived",
    (pre, row) => {
      const at = pre.textContent.indexOf(row);
      const range = document.createRange();
      range.setStart(pre.firstChild, at + 1);
      range.setEnd(pre.firstChild, at + 2);
      const box = range.getBoundingClientRect();
      return { x: box.left + box.width / 2, y: box.top + box.height / 2 };
    },
    part,
  );

// Does `act`, waits for the explanation it asks for, and returns its text.
async function explanationAfter(act) {
  const explained = await page.$eval("body", (body) => Number(body.dataset.explained || 0));
  await act();
  await page.waitForFunction(
    (n) => Number(document.body.dataset.explained || 0) > n,
    { timeout: 30000 },
    explained,
  );
  return page.$eval("#explanation", (pre) => pre.textContent);
}

// What relcalc --explain=ROW prints on `stream` ("stdout" or "stderr") for
// the input `text`, named "input" as the page names it.
function nativeExplanation(text, row, stream) {
  const file = join(work, "input");
  writeFileSync(file, text);
  const printed = spawnSync(relcalc, ["--explain=" + row, file]);
  return printed[stream].toString().replaceAll(file, "input");
}

// 3b. A derived row is marked under the pointer, a header is not; a click on
// the row shows its derivation, as relcalc --explain prints it.
{
  checks++;
  const text =
    "anc(X,Y)<-par(X,Y)\nold(N,A)<-person(N,A),A>40\n\npar(X,Y)\n'ann','bob'\n\n" +
    "person(name, age)\n'ann',70\n'bob',45\n";
  await setInput(text);
  await runPage();
  // The row marked, "" for none, and whether the pointer shows a click.
  const marked = () =>
    page.evaluate(
      () =>
        new Promise((done) =>
          requestAnimationFrame(() =>
            requestAnimationFrame(() => {
              const mark = CSS.highlights.get("row");
              done({
                row: mark ? [...mark].map(String).join() : "",
                pointer: getComputedStyle(document.querySelector("#derived")).cursor,
              });
            }),
          ),
        ),
    );
  const header = await pointAtDerived("old(N,A)");
  await page.mouse.move(header.x, header.y);
  const onHeader = await marked();
  if (onHeader.row !== "" || onHeader.pointer === "pointer")
    fail("a derived header is marked as a row to click: " + JSON.stringify(onHeader));
  const point = await pointAtDerived("'bob',45");
  await page.mouse.move(point.x, point.y);
  const onRow = await marked();
  if (onRow.row !== "'bob',45" || onRow.pointer !== "pointer")
    fail("the derived row under the pointer is not marked: " + JSON.stringify(onRow));
  await page.mouse.move(point.x, 5);
  if ((await marked()).row !== "") fail("the derived row stays marked once the pointer left");
  const shown = await explanationAfter(() => page.mouse.click(point.x, point.y));
  const expected = nativeExplanation(text, "old('bob',45)", "stdout");
  if (shown !== expected)
    fail(
      "the derivation shown differs from relcalc --explain's",
      "native:\n" + expected + "\npage:\n" + shown,
    );
}

// 3c. A row typed in that is not there: the page says why, as relcalc
// --explain prints it on standard error.
{
  checks++;
  const text = "old(N,A)<-person(N,A),A>40\n\nperson(name, age)\n'ann',70\n'bob',45\n";
  await setInput(text);
  await runPage();
  await page.$eval("#why-not-row", (field) => (field.value = ""));
  await page.type("#why-not-row", "old('ann',71)");
  const shown = await explanationAfter(() => page.click("#why-not button"));
  const expected = nativeExplanation(text, "old('ann',71)", "stderr");
  if (!expected.startsWith("relcalc: no row") || shown !== expected)
    fail(
      "why a row is not there differs from relcalc --explain's",
      "native:\n" + expected + "\npage:\n" + shown,
    );
}

// 3d. A one-column table that holds an empty value shows it as an empty
// line: a click on the row below it still explains that row of that table.
{
  checks++;
  const text = "c(C)<-lives(N,C)\nn(N)<-lives(N,C)\n\nlives(name, city)\n'ann',\n'bob','rome'\n";
  await setInput(text);
  await runPage();
  const point = await pointAtDerived("'rome'");
  const shown = await explanationAfter(() => page.mouse.click(point.x, point.y));
  const expected = nativeExplanation(text, "c('rome')", "stdout");
  if (!expected.startsWith("c('rome')") || shown !== expected)
    fail(
      "a row below an empty value's line is explained as another",
      "native:\n" + expected + "\npage:\n" + shown,
    );
}

// 4. The address holds a small input; opening it gives the same text.
{
  checks++;
  const text = examples[0].text;
  await setInput(text);
  await page.waitForFunction(() => location.hash.includes("input="), { timeout: 10000 });
  const link = await page.evaluate(() => location.href);
  const other = await browser.newPage();
  await other.goto(link);
  await other.waitForSelector("body[data-ready]");
  const opened = await other.$eval("#input", (f) => f.value);
  if (opened !== text) fail("a shared link opens another text");
  await other.close();
}

// 5. A run of minutes says for how long it has run and what it is doing,
// stops at Stop, and the next run works.
{
  checks++;
  let slow = "j(A,B,C)<-t(A),t(B),t(C)\n\nt(a)\n";
  for (let i = 0; i < 3000; i++) slow += i + "\n";
  await setInput(slow);
  await page.click("#run");
  await page
    .waitForFunction(
      () =>
        /^Running… \d+ s: evaluating 1 rule$/.test(document.querySelector("#status").textContent),
      { timeout: 10000 },
    )
    .catch(async () =>
      fail(
        "a long run says " + (await page.$eval("#status", (s) => JSON.stringify(s.textContent))),
      ),
    );
  const stoppable = await page.$eval("#stop", (b) => !b.disabled);
  if (!stoppable) fail("Stop is not enabled during a long run");
  await page.click("#stop");
  const status = await page.$eval("#status", (s) => s.textContent);
  if (!/^Stopped/.test(status)) fail("after Stop the status says " + JSON.stringify(status));
  await setInput(examples[0].text);
  await compare("a run after Stop", examples[0].text);
}

// 6. A run that needs more memory than a tab has says so, and the next run
// works.
{
  checks++;
  let huge = "j(A,B,C)<-t(A),t(B),t(C)\n\nt(a)\n";
  for (let i = 0; i < 1000; i++) huge += i + "\n";
  await setInput(huge);
  await page.click("#run");
  await page.waitForFunction(
    () => !/^Running/.test(document.querySelector("#status").textContent),
    { timeout: 120000 },
  );
  const status = await page.$eval("#status", (s) => s.textContent);
  if (!/ran out of the memory/.test(status))
    fail("a run out of memory says " + JSON.stringify(status));
  await setInput(examples[0].text);
  await compare("a run after one out of memory", examples[0].text);
}

// 7. The size guard: a paste over the limit is refused with a message, and
// the editor keeps its text.
{
  checks++;
  await setInput("p(X)<-q(X)\n");
  await page.focus("#input");
  const limit = await page.evaluate(() => MAX_INPUT_CHARS);
  const client = await page.createCDPSession();
  await client.send("Input.insertText", { text: "1\n".repeat(limit / 2 + 1) });
  const kept = await page.$eval("#input", (f) => f.value.length);
  const status = await page.$eval("#status", (s) => s.textContent);
  if (kept > 20) fail("the size guard let a paste of " + (limit + 2) + " characters in");
  if (!/^Refused/.test(status)) fail("the size guard says " + JSON.stringify(status));
  await client.detach();
}

// An input of `size` characters or a little less: rows of varied numbers,
// which no link can hold, and rules that derive large tables of one column
// and of two.
function largeInput(size) {
  let text = "s(X,Y)<-t(X,Y),X>5\nu(X)<-t(X,Y)\n\nt(a,b)\n";
  for (let seed = 1; text.length < size - 40;) {
    seed = (seed * 48271) % 2147483647;
    text += seed + ",'" + (seed % 9973).toString(36) + "'\n";
  }
  return text;
}

// 8. An input too large to type into smoothly is shown read-only, and runs.
{
  checks++;
  const editable = await page.evaluate(() => MAX_EDITABLE_CHARS);
  const text = largeInput(editable * 4);
  await setInput(text);
  const readOnly = await page.$eval("#input", (f) => f.readOnly);
  const notice = await page.$eval("#large", (n) => !n.hidden);
  if (!readOnly || !notice) fail("a large input is not shown read-only with its notice");
  const drawn = await highlighting(text);
  if (drawn.hidden || drawn.shown.length > 0) fail("a large input is highlighted");
  await compare("a large input", text);
  await page.select("#examples", "0");
  if (await page.$eval("#input", (f) => f.readOnly))
    fail("a small example loaded after it is read-only");
}

// 9. Typing into the largest input the editor lets you type into: the
// longest main-thread task, printed as a figure (measured here, not held to a
// bound).
{
  const limit = await page.evaluate(() => MAX_EDITABLE_CHARS);
  const big = largeInput(limit);
  await setInput(big);
  await page.waitForFunction(
    () => document.querySelector("#share-state").textContent.includes("too large"),
    { timeout: 60000 },
  );
  await page.evaluate(() => {
    window.longTasks = [];
    new PerformanceObserver((list) => {
      for (const entry of list.getEntries()) window.longTasks.push(entry.duration);
    }).observe({ type: "longtask" });
  });
  await page.focus("#input");
  await page.$eval("#input", (f) => f.setSelectionRange(40, 40));
  await page.keyboard.type("u(X)<-t(X,Y)\n", { delay: 60 });
  await new Promise((done) => setTimeout(done, 1500));
  const tasks = await page.evaluate(() => window.longTasks);
  console.log(
    "typing into " +
      big.length +
      " characters: " +
      tasks.length +
      " main-thread tasks over 50 ms" +
      (tasks.length ? ", the longest " + Math.max(...tasks).toFixed(0) + " ms" : ""),
  );
}

// 9b. A file opens from the button and from a drop on the page.
{
  checks++;
  const file = join(work, "opened.txt");
  writeFileSync(file, examples[1].text);
  const [chooser] = await Promise.all([page.waitForFileChooser(), page.click("#open")]);
  // Waits for the editor to hold `text`; fails with `what` if it does not.
  const opens = (text, what) =>
    page
      .waitForFunction(
        (t) => document.querySelector("#input").value === t,
        { timeout: 10000 },
        text,
      )
      .catch(() => fail(what));
  await chooser.accept([file]);
  await opens(examples[1].text, "the file chosen does not open");
  const status = await page.$eval("#status", (s) => s.textContent);
  if (!status.startsWith("Opened opened.txt"))
    fail("after opening a file the status says " + status);
  await page.$eval(
    "#input",
    (field, text) => {
      const dropped = new DataTransfer();
      dropped.items.add(new File([text], "dropped.txt", { type: "text/plain" }));
      field.dispatchEvent(
        new DragEvent("drop", { dataTransfer: dropped, bubbles: true, cancelable: true }),
      );
    },
    examples[2].text,
  );
  await opens(examples[2].text, "a file dropped on the editor does not open");
  await compare("a file dropped on the editor", examples[2].text);
}

// 9c. At 420 px wide the panes stand one above the other, and the derived
// tables get the room of their rows, up to most of the screen.
{
  checks++;
  await page.setViewport({ width: 420, height: 800 });
  await setInput(examples[0].text);
  await runPage();
  const room = await page.$eval("#derived", (pre) => ({
    shown: pre.getBoundingClientRect().height,
    rows: pre.scrollHeight,
    screen: innerHeight,
  }));
  if (room.shown + 1 < Math.min(room.rows, room.screen * 0.6))
    fail("at 420 px wide the derived tables get " + JSON.stringify(room));
  await page.setViewport({ width: 1280, height: 800 });
}

// 10. The same page from a static web server on the loopback address.
{
  checks++;
  const types = { ".html": "text/html", ".css": "text/css", ".js": "text/javascript" };
  const server = createServer((request, response) => {
    const name = new URL(request.url, "http://localhost").pathname.replace(/^\/$/, "/index.html");
    const file = join(pageDir, name.slice(1));
    if (name.includes("..") || !existsSync(file)) return response.writeHead(404).end();
    response.writeHead(200, { "Content-Type": types[extname(file)] || "application/octet-stream" });
    response.end(readFileSync(file));
  });
  await new Promise((done) => server.listen(0, "127.0.0.1", done));
  const served = await browser.newPage();
  served.on("pageerror", (error) => pageErrors.push("served: " + error.message));
  await served.goto("http://127.0.0.1:" + server.address().port + "/");
  await served.waitForSelector("body[data-ready]");
  const runs = await served.$eval("body", (body) => Number(body.dataset.runs || 0));
  await served.click("#run");
  await served.waitForFunction(
    (n) => Number(document.body.dataset.runs || 0) > n,
    { timeout: 60000 },
    runs,
  );
  const derived = await served.$eval("#derived", (d) => d.textContent);
  const expected = native(examples[0].text).output.toString();
  if (!expected.endsWith("\n" + derived)) fail("served: the derived tables differ", derived);
  await served.close();
  server.close();
}

// The page as a person sees it, after a run of the typo.
await setInput(
  "anc(X,Y)<-parr(X,Y)\nold(N,A)<-person(N,A),A>40\n\npar(X,Y)\n'ann','bob'\n\n" +
    "person(name, age)\n'ann',70\n'bob',45\n",
);
await runPage();
await page.waitForFunction(
  () => document.querySelector("#share-state").textContent.includes("holds it"),
  { timeout: 10000 },
);
await page.screenshot({ path: screenshot });

checks++;
if (pageErrors.length) fail("the page reported errors", pageErrors.join("\n"));
await browser.close();
rmSync(work, { recursive: true, force: true });
console.log(checks - failures + " passed, " + failures + " failed");
console.log("screenshot: " + screenshot);
process.exit(failures ? 1 : 0);
