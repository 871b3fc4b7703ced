// The playground's worker: it loads relcalc's module (createRelcalc, defined
// just before this code in the worker's source) and answers the page's
// requests one at a time, in the order they come.
//   {id, kind: "check", text}  ->  {id, kind, findings}, then
//                                  {id, kind: "share", packed}: the text
//                                  deflated in base64url for the page's
//                                  address (null when it is far too large)
//   {id, kind: "run", text}    ->  {id, kind: "progress", doing} as each
//                                  part of the run begins ("evaluating 3
//                                  rules"), then
//                                  {id, kind, findings, output, echoSize, tables, ms}
//   {id, kind: "explain", text, row}
//                              ->  {id, kind, found, explanation}: what
//                                  relcalc --explain=ROW prints for the row
// A request that fails answers {id, kind, error}; after that the module may
// be broken, and the page starts a new worker.
// web/assemble.mjs puts the modules imported here before this code too.
import { pack } from "./address.mjs";

// Texts longer than this are not packed: they never fit in an address.
const MAX_PACKED_TEXT = 1024 * 1024;

let relcalc = null;
const waiting = [];

async function answer(request) {
  const { id, kind, text } = request;
  try {
    if (kind === "check") {
      postMessage({ id, kind, findings: relcalc.check(text).findings });
      postMessage({
        id,
        kind: "share",
        packed: text.length <= MAX_PACKED_TEXT ? await pack(text) : null,
      });
    } else if (kind === "explain") {
      const explained = relcalc.explain(text, request.row);
      postMessage({ id, kind, found: explained.found, explanation: explained.text });
    } else {
      const start = performance.now();
      const result = relcalc.run(text, (doing) => postMessage({ id, kind: "progress", doing }));
      const ms = performance.now() - start;
      const output = result.output.buffer;
      const { findings, echoSize, tables } = result;
      postMessage({ id, kind, findings, output, echoSize, tables, ms }, [output]);
    }
  } catch (error) {
    postMessage({ id, kind, error: String(error && error.message ? error.message : error) });
  }
}

onmessage = (event) => {
  if (relcalc) answer(event.data);
  else waiting.push(event.data);
};

// The module prints nothing of use to a page: an abort's reason comes as the
// error of the request.
createRelcalc({ print() {}, printErr() {} }).then(
  (module) => {
    relcalc = module;
    for (const request of waiting.splice(0)) answer(request);
  },
  (error) => {
    postMessage({ id: -1, kind: "load", error: String(error) });
  },
);
