// The notes about a row that is not there. This file's external interface
// is just write_missing_notes (missing_row.h).
//
// The nearest rows are those that begin with the most of the values asked
// for; when none begins with the first, those that hold the most of them in
// their columns. A value asked for without quotes whose quoted form gives a
// row is pointed out alone, as what follows from it is then beside the point.
//
// The "why not" of a rule is found cheaply, one item at a time, with the
// head columns that the asked values name bound to those values: a head
// column that nothing sets, a condition that its value fails, or an atom
// none of whose rows (among those its table held when the rule ran) agrees
// with the bound values and passes the atom's own tests. It names the first
// such item; when every item alone lets some row through, it says only that
// no combination gives the row, as the combinations are not run again.
#include "missing_row.h"

#include <algorithm>
#include <cstddef>
#include <optional>
#include <vector>

#include "condition.h"
#include "derivation_tree.h"
#include "rule_items.h"
#include "spelling.h"
#include "values.h"

namespace relcalc {

namespace {

constexpr std::size_t kNearestShown = 3;

// Appends one note line to `notes`.
void note(std::string& notes, std::string_view text) {
  notes += "  note: ";
  notes += text;
  notes += '\n';
}

// How many of the pattern's values `row` begins with.
std::size_t shared_prefix(const row_pattern& pattern, const row_view& row) {
  std::size_t k = 0;
  while (k < pattern.values.size() && k < row.size() && row[k] == pattern.values[k]) ++k;
  return k;
}

// "1 row", "2 rows": `n` and the word that fits it.
std::string plural(std::size_t n, std::string_view one, std::string_view many) {
  return std::to_string(n) + " " + std::string(n == 1 ? one : many);
}

// How many of the pattern's values `row` holds in the same columns.
std::size_t shared_values(const row_pattern& pattern, const row_view& row) {
  std::size_t shared = 0;
  for (std::size_t k = 0; k < pattern.values.size() && k < row.size(); ++k)
    shared += row[k] == pattern.values[k] ? 1 : 0;
  return shared;
}

// Appends to `text` up to kNearestShown distinct rows of `t` for which
// `nearness` gives `best`, in stored order.
template <typename Nearness>
void append_rows(const table& t, std::size_t best, Nearness nearness, std::string& text) {
  const row_store& rows = t.rows;
  std::vector<std::size_t> shown;
  for (std::size_t r = 0; r < rows.size() && shown.size() < kNearestShown; ++r) {
    if (nearness(rows[r]) != best) continue;
    bool seen = false;
    for (std::size_t s : shown) seen |= same_values(rows[s], rows[r]);
    if (!seen) shown.push_back(r);
  }
  for (std::size_t s = 0; s < shown.size(); ++s)
    text += (s == 0 ? " " : ", ") + row_text(t.name, rows[shown[s]]);
}

// The note on the rows of `t` nearest to the pattern: those that begin with
// the most of its values; when none begins with its first value, those that
// hold the most of its values in the same columns.
void nearest_rows(const table& t, const row_pattern& pattern, std::string& notes) {
  const row_store& rows = t.rows;
  if (rows.size() == 0) {
    note(notes, t.name + " has no rows");
    return;
  }
  std::size_t best = 0;
  for (std::size_t r = 0; r < rows.size(); ++r)
    best = std::max(best, shared_prefix(pattern, rows[r]));
  if (best > 0) {
    std::string text = "the nearest rows begin with the same " +
                       (best == 1 ? std::string("value") : plural(best, "value", "values")) + ":";
    append_rows(
        t, best, [&](const row_view& row) { return shared_prefix(pattern, row); }, text);
    note(notes, text);
    return;
  }
  std::string text = "no row of " + t.name + " begins with " + pattern.values[0];
  std::size_t shared = 0;
  for (std::size_t r = 0; r < rows.size(); ++r)
    shared = std::max(shared, shared_values(pattern, rows[r]));
  if (shared > 0) {
    text += "; the nearest rows hold " +
            (shared == 1 ? std::string("one of its values") : plural(shared, "value", "values")) +
            ":";
    append_rows(
        t, shared, [&](const row_view& row) { return shared_values(pattern, row); }, text);
    note(notes, text);
    return;
  }
  note(notes, text + "; it has " + plural(rows.size(), "row", "rows"));
}

// The pattern with each unquoted value quoted where its column holds the
// quoted form and never the value as written, when that gives a row of `t`:
// the row meant by one who left out the quotes of a text. Empty otherwise.
std::string quoted_form(const table& t, const row_pattern& pattern) {
  row_pattern quoted = pattern;
  bool changed = false;
  for (std::size_t k = 0; k < pattern.values.size(); ++k) {
    const std::string& v = pattern.values[k];
    if (v.empty() || is_quoted(v)) continue;
    const std::string q = "'" + v + "'";
    bool has_plain = false, has_quoted = false;
    for (std::size_t r = 0; r < t.rows.size(); ++r) {
      const std::string_view value = t.rows[r].value_or_empty(k);
      has_plain |= value == v;
      has_quoted |= value == q;
    }
    if (has_quoted && !has_plain) {
      quoted.values[k] = q;
      changed = true;
    }
  }
  if (!changed) return {};
  for (std::size_t r = 0; r < t.rows.size(); ++r)
    if (quoted.matches(t.rows[r])) {
      std::string text = t.name + "(";
      for (std::size_t k = 0; k < quoted.values.size(); ++k)
        text += (k == 0 ? "" : ",") + quoted.values[k];
      return text + ")";
    }
  return {};
}

// Why rule derivation `d` gave no row that matches the pattern, told by one
// of its items, or nothing when no single item tells it.
class why_not {
 public:
  why_not(const recorded_run& run, std::string_view input_name, const rule_derivation& d,
          const row_pattern& pattern)
      : run_(run),
        input_name_(input_name),
        plan_(d.plan),
        items_(items_of(run.rules[d.rule])),
        head_(run.store[d.plan.head]),
        bound_(d.plan.width) {
    for (std::size_t l = 0; l < bound_.size() && l < pattern.values.size(); ++l)
      bound_[l] = pattern.values[l];
  }

  // The reason, or nothing when no single item tells it.
  std::optional<std::string> reason() const {
    if (auto r = head_reason()) return r;
    for (std::size_t a = 0; a < plan_.atoms.size(); ++a)
      if (auto r = atom_reason(a)) return r;
    return std::nullopt;
  }

 private:
  // A bound head column that the rule cannot give its value.
  std::optional<std::string> head_reason() const {
    for (std::size_t l = 0; l < bound_.size(); ++l) {
      if (!bound_[l]) continue;
      const std::string& v = *bound_[l];
      const std::string& name = head_.columns[l].name;
      bool atom_binds = false;
      for (const atom_plan& atom : plan_.atoms)
        for (const auto& [k, col] : atom.binds) atom_binds |= col == l;
      std::optional<std::string> given;  // the value a condition gives the column
      for (std::size_t c = 0; c < plan_.conditions.size(); ++c) {
        const std::vector<std::size_t>& cols = plan_.condition_columns[c];
        if (std::find(cols.begin(), cols.end(), l) == cols.end()) continue;
        const condition& cond = plan_.conditions[c];
        if (!atom_binds && !given) {
          given = cond.right;
          if (v != cond.right)
            return std::string(items_.conditions[c]) + " gives " + name + " the value " +
                   cond.right;
        } else if (!v.empty() && !condition_holds(cond, v)) {
          return std::string(items_.conditions[c]) + " does not hold for " + v;
        }
      }
      if (!atom_binds && !given && !v.empty())
        return "nothing in it gives " + name + " a value, so it is always empty";
    }
    return std::nullopt;
  }

  // The first of atom a's own tests that `row` fails, or nothing.
  std::optional<std::string> failed_test(const atom_plan& atom, const row_view& row) const {
    for (const auto& [k, text] : atom.constants)
      if (row.value_or_empty(k) != text)
        return "has " + std::string(row.value_or_empty(k)) + " where the atom wants " + text;
    for (const auto& [k, c] : atom.filters)
      if (!condition_holds(plan_.conditions[c], row.value_or_empty(k)))
        return "fails " + std::string(items_.conditions[c]);
    return std::nullopt;
  }

  // Atom a, when none of the rows it saw both agrees with the bound head
  // columns and passes its own tests.
  std::optional<std::string> atom_reason(std::size_t a) const {
    const atom_plan& atom = plan_.atoms[a];
    const std::string item(items_.atoms[a]);
    if (atom.table == atom_plan::kNoTable) return item + " reads a table that does not exist";
    const table& t = run_.store[atom.table];
    if (atom.rows == 0) return item + ": " + t.name + " held no rows when the rule ran";
    std::optional<std::size_t> nearest;
    std::string wanted;
    for (const auto& [k, l] : atom.binds)
      if (bound_[l] && !bound_[l]->empty())
        wanted += (wanted.empty() ? " with " : " and ") + head_.columns[l].name + "=" + *bound_[l];
    for (std::size_t r = 0; r < atom.rows; ++r) {
      const row_view row = t.rows[r];
      bool agrees = true;
      for (const auto& [k, l] : atom.binds) {
        const std::string_view v = row.value_or_empty(k);
        agrees &= !bound_[l] || bound_[l]->empty() || v.empty() || v == *bound_[l];
      }
      if (!agrees) continue;
      if (!failed_test(atom, row)) return std::nullopt;
      if (!nearest) nearest = r;
    }
    if (!nearest) return item + " matches no row of " + t.name + wanted;
    return "every row of " + t.name + wanted + " is turned away: the first, " +
           row_text(t.name, t.rows[*nearest]) + " " +
           row_origin(run_, input_name_, atom.table, *nearest) + ", " +
           *failed_test(atom, t.rows[*nearest]);
  }

  const recorded_run& run_;
  std::string_view input_name_;
  const rule_plan& plan_;
  rule_items items_;
  const table& head_;
  std::vector<std::optional<std::string>> bound_;  // per head column: the value asked for
};

}  // namespace

void write_missing_notes(const recorded_run& run, std::string_view input_name,
                         const row_pattern& pattern, std::string& notes) {
  auto found = run.index.find(pattern.table);
  if (found == run.index.end()) {
    std::vector<std::string_view> names;
    for (const auto& [name, at] : run.index) names.push_back(name);
    std::sort(names.begin(), names.end());
    const std::string_view close = closest_name(pattern.table, names);
    note(notes,
         "there is no table " + pattern.table +
             (close.empty() ? std::string() : "; did you mean '" + std::string(close) + "'?"));
    return;
  }
  const table& t = run.store[found->second];
  if (const std::string meant = quoted_form(t, pattern); !meant.empty()) {
    note(notes, "did you mean " + meant + "? a text value is written in quotes");
    return;
  }
  const bool too_wide = pattern.values.size() > t.columns.size() && !t.is_base;
  if (too_wide) note(notes, t.name + " has " + plural(t.columns.size(), "column", "columns"));
  nearest_rows(t, pattern, notes);
  if (too_wide) return;
  for (const rule_derivation* d : run.derivations.for_table(found->second)) {
    const std::string rule =
        std::string(input_name) + ":" + std::to_string(d->rule + 1) + ": " + run.rules[d->rule];
    if (auto reason = why_not(run, input_name, *d, pattern).reason())
      note(notes, "not by " + rule + ", as " + *reason);
    else
      note(notes, "not by " + rule + ": no combination of its atoms' rows gives it");
  }
}

}  // namespace relcalc
