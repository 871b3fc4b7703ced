// The TextMate grammar of the editors (editors/vscode/syntaxes/), read by
// vscode-textmate with vscode-oniguruma as VS Code reads it: given by the
// extension to *.relcalc files; the scope of every character of a table of
// small inputs; the gallery and the guide's input examples scoped in full,
// with a mark of trouble only where relcalc --check reports one; and the
// playground's reading of it (web/highlight.mjs) the same as VS Code's.
// Usage: node --test tests/editors/ (vscode-textmate and vscode-oniguruma
// found from editors/vscode/package.json's install, build/vscode by default,
// else from the folder named by RELCALC_EDITOR_PACKAGES).
import assert from "node:assert/strict";
import { readFileSync, readdirSync } from "node:fs";
import { createRequire } from "node:module";
import { dirname, join, resolve } from "node:path";
import { test } from "node:test";
import { fileURLToPath } from "node:url";
import { compileGrammar, tokenizeLine } from "../../web/highlight.mjs";

const root = join(dirname(fileURLToPath(import.meta.url)), "..", "..");
const grammarPath = join(root, "editors", "vscode", "syntaxes", "relcalc.tmLanguage.json");
const packages = resolve(process.env.RELCALC_EDITOR_PACKAGES || join(root, "build", "vscode"));
const require = createRequire(join(packages, "package.json"));
const textmate = require("vscode-textmate");
const oniguruma = require("vscode-oniguruma");

const wasm = readFileSync(require.resolve("vscode-oniguruma/release/onig.wasm"));
await oniguruma.loadWASM(wasm.buffer.slice(wasm.byteOffset, wasm.byteOffset + wasm.byteLength));
const registry = new textmate.Registry({
  onigLib: Promise.resolve({
    createOnigScanner: (sources) => new oniguruma.OnigScanner(sources),
    createOnigString: (text) => new oniguruma.OnigString(text),
  }),
  loadGrammar: async () => textmate.parseRawGrammar(readFileSync(grammarPath, "utf8"), grammarPath),
});
const grammar = await registry.loadGrammar("source.relcalc");

// The lines of `text`, each with its tokens as {text, scope}: the innermost
// scope, without the ".relcalc" that ends each of the grammar's.
function tokenize(text) {
  const lines = text.replace(/\n$/, "").split("\n");
  let stack = textmate.INITIAL;
  return lines.map((line) => {
    const result = grammar.tokenizeLine(line, stack);
    stack = result.ruleStack;
    return result.tokens
      .filter((token) => token.endIndex > token.startIndex)
      .map((token) => ({
        text: line.slice(token.startIndex, token.endIndex),
        scope: token.scopes[token.scopes.length - 1].replace(/\.relcalc$/, ""),
      }));
  });
}

// What a character of a case's picture says of the scope of the character
// above it; a space, that it has only its section's scope (meta.*) or none.
const pictured = {
  h: "entity.name.function.head",
  a: "support.function.relation",
  t: "entity.name.type.table",
  c: "variable.parameter.column",
  v: "variable.other",
  "'": "punctuation.definition.string.",
  s: "string.quoted.single",
  n: "constant.numeric",
  b: "constant.other.bare",
  u: "string.unquoted",
  "(": "punctuation.section.parens.begin",
  ")": "punctuation.section.parens.end",
  ",": "punctuation.separator.",
  "<": "keyword.operator.arrow",
  "=": "keyword.operator.comparison",
  "!": "invalid.illegal.",
};

// The picture of a line's tokens: one character per character of the line.
function picture(tokens) {
  return tokens
    .map(({ text, scope }) => {
      let code = " ";
      if (!scope.startsWith("meta.") && scope !== "source") {
        code = Object.keys(pictured).find((key) => {
          const wanted = pictured[key];
          return wanted.endsWith(".") ? scope.startsWith(wanted) : scope === wanted;
        });
        assert.ok(code, "a scope that no case pictures: " + scope);
      }
      return code.repeat(text.length);
    })
    .join("");
}

// Each case: what it shows, then its lines, each followed by its picture.
const cases = [
  [
    "a rule: head, arrow, atoms and conditions of each operator",
    "old(N,A)<-person(N,A),A>40,N<'d',N=bob",
    "hhh(v,v)<<aaaaaa(v,v),v=nn,v='s',v=bbb",
  ],
  [
    "the terms of heads and atoms: variables, quoted text, numbers, bare words",
    "p(X, 'a',7,x7,'b')<-q(X,-3,_,'')",
    "h(v, 's',n,bb,'s')<<a(v,nn,b,'')",
  ],
  [
    "a quoted constant in an atom is cut at a space",
    "lamp(S)<-item(S,'desk lamp')",
    "hhhh(v)<<aaaa(v,'ssss bbbbb)",
  ],
  [
    "a condition's sides: a quote without its end, a variable on the right, spaces",
    "us(C)<-a(C),C>'K,C<'L,1<X,N> 'a', A>1,X=x y",
    "hh(v)<<a(v),v='s,v='s,n=v,v=bbbb,bb=n,v=bbb",
  ],
  [
    "a condition splits at its first '<', else at its first '>', else at its first '='",
    "p(X)<-q(X),20<A<70,X>=5,Y='<b',X=Y",
    "h(v)<<a(v),nn=vvvv,v=bb,vvv=bb,v=v",
  ],
  [
    "an item that ends with ')' is an atom, whatever it holds",
    "p(X)<- q(X),X=f(a,b)",
    "h(v)<<aa(v),aaa(b,b)",
  ],
  [
    "what a rule line reads wrong: an arrow that is not '<-', no operator, a stray ')' or ';'",
    "p(X)<q(X),A!40,q(A)),q(A);s(A)",
    "h(v)!!(v),!!!!,!!!!!,!!!!!!!!!",
  ],
  [
    "a line of the rule section without '<', and a head without parentheses",
    "# old people\nhi <- 40\n",
    "!!!!!!!!!!!!\nhhh<<!!!",
  ],
  [
    "text after a head's last ')' is ignored, and a rule with an empty body",
    "p(X) x<-",
    "h(v) !<<",
  ],
  [
    "a table block: a header, rows of quoted text, numbers and bare values",
    "p(X)<-q(X)\n\nq(name, age)\n'ann',70\nbob,-4,2.5,\n",
    "h(v)<<a(v)\n\nt(cccc, ccc)\n'sss',nn\nuuu,nn,uuu,",
  ],
  [
    "a row: spaces are part of values, a quote without its end, the character after a quote dropped",
    "\nq(a b,c) extra\n 2, 'x','a,b' ,'y'z,'open\n",
    "\nt(c c,c) !!!!!\nuu,uuuu,'sss'!,'s'!,'ssss",
  ],
  [
    "an empty line ends a block; the next line is a header, with no '(' a malformed one",
    "p(X)<-X=1\n\nq(A)\n1\n\n'ann',70\n1\n",
    "h(v)<<v=n\n\nt(c)\nn\n\n!!!!!!!!\nn",
  ],
  ["a header without ')' still names its columns", "\nq(a, b\n", "\nt(c, c"],
  [
    "the rule section ends at a line of one character, not at a line of spaces",
    "p(X)<-X=1\n  \nq(A)<-X=2\nx\nq(A)\n",
    "h(v)<<v=n\n  \nh(v)<<v=n\n!\nt(c)",
  ],
  ["one character of two bytes is a rule line", "é\np(X)<-X=1\n\nq(A)\n", "!\nh(v)<<v=n\n\nt(c)"],
  ["an input that begins with an empty line has no rules", "\nq(A)\n1\n", "\nt(c)\nn"],
  ["an input that begins with one character has no rules either", "x\nq(A)\n1\n", "!\nt(c)\nn"],
  [
    "an input that begins with a header reads it as rule lines",
    "q(A)\n'x'\n\nr(B)\n",
    "!!!!\n!!!\n\nt(c)",
  ],
];

test("the extension gives files named *.relcalc this grammar and its language configuration", () => {
  const extension = join(root, "editors", "vscode");
  const manifest = JSON.parse(readFileSync(join(extension, "package.json"), "utf8"));
  const [language] = manifest.contributes.languages;
  const [contributed] = manifest.contributes.grammars;
  assert.deepEqual([language.id, language.extensions], ["relcalc", [".relcalc"]]);
  assert.deepEqual([contributed.language, contributed.scopeName], ["relcalc", "source.relcalc"]);
  assert.equal(join(extension, contributed.path), grammarPath);
  assert.equal(JSON.parse(readFileSync(grammarPath, "utf8")).scopeName, "source.relcalc");
  const configuration = JSON.parse(readFileSync(join(extension, language.configuration), "utf8"));
  assert.deepEqual(configuration.brackets, [["(", ")"]]);
});

test("every character of the cases has the scope its picture gives", () => {
  for (const [shows, text, pictures] of cases) {
    const got = tokenize(text).map(picture);
    assert.deepEqual(got, pictures.split("\n"), shows + ": " + JSON.stringify(text));
  }
});

// The gallery's inputs and the guide's input examples, each as {name, text,
// reported}: the numbers of the lines that the guide's findings for it name
// (the gallery's inputs have none), and 0 for a finding that the input has no
// rule section, which reads its first lines as rule lines.
function examples() {
  const found = readdirSync(join(root, "examples"))
    .filter((name) => name.endsWith(".txt"))
    .map((name) => ({
      name: "examples/" + name,
      text: readFileSync(join(root, "examples", name), "utf8"),
      reported: new Set(),
    }));
  const guide = readFileSync(join(root, "docs", "language.md"), "utf8").split("\n");
  let fence = null; // the info string of the fence being read, or null
  for (const [k, line] of guide.entries()) {
    if (fence === null && line.startsWith("```")) {
      fence = line.slice(3);
      if (fence === "relcalc-input")
        found.push({ name: "docs/language.md:" + (k + 1), text: "", reported: new Set() });
    } else if (line === "```") {
      fence = null;
    } else if (fence === "relcalc-input") {
      found[found.length - 1].text += line + "\n";
    } else if (fence === "relcalc-check") {
      const at = /^in\.txt:(\d+):.*\[-W([\w-]+)\]$/.exec(line);
      if (at)
        found[found.length - 1].reported.add(at[2] === "missing-rule-section" ? 0 : Number(at[1]));
    }
  }
  return found;
}

test("the gallery and the guide's examples are scoped in full, troubles where reported", () => {
  const all = examples();
  assert.ok(all.length > 40, "the examples are found");
  for (const { name, text, reported } of all) {
    const ruleLines = text.split("\n").findIndex((line) => Buffer.byteLength(line) < 2);
    tokenize(text).forEach((tokens, k) => {
      const misread = reported.has(0) && k < ruleLines;
      for (const { text: part, scope } of tokens) {
        const where = name + ":" + (k + 1) + ": " + JSON.stringify(part);
        if (/\S/.test(part)) assert.ok(!scope.startsWith("meta.") && scope !== "source", where);
        if (scope.startsWith("invalid."))
          assert.ok(misread || reported.has(k + 1), where + " " + scope);
      }
    });
  }
});

// The scopes of each character of each line of `text`, as `tokenizeOne`
// (line, stack: {tokens: [{start, end, scopes}], stack}) gives them.
function scopesOf(text, tokenizeOne, first) {
  let stack = first;
  return text
    .replace(/\n$/, "")
    .split("\n")
    .map((line) => {
      const result = tokenizeOne(line, stack);
      stack = result.stack;
      const each = [];
      for (const { start, end, scopes } of result.tokens)
        for (let k = start; k < Math.min(end, line.length); k++) each.push(scopes.join(" "));
      return each;
    });
}

test("the playground's highlighting gives every character the scopes VS Code gives it", () => {
  const playground = compileGrammar(JSON.parse(readFileSync(grammarPath, "utf8")));
  const inputs = [...cases.map(([, text]) => text), ...examples().map(({ text }) => text)];
  for (const text of inputs) {
    const vscode = scopesOf(
      text,
      (line, stack) => {
        const result = grammar.tokenizeLine(line, stack);
        const tokens = result.tokens.map((token, k) => ({
          start: token.startIndex,
          end: k + 1 < result.tokens.length ? result.tokens[k + 1].startIndex : line.length,
          scopes: token.scopes,
        }));
        return { tokens, stack: result.ruleStack };
      },
      textmate.INITIAL,
    );
    const page = scopesOf(text, (line, stack) => tokenizeLine(playground, line, stack), null);
    assert.deepEqual(page, vscode, JSON.stringify(text));
  }
});
