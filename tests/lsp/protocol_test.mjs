// relcalc-lsp driven through vscode-jsonrpc, as an editor's client drives
// it: the lifecycle and its errors, the diagnostics against relcalc --check
// on every gallery, guide and test input, the answers about a document, the
// last run's results, and the malformed and out-of-order messages that
// clients send, each answered as the protocol says, never a crash or a hang.
// Usage: node protocol_test.mjs RELCALC_LSP RELCALC SOURCE_DIR NODE_MODULES
import { spawn, spawnSync } from "node:child_process";
import { createRequire } from "node:module";
import { mkdtempSync, readFileSync, readdirSync, rmSync, writeFileSync } from "node:fs";
import { tmpdir } from "node:os";
import { join } from "node:path";
import { after, test } from "node:test";
import assert from "node:assert/strict";

const [lspBinary, relcalcBinary, sourceDir, nodeModules] = process.argv.slice(2);
let rpc;
try {
  rpc = createRequire(join(nodeModules, "index.js"))("vscode-jsonrpc/node");
} catch {
  console.log(`SKIPPED: vscode-jsonrpc is not installed in ${nodeModules}`);
  process.exit(77);
}

const work = mkdtempSync(join(tmpdir(), "relcalc-lsp-"));
const children = [];
// A test that failed leaves its server running: it is ended here.
after(() => {
  for (const child of children) if (child.exitCode === null) child.kill();
  rmSync(work, { recursive: true, force: true });
});

// A server and the connection to it; `published` holds the last diagnostics
// of each URI and `waiters` those waiting for them.
function startServer() {
  const child = spawn(lspBinary, [], { stdio: ["pipe", "pipe", "inherit"] });
  children.push(child);
  const connection = rpc.createMessageConnection(
    new rpc.StreamMessageReader(child.stdout),
    new rpc.StreamMessageWriter(child.stdin),
  );
  const server = { child, connection, published: new Map(), waiters: [], requests: [] };
  connection.onNotification("textDocument/publishDiagnostics", (params) => {
    server.published.set(params.uri, params);
    server.waiters = server.waiters.filter((w) => !w(params));
  });
  connection.onNotification("window/showMessage", () => {});
  connection.onRequest("workspace/codeLens/refresh", () => {
    server.requests.push("workspace/codeLens/refresh");
    return null;
  });
  connection.listen();
  server.exited = new Promise((resolve) => child.on("exit", (code) => resolve(code)));
  return server;
}

// The next diagnostics of `uri` that `accept` takes.
function diagnosticsOf(server, uri, accept = () => true) {
  return new Promise((resolve) => {
    server.waiters.push((params) => {
      if (params.uri !== uri || !accept(params)) return false;
      resolve(params.diagnostics);
      return true;
    });
  });
}

async function initialize(server, encodings, options) {
  const capabilities = {
    general: encodings ? { positionEncodings: encodings } : undefined,
    workspace: { codeLens: { refreshSupport: true } },
  };
  const answer = await server.connection.sendRequest("initialize", {
    processId: process.pid,
    rootUri: null,
    capabilities,
    initializationOptions: options,
  });
  server.connection.sendNotification("initialized", {});
  return answer;
}

async function stop(server) {
  await server.connection.sendRequest("shutdown");
  server.connection.sendNotification("exit");
  return server.exited;
}

function open(server, uri, text, version = 1) {
  server.connection.sendNotification("textDocument/didOpen", {
    textDocument: { uri, languageId: "relcalc", version, text },
  });
}

// What relcalc --check prints for `path`.
function checkOutput(path, args = []) {
  return spawnSync(relcalcBinary, ["--check", ...args, path], {
    encoding: "buffer",
  }).stderr.toString("utf8");
}

const strict = new TextDecoder("utf-8", { fatal: true });

// The byte column of UTF-16 column `units` in the line `bytes`: a byte that
// begins no valid UTF-8 sequence counts as one unit, and a column past the
// line's end stays as far past it.
function byteColumn(bytes, units) {
  let at = 0;
  let counted = 0;
  while (at < bytes.length && counted < units) {
    const lead = bytes[at];
    let size =
      lead < 0x80
        ? 1
        : lead >= 0xc2 && lead <= 0xdf
          ? 2
          : lead >= 0xe0 && lead <= 0xef
            ? 3
            : lead >= 0xf0 && lead <= 0xf4
              ? 4
              : 1;
    try {
      strict.decode(bytes.subarray(at, at + size));
    } catch {
      size = 1;
    }
    counted += size === 4 ? 2 : 1;
    at += size;
  }
  return at + (units - counted);
}

// The diagnostics of the text batch written as relcalc --check prints them;
// `lines` are the document's lines as bytes, to take the columns back to
// bytes when the server counts in UTF-16 (`utf16`).
function asCheckOutput(path, diagnostics, lines, utf16) {
  let text = "";
  const batch = diagnostics.filter((d) => d.source === "relcalc");
  for (const d of batch.filter((found) => found.severity === 2)) {
    const { line, character } = d.range.start;
    const column = utf16 ? byteColumn(lines[line] ?? Buffer.alloc(0), character) : character;
    const [message, ...notes] = d.message.split("\n");
    text += `${path}:${line + 1}:${column + 1}: warning: ${message} [-W${d.code}]\n`;
    for (const note of notes) text += `${note}\n`;
  }
  for (const d of batch.filter((found) => found.severity === 3))
    text += `${d.message} [-W${d.code}]\n`;
  return text;
}

// Every input the diagnostics are compared on: the gallery, the test cases,
// and each example of the guide and the README, saved as a file.
function everyInput() {
  const inputs = [];
  for (const name of readdirSync(join(sourceDir, "examples")).sort())
    if (name.endsWith(".txt")) inputs.push(join(sourceDir, "examples", name));
  for (const name of readdirSync(join(sourceDir, "tests/cases")).sort())
    if (name.endsWith(".in")) inputs.push(join(sourceDir, "tests/cases", name));
  for (const doc of ["docs/language.md", "README.md"]) {
    const text = readFileSync(join(sourceDir, doc), "utf8");
    let n = 0;
    for (const match of text.matchAll(/```relcalc-input\n([\s\S]*?)```/g)) {
      const path = join(work, `${doc.replace(/\W/g, "_")}_${++n}.txt`);
      writeFileSync(path, match[1]);
      inputs.push(path);
    }
  }
  return inputs;
}

const uriOf = (path) => `file://${path}`;

test("requests before initialize, unknown methods and a second initialize get the protocol's errors", async () => {
  const server = startServer();
  await assert.rejects(server.connection.sendRequest("textDocument/hover", {}), { code: -32002 });
  const answer = await initialize(server, ["utf-16", "utf-8"]);
  assert.equal(answer.capabilities.positionEncoding, "utf-8");
  assert.equal(answer.capabilities.textDocumentSync.change, 2);
  await assert.rejects(server.connection.sendRequest("initialize", { capabilities: {} }), {
    code: -32600,
  });
  await assert.rejects(server.connection.sendRequest("no/such/method", {}), { code: -32601 });
  await assert.rejects(
    server.connection.sendRequest("textDocument/hover", {
      textDocument: { uri: "file:///nowhere" },
    }),
    { code: -32602 },
  );
  assert.equal(await stop(server), 0);
});

test("the diagnostics are relcalc --check's on every gallery, guide and test input", async () => {
  for (const [encodings, utf16] of [
    [["utf-8"], false],
    [undefined, true],
  ]) {
    const server = startServer();
    const answer = await initialize(server, encodings);
    assert.equal(answer.capabilities.positionEncoding, utf16 ? "utf-16" : "utf-8");
    for (const path of everyInput()) {
      const bytes = readFileSync(path);
      const published = diagnosticsOf(server, uriOf(path));
      open(server, uriOf(path), bytes.toString("utf8"));
      const lines = bytes
        .toString("latin1")
        .split("\n")
        .map((l) => Buffer.from(l.replace(/\r$/, ""), "latin1"));
      assert.equal(asCheckOutput(path, await published, lines, utf16), checkOutput(path), path);
    }
    assert.equal(await stop(server), 0);
  }
});

test("columns count UTF-16 code units for a client that takes no UTF-8", async () => {
  const server = startServer();
  await initialize(server);
  const path = join(work, "wide.txt");
  // 'é' is 2 bytes and 1 unit, '😀' 4 bytes and 2 units.
  writeFileSync(path, "x(N)<-p(N),N=é😀,N=Oslo\n\np(name)\n'a'\n");
  const published = diagnosticsOf(server, uriOf(path));
  open(server, uriOf(path), readFileSync(path, "utf8"));
  const diagnostics = await published;
  const line = "x(N)<-p(N),N=é😀,N=Oslo";
  const oslo = diagnostics.find((d) => d.message.includes("Oslo"));
  assert.ok(oslo, JSON.stringify(diagnostics));
  assert.equal(oslo.range.start.character, line.indexOf("N=Oslo"));
  assert.equal(asCheckOutput(path, diagnostics, [Buffer.from(line)], true), checkOutput(path));
  assert.equal(await stop(server), 0);
});

test("full and incremental changes keep the diagnostics those of the text as changed", async () => {
  const server = startServer();
  await initialize(server, ["utf-8"]);
  const path = join(work, "edited.txt");
  const uri = uriOf(path);
  let text = readFileSync(join(sourceDir, "examples/family.txt"), "utf8");
  const first = diagnosticsOf(server, uri);
  open(server, uri, text);
  assert.deepEqual(await first, []);
  // person to pesron in line 3, then the head's M to Mx, then the whole text.
  const edits = [
    [{ start: { line: 2, character: 26 }, end: { line: 2, character: 28 } }, "es"],
    [{ start: { line: 2, character: 7 }, end: { line: 2, character: 7 } }, "x"],
    [{ start: { line: 0, character: 0 }, end: { line: 1, character: 0 } }, ""],
  ];
  let version = 1;
  for (const [range, replacement] of edits) {
    const lines = text.split("\n");
    const from =
      lines.slice(0, range.start.line).join("\n").length +
      (range.start.line > 0) +
      range.start.character;
    const to =
      lines.slice(0, range.end.line).join("\n").length + (range.end.line > 0) + range.end.character;
    text = text.slice(0, from) + replacement + text.slice(to);
    const next = ++version;
    const published = diagnosticsOf(server, uri, (p) => p.version === next);
    server.connection.sendNotification("textDocument/didChange", {
      textDocument: { uri, version: next },
      contentChanges: [{ range, text: replacement }],
    });
    writeFileSync(path, text);
    assert.equal(asCheckOutput(path, await published, [], false), checkOutput(path), text);
  }
  const last = version + 1;
  const full = diagnosticsOf(server, uri, (p) => p.version === last);
  server.connection.sendNotification("textDocument/didChange", {
    textDocument: { uri, version: last },
    contentChanges: [{ text: "p(X)<-q(X)\n" }],
  });
  writeFileSync(path, "p(X)<-q(X)\n");
  assert.equal(asCheckOutput(path, await full, [], false), checkOutput(path));
  assert.equal(await stop(server), 0);
});

test("relcalc.warnings silences and enables findings as -W does", async () => {
  const server = startServer();
  await initialize(server, ["utf-8"], { relcalc: { warnings: ["no-unknown-relation"] } });
  const path = join(work, "warned.txt");
  const uri = uriOf(path);
  writeFileSync(path, "old(N)<-pesron(N,A),A>40\n\nperson(name, age)\n'ann',70\n");
  let published = diagnosticsOf(server, uri);
  open(server, uri, readFileSync(path, "utf8"));
  assert.equal(
    asCheckOutput(path, await published, [], false),
    checkOutput(path, ["-Wno-unknown-relation"]),
  );
  published = diagnosticsOf(server, uri);
  server.connection.sendNotification("workspace/didChangeConfiguration", {
    settings: { relcalc: { warnings: ["no-unknown-relation", "unknown-relation"] } },
  });
  const enabled = await published;
  assert.ok(enabled.some((d) => d.code === "unknown-relation"));
  assert.equal(asCheckOutput(path, enabled, [], false), checkOutput(path));
  assert.equal(await stop(server), 0);
});

test("hover, definition, references, symbols, completion, rename, tokens and quick fixes answer on a document", async () => {
  const server = startServer();
  await initialize(server, ["utf-8"]);
  const uri = uriOf(join(work, "features.txt"));
  const text =
    "child(C,P)<-parent(P,C)\n" +
    "old(N)<-pesron(N,A),A>40,N=Oslo\n" +
    "\n" +
    "parent(parent, child)\n" +
    "'ann','bob'\n" +
    "\n" +
    "person(name, age)\n" +
    "'ann',70\n";
  const published = diagnosticsOf(server, uri);
  open(server, uri, text);
  await published;
  const at = (line, character) => ({ textDocument: { uri }, position: { line, character } });
  const ask = (method, params) => server.connection.sendRequest(method, params);

  const table = await ask("textDocument/hover", at(0, 14));
  assert.match(table.contents.value, /parent\(parent, child\)[\s\S]*line 4, 1 row/);
  const variable = await ask("textDocument/hover", at(1, 20));
  assert.match(variable.contents.value, /Variable `A`[\s\S]*No column of the head/);
  assert.match(variable.contents.value, /A>40` compares as numbers/);
  const derived = await ask("textDocument/hover", at(0, 2));
  assert.match(derived.contents.value, /Derived by the rule on line 1/);

  assert.deepEqual(await ask("textDocument/definition", at(0, 14)), {
    uri,
    range: { start: { line: 3, character: 0 }, end: { line: 3, character: 6 } },
  });
  const references = await ask("textDocument/references", {
    ...at(0, 6),
    context: { includeDeclaration: true },
  });
  assert.deepEqual(
    references.map((r) => [r.range.start.character, r.range.end.character]),
    [
      [6, 7],
      [21, 22],
    ],
  );
  const symbols = await ask("textDocument/documentSymbol", { textDocument: { uri } });
  assert.deepEqual(
    symbols.map((s) => s.name),
    ["child(C, P)", "old(N)", "parent", "person"],
  );
  const completion = await ask("textDocument/completion", at(1, 8));
  const person = completion.find((c) => c.label === "person");
  assert.equal(person.insertText, "person(${1:Name},${2:Age})");
  const rename = await ask("textDocument/rename", { ...at(0, 14), newName: "par" });
  assert.equal(rename.changes[uri].length, 2);
  await assert.rejects(ask("textDocument/rename", { ...at(0, 6), newName: "lower" }), {
    code: -32803,
  });
  const tokens = await ask("textDocument/semanticTokens/full", { textDocument: { uri } });
  assert.equal(tokens.data.length % 5, 0);
  assert.deepEqual(tokens.data.slice(0, 5), [0, 0, 5, 0, 0]);

  const fixes = await ask("textDocument/codeAction", {
    textDocument: { uri },
    range: { start: { line: 1, character: 0 }, end: { line: 1, character: 0 } },
    context: { diagnostics: [] },
  });
  const titles = fixes.map((f) => f.title);
  assert.ok(titles.includes("Change to person"), titles.join("; "));
  assert.ok(
    titles.some((t) => t.startsWith("Quote the constant: N='Oslo'")),
    titles.join("; "),
  );
  assert.equal(await stop(server), 0);
});

test("a run on save gives code lenses, the derived rows on hover, the evaluation's findings and an explanation", async () => {
  const server = startServer();
  await initialize(server, ["utf-8"]);
  const path = join(work, "family.txt");
  const uri = uriOf(path);
  const text = readFileSync(join(sourceDir, "examples/family.txt"), "utf8") + "";
  const withEmpty = text.replace("mother(M,C)", "none(M,C)<-parent(M,C),M='zed'\nmother(M,C)");
  writeFileSync(path, withEmpty);
  let published = diagnosticsOf(server, uri);
  open(server, uri, withEmpty);
  await published;
  published = diagnosticsOf(server, uri, (p) =>
    p.diagnostics.some((d) => d.source === "relcalc run"),
  );
  server.connection.sendNotification("textDocument/didSave", { textDocument: { uri } });
  const afterRun = await published;
  assert.deepEqual(
    afterRun.filter((d) => d.source === "relcalc run").map((d) => [d.range.start.line, d.code]),
    [[2, "empty-result"]],
  );
  const lenses = await server.connection.sendRequest("textDocument/codeLens", {
    textDocument: { uri },
  });
  assert.deepEqual(
    lenses.map((l) => l.command.title.replace(/ in .*/, "")),
    ["4 rows appended", "2 rows appended", "0 rows appended", "3 rows appended"],
  );
  const hover = await server.connection.sendRequest("textDocument/hover", {
    textDocument: { uri },
    position: { line: 0, character: 1 },
  });
  assert.match(hover.contents.value, /Last run: 4 rows[\s\S]*'bob','ann'/);
  const explained = await server.connection.sendRequest("workspace/executeCommand", {
    command: "relcalc.explain",
    arguments: [uri, "child('bob','ann')"],
  });
  const cli = spawnSync(relcalcBinary, ["--explain=child('bob','ann')", path], {
    encoding: "utf8",
  });
  assert.equal(explained, cli.stdout);
  // An edit drops the results of the text that ran.
  published = diagnosticsOf(server, uri, (p) => p.version === 2);
  server.connection.sendNotification("textDocument/didChange", {
    textDocument: { uri, version: 2 },
    contentChanges: [{ text: withEmpty + "\n" }],
  });
  assert.ok((await published).every((d) => d.source === "relcalc"));
  assert.deepEqual(
    await server.connection.sendRequest("textDocument/codeLens", { textDocument: { uri } }),
    [],
  );
  assert.deepEqual(server.requests, ["workspace/codeLens/refresh"]);
  // The command runs the text as it is now; a text over the size limit is
  // not run.
  published = diagnosticsOf(server, uri, (p) =>
    p.diagnostics.some((d) => d.source === "relcalc run"),
  );
  await server.connection.sendRequest("workspace/executeCommand", {
    command: "relcalc.run",
    arguments: [uri],
  });
  assert.equal((await published).filter((d) => d.source === "relcalc run").length, 1);
  server.connection.sendNotification("workspace/didChangeConfiguration", {
    settings: { relcalc: { runSizeLimit: 10 } },
  });
  await assert.rejects(
    server.connection.sendRequest("workspace/executeCommand", {
      command: "relcalc.run",
      arguments: [uri],
    }),
    { code: -32803 },
  );
  await assert.rejects(
    server.connection.sendRequest("workspace/executeCommand", {
      command: "relcalc.nothing",
      arguments: [uri],
    }),
    { code: -32602 },
  );
  assert.equal(await stop(server), 0);
});

test("cancelled requests, changes to closed documents and a 10 MB document are answered or ignored", async () => {
  const server = startServer();
  await initialize(server, ["utf-8"]);
  const uri = uriOf(join(work, "big.txt"));
  const source = new rpc.CancellationTokenSource();
  const symbols = server.connection.sendRequest(
    "textDocument/documentSymbol",
    { textDocument: { uri } },
    source.token,
  );
  source.cancel();
  await assert.rejects(symbols, (e) => e.code === -32602 || e.code === -32800);
  server.connection.sendNotification("textDocument/didChange", {
    textDocument: { uri: "file:///closed.txt", version: 2 },
    contentChanges: [{ text: "x" }],
  });
  server.connection.sendNotification("textDocument/didClose", {
    textDocument: { uri: "file:///closed.txt" },
  });
  let big = "p(X)<-q(X),X>'m'\n\nq(name)\n";
  const row = "'" + "a".repeat(60) + "'\n";
  big += row.repeat(Math.ceil((10 << 20) / row.length));
  const published = diagnosticsOf(server, uri);
  open(server, uri, big);
  assert.ok(Array.isArray(await published));
  const hover = await server.connection.sendRequest("textDocument/hover", {
    textDocument: { uri },
    position: { line: 0, character: 7 },
  });
  assert.match(hover.contents.value, /rows\./);
  assert.equal(await stop(server), 0);
});

// Bytes written to a server as they stand, and the messages it answers.
async function rawSession(bytes) {
  const child = spawn(lspBinary, [], { stdio: ["pipe", "pipe", "inherit"] });
  const chunks = [];
  child.stdout.on("data", (c) => chunks.push(c));
  const code = new Promise((resolve) => child.on("exit", resolve));
  child.stdin.end(bytes);
  const status = await code;
  let out = Buffer.concat(chunks);
  const messages = [];
  while (out.length > 0) {
    const end = out.indexOf("\r\n\r\n");
    const length = Number(/Content-Length: (\d+)/.exec(out.subarray(0, end).toString())[1]);
    messages.push(JSON.parse(out.subarray(end + 4, end + 4 + length).toString()));
    out = out.subarray(end + 4 + length);
  }
  return { status, messages };
}

const frame = (body) => {
  const bytes = Buffer.isBuffer(body) ? body : Buffer.from(JSON.stringify(body));
  return Buffer.concat([Buffer.from(`Content-Length: ${bytes.length}\r\n\r\n`), bytes]);
};

test("malformed messages get ParseError or InvalidRequest, and the session goes on", async () => {
  const init = { jsonrpc: "2.0", id: 1, method: "initialize", params: { capabilities: {} } };
  const { status, messages } = await rawSession(
    Buffer.concat([
      frame(init),
      frame(Buffer.from("{not json")),
      frame(
        Buffer.from(
          '{"jsonrpc":"2.0","method":"textDocument/didOpen","params":{"textDocument":{"uri":"file:///u","version":1,"text":"p(X)<-q(X)\xff\xfe"}}}',
          "latin1",
        ),
      ),
      Buffer.from("Content-Type: nothing\r\n\r\n"),
      frame([1, 2]),
      frame({ jsonrpc: "2.0", id: 2, method: 7 }),
      frame({ jsonrpc: "2.0", id: 3, method: "shutdown" }),
      frame({ jsonrpc: "2.0", id: 4, method: "textDocument/hover", params: {} }),
      frame({ jsonrpc: "2.0", method: "exit" }),
    ]),
  );
  assert.equal(status, 0);
  assert.deepEqual(
    messages.map((m) => [m.id ?? null, m.error?.code ?? "result"]),
    [
      [1, "result"],
      [null, -32700],
      [null, -32700],
      [null, -32700],
      [null, -32600],
      [2, -32600],
      [3, "result"],
      [4, -32600],
    ],
  );
});

test("exit without shutdown, and the input's end, end the server with status 1", async () => {
  const init = { jsonrpc: "2.0", id: 1, method: "initialize", params: { capabilities: {} } };
  assert.equal(
    (await rawSession(Buffer.concat([frame(init), frame({ jsonrpc: "2.0", method: "exit" })])))
      .status,
    1,
  );
  assert.equal((await rawSession(frame(init))).status, 1);
  assert.equal((await rawSession(Buffer.from("Content-Length: 100\r\n\r\n{"))).status, 1);
});
