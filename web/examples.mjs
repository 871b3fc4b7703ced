// The playground's examples: every input of the gallery (examples/*.txt) and
// every input example of the guide (docs/language.md), in that order, each as
// {group, name, text}. The page's menu and the browser test read the same list.
import { readFileSync, readdirSync } from "node:fs";
import { join } from "node:path";

// The gallery's inputs, by file name.
function galleryExamples(root) {
  const folder = join(root, "examples");
  return readdirSync(folder)
    .filter((name) => name.endsWith(".txt"))
    .sort()
    .map((name) => ({
      group: "Gallery",
      name: name,
      text: readFileSync(join(folder, name), "utf8"),
    }));
}

// The guide's input examples, fenced as ```relcalc-input, each named by the
// heading it stands under (numbered where a heading has several).
function guideExamples(root) {
  const lines = readFileSync(join(root, "docs", "language.md"), "utf8").split("\n");
  const found = [];
  let heading = "The guide";
  let fence = null; // the lines of the input example being read, or null
  let inOtherFence = false;
  for (const line of lines) {
    if (fence !== null) {
      if (line === "```") {
        found.push({ heading, text: fence.map((l) => l + "\n").join("") });
        fence = null;
      } else {
        fence.push(line);
      }
    } else if (inOtherFence) {
      if (line === "```") inOtherFence = false;
    } else if (line === "```relcalc-input") {
      fence = [];
    } else if (line.startsWith("```")) {
      inOtherFence = true;
    } else if (/^#{2,4} /.test(line)) {
      heading = line.replace(/^#+ /, "").replace(/`/g, "");
    }
  }
  const perHeading = new Map();
  for (const example of found)
    perHeading.set(example.heading, (perHeading.get(example.heading) || 0) + 1);
  const seen = new Map();
  return found.map((example) => {
    const k = (seen.get(example.heading) || 0) + 1;
    seen.set(example.heading, k);
    const name =
      perHeading.get(example.heading) > 1 ? example.heading + " (" + k + ")" : example.heading;
    return { group: "Guide", name, text: example.text };
  });
}

// Every example, the gallery's first.
export function collectExamples(root) {
  return [...galleryExamples(root), ...guideExamples(root)];
}
