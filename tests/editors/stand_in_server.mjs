// A stand-in for relcalc-lsp that the Neovim setup is tried against: it
// speaks the protocol's framing on standard input and output, appends every
// message it reads as a line of JSON to the file named by RELCALC_LSP_LOG,
// answers initialize and shutdown, and for each document opened publishes one
// finding, on the first character of its first line.
import { appendFileSync } from "node:fs";

let pending = Buffer.alloc(0);

function send(message) {
  const body = JSON.stringify({ jsonrpc: "2.0", ...message });
  process.stdout.write("Content-Length: " + Buffer.byteLength(body) + "\r\n\r\n" + body);
}

function answer(message) {
  appendFileSync(process.env.RELCALC_LSP_LOG, JSON.stringify(message) + "\n");
  if (message.method === "initialize") {
    send({ id: message.id, result: { capabilities: { textDocumentSync: 1 } } });
  } else if (message.method === "shutdown") {
    send({ id: message.id, result: null });
  } else if (message.method === "exit") {
    process.exit(0);
  } else if (message.method === "textDocument/didOpen") {
    const start = { line: 0, character: 0 };
    const diagnostic = { range: { start, end: { line: 0, character: 1 } }, message: "found" };
    send({
      method: "textDocument/publishDiagnostics",
      params: { uri: message.params.textDocument.uri, diagnostics: [diagnostic] },
    });
  }
}

process.stdin.on("data", (data) => {
  pending = Buffer.concat([pending, data]);
  for (;;) {
    const end = pending.indexOf("\r\n\r\n");
    if (end < 0) return;
    const length = Number(/Content-Length: *(\d+)/i.exec(pending.subarray(0, end).toString())[1]);
    if (pending.length < end + 4 + length) return;
    const body = pending.subarray(end + 4, end + 4 + length).toString();
    pending = pending.subarray(end + 4 + length);
    answer(JSON.parse(body));
  }
});
