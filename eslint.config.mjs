// How eslint reads the playground page, the editors' extensions and their
// tests (web/, editors/, tests/web/, tests/editors/), and relcalc-lsp's
// protocol test (tests/lsp/).
// .ci/run installs eslint with the packages named here into build/node-lint
// (from package.json and package-lock.json) and runs it with a copy of this
// file put there, where those packages are found.
import js from "@eslint/js";
import globals from "globals";

export default [
  js.configs.recommended,
  {
    linterOptions: { reportUnusedDisableDirectives: "error" },
    rules: {
      "no-shadow": ["error", { hoist: "all" }],
      "no-use-before-define": ["error", { functions: false, classes: true, variables: true }],
      eqeqeq: "error",
      "prefer-const": "error",
      "no-var": "error",
    },
  },
  // The page's and the worker's code, whose names become the globals of a
  // classic script once put together, shadow none of the browser's.
  {
    files: [
      "web/page.js",
      "web/worker.js",
      "web/address.mjs",
      "web/positions.mjs",
      "web/highlight.mjs",
    ],
    rules: {
      "no-shadow": ["error", { builtinGlobals: true, hoist: "all" }],
      // Window's properties that a name in the page is easily mistaken for.
      "no-restricted-globals": ["error", "event", "name", "status", "stop", "top", "length"],
    },
  },
  // The page: a module put into one classic script after the examples and
  // the worker's source.
  {
    files: ["web/page.js"],
    languageOptions: {
      globals: {
        ...globals.browser,
        relcalcExamples: "readonly",
        relcalcWorkerSource: "readonly",
        relcalcGrammar: "readonly",
      },
    },
  },
  // The worker: a module put after the module that emscripten made.
  {
    files: ["web/worker.js"],
    languageOptions: { globals: { ...globals.worker, createRelcalc: "readonly" } },
  },
  // The modules that the page and the worker import, run by node in tests.
  {
    files: ["web/address.mjs", "web/positions.mjs", "web/highlight.mjs"],
    languageOptions: { globals: { ...globals.browser, ...globals.worker } },
  },
  // The build's and the tests' scripts, run by node; the browser test also
  // hands functions to the page.
  {
    files: ["web/assemble.mjs", "web/examples.mjs", "tests/web/*.mjs", "tests/lsp/*.mjs"],
    languageOptions: { globals: { ...globals.node } },
  },
  // The VS Code extension's client, a CommonJS module run by the editor's node.
  {
    files: ["editors/vscode/extension.js"],
    languageOptions: { sourceType: "commonjs", globals: { ...globals.node } },
  },
  {
    files: ["tests/editors/*.mjs"],
    languageOptions: { globals: { ...globals.node } },
  },
  {
    files: ["tests/web/browser_test.mjs"],
    languageOptions: {
      globals: { ...globals.browser, MAX_INPUT_CHARS: "readonly", MAX_EDITABLE_CHARS: "readonly" },
    },
  },
];
