// The playground's highlighting: the editors' TextMate grammar
// (editors/vscode/syntaxes/relcalc.tmLanguage.json) read as VS Code reads it,
// with the browser's regular expressions in place of Oniguruma, for what the
// grammar uses of TextMate: includes, match rules, begin and end rules, and
// captures with names or patterns of their own. This file's external
// interface is compileGrammar and tokenizeLine.

// A rule's compiled form: `find(line, at, first)` gives the first match at or
// after `at` (`first`: the line is the input's first, where \A may match).
function compileRegex(source) {
  const variants = [false, true].map(
    (first) => new RegExp(source.replaceAll("\\A", first ? "^" : "(?!)"), "dgs"),
  );
  return (line, at, first) => {
    const regex = variants[first ? 1 : 0];
    regex.lastIndex = at;
    return regex.exec(line);
  };
}

// The grammar `raw` (its JSON, parsed) ready for tokenizeLine.
export function compileGrammar(raw) {
  const compiled = new Map(); // raw rule: compiled rule
  // The compiled form of a match or begin rule, made once.
  function rule(entry) {
    if (compiled.has(entry)) return compiled.get(entry);
    const made = { name: entry.name ? entry.name.split(" ") : [] };
    compiled.set(entry, made);
    if (entry.match !== undefined) made.match = compileRegex(entry.match);
    if (entry.begin !== undefined) {
      made.begin = compileRegex(entry.begin);
      made.end = compileRegex(entry.end);
      made.beginCaptures = captures(entry.beginCaptures || entry.captures);
      made.endCaptures = captures(entry.endCaptures || entry.captures);
    } else {
      made.captures = captures(entry.captures);
    }
    made.patterns = entry.patterns ? list(entry.patterns) : [];
    return made;
  }
  // A list of patterns with its includes replaced by the rules they name.
  function list(patterns) {
    return patterns.flatMap((entry) => {
      if (entry.include === undefined)
        return entry.match === undefined && entry.begin === undefined
          ? list(entry.patterns || [])
          : [rule(entry)];
      const named = raw.repository[entry.include.slice(1)];
      return named.match === undefined && named.begin === undefined
        ? list(named.patterns)
        : [rule(named)];
    });
  }
  // A rule's captures as [{group, scopes, patterns}], by group.
  function captures(given) {
    return Object.entries(given || {}).map(([group, entry]) => ({
      group: Number(group),
      scopes: entry.name ? entry.name.split(" ") : [],
      patterns: entry.patterns ? list(entry.patterns) : null,
    }));
  }
  return { root: { name: [raw.scopeName], patterns: list(raw.patterns) } };
}

// Appends to `tokens` the tokens of `line` from `at` on, each as {start, end,
// scopes}, for the rules of `stack` (an array of {rule, scopes, enteredAt}),
// which it changes as begin and end rules match; stops at `limit`.
function scan(line, at, limit, stack, first, tokens) {
  let done = at; // the end of the last token
  // Ends a token with `scopes` at `upTo`, unless it would be empty.
  const produce = (scopes, upTo) => {
    if (upTo > done) tokens.push({ start: done, end: upTo, scopes });
    done = Math.max(done, upTo);
  };
  // The tokens of a match's groups, from their names and patterns.
  const capture = (given, match, scopes) => {
    const enclosing = []; // {scopes, end}: named groups around the next one
    for (const { group, scopes: named, patterns } of given) {
      const bounds = match.indices[group];
      if (!bounds || bounds[0] === bounds[1]) continue;
      while (enclosing.length > 0 && enclosing[enclosing.length - 1].end <= bounds[0])
        produce(enclosing[enclosing.length - 1].scopes, enclosing.pop().end);
      const around = enclosing.length > 0 ? enclosing[enclosing.length - 1].scopes : scopes;
      produce(around, bounds[0]);
      const inner = [...around, ...named];
      if (patterns) {
        const nested = [{ rule: { name: [], patterns }, scopes: inner, enteredAt: -1 }];
        scan(line.slice(0, bounds[1]), bounds[0], bounds[1], nested, first, tokens);
        done = bounds[1];
      } else {
        enclosing.push({ scopes: inner, end: bounds[1] });
      }
    }
    while (enclosing.length > 0)
      produce(enclosing[enclosing.length - 1].scopes, enclosing.pop().end);
  };
  while (at <= limit) {
    const current = stack[stack.length - 1];
    let best = null;
    let bestRule = null;
    // The earliest match wins; of two at one place, the rule tried first.
    const consider = (found, candidate) => {
      if (found && (best === null || found.index < best.index)) {
        best = found;
        bestRule = candidate;
      }
    };
    if (current.rule.end) consider(current.rule.end(line, at, first), null);
    for (const candidate of current.rule.patterns)
      consider((candidate.match || candidate.begin)(line, at, first), candidate);
    if (best === null) break;
    const start = best.index;
    const end = start + best[0].length;
    produce(current.scopes, start);
    if (bestRule === null) {
      capture(current.rule.endCaptures, best, current.scopes);
      produce(current.scopes, end);
      if (end === start && current.enteredAt === at) break;
      stack.pop();
    } else {
      const scopes = [...current.scopes, ...bestRule.name];
      capture(bestRule.begin ? bestRule.beginCaptures : bestRule.captures, best, scopes);
      produce(scopes, end);
      if (bestRule.begin) {
        if (end === start && stack.some((f) => f.rule === bestRule && f.enteredAt === at)) break;
        stack.push({ rule: bestRule, scopes, enteredAt: at });
      } else if (end === start) {
        break;
      }
    }
    at = end;
  }
  produce(stack[stack.length - 1].scopes, limit);
}

// The tokens of one line, each as {start, end, scopes} (the outermost scope
// first), and the stack to tokenize the next line with; `stack` is the one
// the line before gave, or null for the input's first line.
export function tokenizeLine(grammar, line, stack) {
  const next = stack
    ? stack.map((frame) => ({ ...frame, enteredAt: -1 }))
    : [{ rule: grammar.root, scopes: grammar.root.name, enteredAt: -1 }];
  const tokens = [];
  scan(line, 0, line.length, next, stack === null, tokens);
  return { tokens, stack: next };
}
