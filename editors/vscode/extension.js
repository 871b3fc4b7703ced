// The relcalc extension's client: starts relcalc-lsp (the `relcalc.server.path`
// setting, else from PATH) for the files of the language relcalc, hands it the
// `relcalc` settings, and fills in the arguments of the server's commands
// `relcalc.run` and `relcalc.explain` when they are run from the command
// palette. This file's external interface is activate and deactivate.
"use strict";

const vscode = require("vscode");
const { LanguageClient } = require("vscode-languageclient/node");

// The running client, or null.
let client = null;

// The `relcalc` settings as the server reads them: `warnings`, a list of -W
// options as relcalc takes them (such as "-Wno-space"); `maxFindings`,
// `runOnSave` and `runSizeLimit`, as relcalc-lsp(1) describes them.
function settings() {
  const config = vscode.workspace.getConfiguration("relcalc");
  return {
    warnings: config.get("warnings", []),
    maxFindings: config.get("maxFindings", 20),
    runOnSave: config.get("runOnSave", true),
    runSizeLimit: config.get("runSizeLimit", 50000000),
  };
}

// The arguments of `command` run without any, taken from the active editor
// and, for an explanation, asked for; null when there is nothing to run on.
async function argumentsFor(command) {
  const editor = vscode.window.activeTextEditor;
  if (!editor || editor.document.languageId !== "relcalc") {
    vscode.window.showWarningMessage("Open a relcalc file first.");
    return null;
  }
  const uri = editor.document.uri.toString();
  if (command === "relcalc.run") return [uri];
  const row = await vscode.window.showInputBox({
    prompt: "The row to explain, as relcalc --explain takes it",
    placeHolder: "old('ann',70)",
  });
  return row ? [uri, row] : null;
}

// Runs a server command through the client, its arguments filled in when it
// was given none; shows an explanation's text in an editor beside.
async function executeCommand(command, args, next) {
  const given = args.length > 0 ? args : await argumentsFor(command);
  if (given === null) return undefined;
  const result = await next(command, given);
  if (command === "relcalc.explain" && typeof result === "string") {
    const document = await vscode.workspace.openTextDocument({ content: result });
    await vscode.window.showTextDocument(document, vscode.ViewColumn.Beside);
  }
  return result;
}

// Starts the client, which starts the server; says so when it cannot.
function start() {
  const command = vscode.workspace.getConfiguration("relcalc").get("server.path") || "relcalc-lsp";
  client = new LanguageClient(
    "relcalc",
    "relcalc",
    { command },
    {
      documentSelector: [{ language: "relcalc" }],
      initializationOptions: settings,
      synchronize: { configurationSection: "relcalc" },
      middleware: { executeCommand },
    },
  );
  return client.start().catch((error) => {
    vscode.window.showErrorMessage(
      `relcalc: cannot start ${command} (${error.message}): install relcalc-lsp or set relcalc.server.path.`,
    );
  });
}

// Starts the server for the first relcalc file, and again with another path.
async function activate(context) {
  context.subscriptions.push(
    vscode.workspace.onDidChangeConfiguration(async (change) => {
      if (!change.affectsConfiguration("relcalc.server.path")) return;
      await deactivate();
      await start();
    }),
  );
  await start();
}

// Stops the client and the server, if they run.
async function deactivate() {
  if (client === null) return;
  const stopping = client;
  client = null;
  if (stopping.isRunning()) await stopping.stop();
}

module.exports = { activate, deactivate };
