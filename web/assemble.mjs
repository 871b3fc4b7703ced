// Builds the playground page: index.html and playground.css as they are, and
// playground.js made of the examples, the worker's source (the module that
// emscripten made, then worker.js) as a string, the editors' TextMate grammar
// and page.js. page.js and
// worker.js are ES modules: each import of theirs, `import { NAME, ... } from
// "./MODULE.mjs";` on a line of its own, is replaced by that module with its
// `export` keywords taken off, so that each script is one classic script.
// Usage: node assemble.mjs SOURCE_ROOT MODULE_JS OUTPUT_DIR
import { copyFileSync, mkdirSync, readFileSync, writeFileSync } from "node:fs";
import { dirname, join } from "node:path";
import { fileURLToPath } from "node:url";
import { collectExamples } from "./examples.mjs";

const [root, moduleJs, outDir] = process.argv.slice(2);
const web = dirname(fileURLToPath(import.meta.url));
mkdirSync(outDir, { recursive: true });
copyFileSync(join(web, "index.html"), join(outDir, "index.html"));
copyFileSync(join(web, "playground.css"), join(outDir, "playground.css"));

// The source of web/NAME with its imports replaced by the modules imported.
function inline(name) {
  const lines = readFileSync(join(web, name), "utf8").split("\n");
  return lines
    .map((line) => {
      const imported = /^import \{[\w\s,]+\} from "\.\/([\w-]+\.mjs)";$/.exec(line);
      if (imported) return inlineModule(imported[1]);
      if (/^(import|export)\b/.test(line)) throw new Error(name + ": cannot put together: " + line);
      return line;
    })
    .join("\n");
}

// A module of web/, which imports nothing, without its `export` keywords.
function inlineModule(name) {
  const lines = readFileSync(join(web, name), "utf8").split("\n");
  return lines
    .map((line) => {
      const exported = /^export ((async )?function|const|let|class) /.exec(line);
      if (exported) return line.slice("export ".length);
      if (/^(import|export)\b/.test(line)) throw new Error(name + ": cannot put together: " + line);
      return line;
    })
    .join("\n");
}

const workerSource = readFileSync(moduleJs, "utf8") + "\n" + inline("worker.js");
const grammar = join(root, "editors", "vscode", "syntaxes", "relcalc.tmLanguage.json");
const script = [
  '"use strict";',
  "// The relcalc playground, built from web/page.js, web/worker.js, the modules",
  "// they import and relcalc's module; the examples come from the gallery and",
  "// the guide, the grammar from editors/vscode.",
  "const relcalcExamples = " + JSON.stringify(collectExamples(root)) + ";",
  "const relcalcWorkerSource = " + JSON.stringify(workerSource) + ";",
  "const relcalcGrammar = " + JSON.stringify(JSON.parse(readFileSync(grammar, "utf8"))) + ";",
  inline("page.js"),
].join("\n");
writeFileSync(join(outDir, "playground.js"), script);
