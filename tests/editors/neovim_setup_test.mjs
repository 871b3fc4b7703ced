// The Neovim setup of the README and the guide: the same Lua in both, and,
// run by nvim --headless against a stand-in for relcalc-lsp
// (stand_in_server.mjs), the files named *.relcalc made of the filetype
// relcalc and served by one server, which gets the settings, and other files
// left alone.
// Usage: node --test tests/editors/ (needs nvim, 0.7 or later, on PATH)
import assert from "node:assert/strict";
import { execFileSync } from "node:child_process";
import { chmodSync, mkdtempSync, readFileSync, rmSync, writeFileSync } from "node:fs";
import { tmpdir } from "node:os";
import { dirname, join } from "node:path";
import { test } from "node:test";
import { fileURLToPath } from "node:url";

const here = dirname(fileURLToPath(import.meta.url));
const root = join(here, "..", "..");

// The one ```lua fence of a document.
function setupIn(file) {
  const text = readFileSync(join(root, file), "utf8");
  const found = [...text.matchAll(/^```lua\n([\s\S]*?)^```$/gm)].map((match) => match[1]);
  assert.equal(found.length, 1, file + " holds one Lua setup");
  return found[0];
}

test("the README and the guide give the same Neovim setup", () => {
  assert.equal(setupIn("README.md"), setupIn("docs/language.md"));
});

// Opens each file in turn; writes, for each, its filetype, the clients
// attached to it and its findings once the server gave them.
const driver = `
local seen = {}
for _, name in ipairs({ "a.relcalc", "b.relcalc", "c.txt" }) do
  vim.cmd("edit " .. name)
  if vim.bo.filetype == "relcalc" then
    vim.wait(30000, function() return #vim.diagnostic.get(0) > 0 end, 10)
  end
  table.insert(seen, {
    name = name,
    filetype = vim.bo.filetype,
    clients = #vim.tbl_keys(vim.lsp.buf_get_clients(0)),
    findings = #vim.diagnostic.get(0),
  })
end
vim.fn.writefile({ vim.fn.json_encode(seen) }, "seen.json")
vim.cmd("qa!")
`;

test("the Neovim setup serves the relcalc files with one server and its settings", () => {
  const dir = mkdtempSync(join(tmpdir(), "relcalc-neovim-"));
  try {
    writeFileSync(join(dir, "init.lua"), setupIn("docs/language.md"));
    writeFileSync(join(dir, "driver.lua"), driver);
    const server = join(dir, "relcalc-lsp");
    writeFileSync(server, `#!/bin/sh\nexec node '${join(here, "stand_in_server.mjs")}'\n`);
    chmodSync(server, 0o755);
    for (const name of ["a.relcalc", "b.relcalc", "c.txt"])
      writeFileSync(join(dir, name), "p(X)<-q(X)\n");
    const log = join(dir, "messages.log");
    writeFileSync(log, "");
    execFileSync("nvim", ["--headless", "-u", "init.lua", "-c", "luafile driver.lua"], {
      cwd: dir,
      env: { ...process.env, PATH: dir + ":" + process.env.PATH, RELCALC_LSP_LOG: log },
      stdio: "ignore",
      timeout: 120000,
    });
    assert.deepEqual(JSON.parse(readFileSync(join(dir, "seen.json"), "utf8")), [
      { name: "a.relcalc", filetype: "relcalc", clients: 1, findings: 1 },
      { name: "b.relcalc", filetype: "relcalc", clients: 1, findings: 1 },
      { name: "c.txt", filetype: "text", clients: 0, findings: 0 },
    ]);
    const messages = readFileSync(log, "utf8").trim().split("\n").map(JSON.parse);
    const named = (method) => messages.filter((message) => message.method === method);
    assert.equal(named("initialize").length, 1, "one server for both files");
    assert.deepEqual(named("initialize")[0].params.initializationOptions, { warnings: [] });
    assert.deepEqual(
      named("workspace/didChangeConfiguration").map((message) => message.params.settings),
      [{ relcalc: { warnings: [] } }],
    );
    assert.deepEqual(
      named("textDocument/didOpen").map(({ params }) => [
        params.textDocument.uri.replace(/.*\//, ""),
        params.textDocument.languageId,
      ]),
      [
        ["a.relcalc", "relcalc"],
        ["b.relcalc", "relcalc"],
      ],
    );
  } finally {
    rmSync(dir, { recursive: true, force: true });
  }
});
