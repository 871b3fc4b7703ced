// The odometer over a planned rule's atoms, each visit narrowed to the rows
// that can agree with the values bound so far. This file's external
// interface is just enumerate_combinations (enumeration.h).
#include "enumeration.h"

#include <cassert>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include "column_index.h"
#include "run_progress.h"

namespace relcalc {

namespace {

// The current candidate row and the log of the columns bound into it, so that
// bindings can be undone in reverse order. Invariant: every column in `trail`
// holds a non-empty value, and every other column is empty.
struct candidate {
  std::vector<std::string_view> values;
  std::vector<std::size_t> trail;

  void bind(std::size_t column, std::string_view value) {
    if (value.empty()) return;
    values[column] = value;
    trail.push_back(column);
  }
  void undo_to(std::size_t mark) {
    while (trail.size() > mark) {
      values[trail.back()] = std::string_view();
      trail.pop_back();
    }
  }
};

// One atom during the enumeration: its plan, its table's rows, and the rows
// that pass its own tests, listed on first need. Invariant: `passing` is empty
// until `passing_listed`, then ascending.
struct atom_state {
  const atom_plan* plan;
  const row_store* rows;
  std::vector<std::size_t> passing;
  bool passing_listed = false;
};

// True when a row passes an atom's constants and the conditions on its terms,
// the tests that do not depend on other atoms.
bool passes_own_tests(const rule_plan& plan, const atom_plan& atom, const row_view& row) {
  for (const auto& [k, text] : atom.constants)
    if (row.value_or_empty(k) != text) return false;
  for (const auto& [k, c] : atom.filters)
    if (!condition_holds(plan.conditions[c], row.value_or_empty(k))) return false;
  return true;
}

// Matches an atom against a row, binding head columns; false on any failed
// test (the caller undoes partial bindings).
bool match_atom(const rule_plan& plan, const atom_plan& atom, const row_view& row,
                candidate& cand) {
  if (!passes_own_tests(plan, atom, row)) return false;
  for (const auto& [k, l] : atom.binds) {
    std::string_view v = row.value_or_empty(k);
    if (!cand.values[l].empty()) {
      if (cand.values[l] != v) return false;
    } else {
      cand.bind(l, v);
    }
  }
  return true;
}

// The conditions that set an atom's head column left unbound by an empty
// value, counted per appended row. Invariant: `pending` lists the conditions
// that did so in the current combination.
struct empty_set_watch {
  std::vector<bool> atom_bound;  // per head column: some atom binds it
  std::vector<std::size_t> pending;
  std::vector<std::size_t>& counts;

  empty_set_watch(const rule_plan& plan, std::vector<std::size_t>& out)
      : atom_bound(plan.width, false), counts(out) {
    for (const atom_plan& atom : plan.atoms)
      for (const auto& [k, l] : atom.binds) atom_bound[l] = true;
    counts.assign(plan.conditions.size(), 0);
  }
};

// Applies every condition to the head columns it names, in order: a bound
// column is tested, an unbound one takes the condition's constant. With
// kEmptySets, the conditions that set a column an atom binds are noted in
// `watch`.
template <bool kEmptySets>
bool apply_conditions(const rule_plan& plan, candidate& cand, empty_set_watch* watch) {
  for (std::size_t i = 0; i < plan.conditions.size(); ++i) {
    const condition& c = plan.conditions[i];
    for (std::size_t l : plan.condition_columns[i]) {
      if (cand.values[l].empty()) {
        if constexpr (kEmptySets)
          if (watch->atom_bound[l]) watch->pending.push_back(i);
        cand.bind(l, c.right);
      } else if (!condition_holds(c, cand.values[l])) {
        return false;
      }
    }
  }
  return true;
}

// The rows one visit of an atom runs through, in ascending order: one group of
// a column index, a list of row numbers, or a range of rows. Ascending order
// keeps the enumeration order, and with it the order of the appended rows, the
// same as a visit of every row would give; the exchange ordering of the
// derived rows depends on that order (see exchange_order, ordering.cpp).
class row_cursor {
 public:
  static constexpr std::size_t kDone = column_index::kEnd;

  void over_range(std::size_t end) {
    *this = row_cursor();
    end_ = end;
  }
  void over_list(const std::vector<std::size_t>& list) {
    *this = row_cursor();
    list_ = &list;
    end_ = list.size();
  }
  void over_group(const column_index& index, std::size_t first) {
    *this = row_cursor();
    chain_ = &index;
    at_ = first;
  }
  // The next row number, or kDone.
  std::size_t next() {
    if (chain_ != nullptr) {
      std::size_t row = at_;
      if (row != kDone) at_ = chain_->next(row);
      assert(at_ == kDone || at_ > row);
      return row;
    }
    if (at_ >= end_) return kDone;
    assert(list_ == nullptr || at_ == 0 || (*list_)[at_ - 1] < (*list_)[at_]);
    return list_ != nullptr ? (*list_)[at_++] : at_++;
  }

 private:
  const column_index* chain_ = nullptr;
  const std::vector<std::size_t>* list_ = nullptr;
  std::size_t at_ = 0;
  std::size_t end_ = 0;
};

// Starts a visit of `atom`: among its constants and the head columns already
// bound, the value that the fewest rows hold in the atom's column picks the
// rows; every row outside that group would fail the same test. Without such a
// value an inner atom runs through the rows that pass its own tests.
void open_atom(const table_store& store, const rule_plan& plan, index_cache& indexes,
               atom_state& atom, const candidate& cand, bool inner, row_cursor& cursor) {
  const atom_plan& p = *atom.plan;
  cursor.over_range(p.rows);
  std::size_t fewest = p.rows;
  bool keyed = false;
  auto consider = [&](std::size_t k, std::string_view value) {
    const column_index& index = indexes.get(store, p.table, k);
    column_index::group g = index.find(*atom.rows, value);
    keyed = true;
    if (g.count >= fewest && g.count != 0) return;
    fewest = g.count;
    cursor.over_group(index, g.first);
  };
  for (const auto& [k, text] : p.constants) {
    if (fewest == 0) return;
    consider(k, text);
  }
  for (const auto& [k, l] : p.binds) {
    if (fewest == 0) return;
    if (!cand.values[l].empty()) consider(k, cand.values[l]);
  }
  if (keyed || !inner || p.filters.empty()) return;
  if (!atom.passing_listed) {
    for (std::size_t r = 0; r < p.rows; ++r)
      if (passes_own_tests(plan, p, (*atom.rows)[r])) atom.passing.push_back(r);
    atom.passing_listed = true;
  }
  cursor.over_list(atom.passing);
}

// The enumeration itself; with kRecord, it also appends to found.sources the
// row of each atom that every appended row was made from, in atom order, and
// with kEmptySets counts in found.empty_sets the conditions that set an
// empty column. Every instance runs the same loop: without them nothing is
// kept per atom or per condition. The loop is one function over 50 lines:
// the odometer's depth, cursors and undo marks are its state, which parts of
// it would have to hand to each other.
template <bool kRecord, bool kEmptySets>
void enumerate(const table_store& store, const rule_plan& plan, index_cache& indexes,
               combinations_found& found) {
  std::optional<empty_set_watch> watch;
  if constexpr (kEmptySets) watch.emplace(plan, found.empty_sets);
  std::vector<atom_state> atoms;
  for (const atom_plan& atom : plan.atoms) {
    if (atom.rows == 0) return;
    atoms.push_back({&atom, &store[atom.table].rows, {}, false});
  }
  row_store& out = found.rows;
  candidate cand;
  cand.values.resize(plan.width);
  const std::size_t n = atoms.size();
  std::vector<row_cursor> cursors(n);
  std::vector<std::size_t> mark(n + 1, 0);
  std::vector<std::size_t> used(kRecord ? n : 0);  // each atom's current row
  std::size_t depth = 0;
  if (n > 0) open_atom(store, plan, indexes, atoms[0], cand, false, cursors[0]);
  for (;;) {
    if (depth == n) {
      ++found.combinations;
      mark[n] = cand.trail.size();
      bool accepted = apply_conditions<kEmptySets>(plan, cand, watch ? &*watch : nullptr);
      if (accepted) {
        out.append(cand.values);
        if constexpr (kRecord)
          for (std::size_t r : used) found.sources.push_back(r);
        if (out.size() % run_progress::kRowsStep == 0)
          current_progress().rows_derived.fetch_add(run_progress::kRowsStep,
                                                    std::memory_order_relaxed);
      }
      if constexpr (kEmptySets) {
        if (accepted)
          for (std::size_t i : watch->pending) ++watch->counts[i];
        watch->pending.clear();
      }
      cand.undo_to(mark[n]);
      if (n == 0) return;
      --depth;
      cand.undo_to(mark[depth]);
      continue;
    }
    const atom_state& atom = atoms[depth];
    bool matched = false;
    mark[depth] = cand.trail.size();
    for (std::size_t r; !matched && (r = cursors[depth].next()) != row_cursor::kDone;) {
      matched = match_atom(plan, *atom.plan, (*atom.rows)[r], cand);
      if (!matched) cand.undo_to(mark[depth]);
      if constexpr (kRecord) used[depth] = r;
    }
    if (matched) {
      if (++depth < n) open_atom(store, plan, indexes, atoms[depth], cand, true, cursors[depth]);
      continue;
    }
    if (depth == 0) return;
    --depth;
    cand.undo_to(mark[depth]);
  }
}

}  // namespace

void enumerate_combinations(const table_store& store, const rule_plan& plan, index_cache& indexes,
                            rule_wants wants, combinations_found& found) {
  assert(found.rows.size() == 0 && found.sources.size() == 0 && found.combinations == 0);
  if (wants.sources && wants.empty_sets)
    enumerate<true, true>(store, plan, indexes, found);
  else if (wants.sources)
    enumerate<true, false>(store, plan, indexes, found);
  else if (wants.empty_sets)
    enumerate<false, true>(store, plan, indexes, found);
  else
    enumerate<false, false>(store, plan, indexes, found);
}

}  // namespace relcalc
