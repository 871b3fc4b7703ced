// Builds the playground page: index.html and playground.css as they are, and
// playground.js made of the examples, the worker's source (the module that
// emscripten made, then worker.js) as a string, and page.js.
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

const workerSource = readFileSync(moduleJs, "utf8") + "\n" + readFileSync(join(web, "worker.js"), "utf8");
const script = [
  '"use strict";',
  "// The relcalc playground, built from web/page.js, web/worker.js and relcalc's",
  "// module; the examples come from the gallery and the guide.",
  "const relcalcExamples = " + JSON.stringify(collectExamples(root)) + ";",
  "const relcalcWorkerSource = " + JSON.stringify(workerSource) + ";",
  readFileSync(join(web, "page.js"), "utf8"),
].join("\n");
writeFileSync(join(outDir, "playground.js"), script);
