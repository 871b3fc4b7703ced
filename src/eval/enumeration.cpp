// The odometer over a planned rule's atoms, each visit narrowed to the rows
// that can agree with the values bound so far, on one thread or in parts on
// several. This file's external interface is enumerate_combinations and
// enumerate_in_parts (enumeration.h).
#include "enumeration.h"

#include <algorithm>
#include <atomic>
#include <cassert>
#include <cstddef>
#include <cstdint>
#include <exception>
#include <map>
#include <mutex>
#include <optional>
#include <string_view>
#include <system_error>
#include <thread>
#include <utility>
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
// that pass its own tests, listed on first need. Invariant: `passing` is null
// until the list is made, then points to an ascending list: `listed`, or one
// that enumerations on several threads share.
struct atom_state {
  const atom_plan* plan;
  const row_store* rows;
  const std::vector<std::size_t>* passing = nullptr;
  std::vector<std::size_t> listed;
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

  void over_range(std::size_t begin, std::size_t end) {
    *this = row_cursor();
    at_ = begin;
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

// The rows of an atom's table, `rows`, that pass the atom's own tests, in
// ascending order.
std::vector<std::size_t> passing_rows(const rule_plan& plan, const atom_plan& atom,
                                      const row_store& rows) {
  std::vector<std::size_t> passing;
  for (std::size_t r = 0; r < atom.rows; ++r)
    if (passes_own_tests(plan, atom, rows[r])) passing.push_back(r);
  return passing;
}

// Starts a visit of `atom`: among its constants and the head columns already
// bound, the value that the fewest rows hold in the atom's column picks the
// rows; every row outside that group would fail the same test. Without such a
// value an inner atom runs through the rows that pass its own tests. The
// indexes come from `index_of(table, column)`.
template <typename Indexes>
void open_atom(const rule_plan& plan, Indexes& index_of, atom_state& atom, const candidate& cand,
               bool inner, row_cursor& cursor) {
  const atom_plan& p = *atom.plan;
  cursor.over_range(0, p.rows);
  std::size_t fewest = p.rows;
  bool keyed = false;
  auto consider = [&](std::size_t k, std::string_view value) {
    const column_index& index = index_of(p.table, k);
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
  if (atom.passing == nullptr) {
    atom.listed = passing_rows(plan, p, *atom.rows);
    atom.passing = &atom.listed;
  }
  cursor.over_list(*atom.passing);
}

// The enumeration itself; with kRecord, it also appends to found.sources the
// row of each atom that every appended row was made from, in atom order, and
// with kEmptySets counts in found.empty_sets the conditions that set an
// empty column. Every instance runs the same loop: without them nothing is
// kept per atom or per condition. The loop is one function over 50 lines:
// the odometer's depth, cursors and undo marks are its state, which parts of
// it would have to hand to each other.
//
// Where `part` is given, the first atom runs through its rows from
// part->first to part->second only, and the inner atoms whose lists of
// passing rows `shared` holds (not null) take those: a part of the
// enumeration, as enumerate_in_parts deals them. REQUIRES: with `part`, the
// first atom has no constants.
template <bool kRecord, bool kEmptySets, typename Indexes>
void enumerate(const table_store& store, const rule_plan& plan, Indexes& index_of,
               combinations_found& found, const std::pair<std::size_t, std::size_t>* part = nullptr,
               const std::vector<const std::vector<std::size_t>*>* shared = nullptr) {
  std::optional<empty_set_watch> watch;
  if constexpr (kEmptySets) watch.emplace(plan, found.empty_sets);
  std::vector<atom_state> atoms;
  for (const atom_plan& atom : plan.atoms) {
    if (atom.rows == 0) return;
    atoms.push_back({&atom, &store[atom.table].rows, nullptr, {}});
  }
  if (shared != nullptr)
    for (std::size_t a = 0; a < atoms.size(); ++a) atoms[a].passing = (*shared)[a];
  row_store& out = found.rows;
  candidate cand;
  cand.values.resize(plan.width);
  const std::size_t n = atoms.size();
  std::vector<row_cursor> cursors(n);
  std::vector<std::size_t> mark(n + 1, 0);
  std::vector<std::size_t> used(kRecord ? n : 0);  // each atom's current row
  std::size_t depth = 0;
  if (n > 0) open_atom(plan, index_of, atoms[0], cand, false, cursors[0]);
  if (part != nullptr) {
    assert(n > 0 && plan.atoms[0].constants.empty());
    cursors[0].over_range(part->first, part->second);
  }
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
      if (++depth < n) open_atom(plan, index_of, atoms[depth], cand, true, cursors[depth]);
      continue;
    }
    if (depth == 0) return;
    --depth;
    cand.undo_to(mark[depth]);
  }
}

// First-atom rows from which a rule's enumeration is dealt out in parts to
// several threads, and the least rows in a part: below, a thread costs more
// than it saves (the 10^5-row self-join's rules took 17 ms on one thread and
// 21 ms in parts on 15).
constexpr std::size_t kRowsForParts = std::size_t{1} << 18;
constexpr std::size_t kRowsPerPart = std::size_t{1} << 12;
// Parts per thread, at most: more parts even out the threads' shares where
// the rows' combinations vary, and hold fewer rows apart at a time.
constexpr std::size_t kPartsPerThread = 16;

// The rows of the parts of an enumeration, appended to one store in the
// parts' order as they are done. Invariant: the parts before `next_` are
// appended to `rows_` and freed; `done_[p]` is set once part p's rows are
// complete; both are touched only under `lock_`.
class parts_in_order {
 public:
  // Collects `parts` parts into `rows`, which holds no rows.
  parts_in_order(std::size_t parts, row_store& rows) : found_(parts), done_(parts), rows_(rows) {}

  // Where part p's enumeration puts what it finds.
  combinations_found& part(std::size_t p) { return found_[p]; }

  // Records that part p is complete, and appends every complete part that
  // now follows the appended ones.
  void done(std::size_t p) {
    const std::lock_guard<std::mutex> hold(lock_);
    done_[p] = true;
    for (; next_ < found_.size() && done_[next_]; ++next_) {
      combinations_found& f = found_[next_];
      counted_ += f.rows.size() / run_progress::kRowsStep * run_progress::kRowsStep;
      combinations_ += f.combinations;
      rows_.append_all(std::move(f.rows));
    }
  }

  // The combinations of every part. REQUIRES: every part is done.
  std::uint64_t combinations() const { return combinations_; }
  // The rows the parts counted in the progress while they ran, in steps.
  std::uint64_t counted() const { return counted_; }

 private:
  std::vector<combinations_found> found_;
  std::vector<bool> done_;
  std::mutex lock_;
  std::size_t next_ = 0;
  std::uint64_t combinations_ = 0;
  std::uint64_t counted_ = 0;
  row_store& rows_;
};

}  // namespace

// The enumeration of `plan` on up to `threads` threads, the calling one
// among them, in `parts` parts: the same rows in the same order as one
// enumeration gives.
//
// Parts. The first atom is the odometer's outermost wheel, and the rows the
// enumeration appends are those of its first row's combinations, then its
// second's, and so on. So the first atom's rows are cut into consecutive
// parts, each part's combinations are enumerated on their own into a store
// of their own, and the parts' stores appended in the parts' order are the
// rows of one enumeration, in its order, and their combinations add up to
// its count. A part reads the tables, the column indexes and the inner
// atoms' lists of passing rows, and writes only its own store: so the
// indexes the inner atoms may look up (their constants' columns, and those
// of their columns whose head column an atom before them binds: open_atom
// looks up no other) are all built before the threads start, and the lists of atoms that no
// value can key are made once and shared; the index cache is not touched on
// the threads. The threads take the next part not yet taken (a relaxed
// counter), so parts are done roughly in order, and each done part is
// appended, under a lock, once the parts before it are (parts_in_order):
// the rows held apart at a time are those of the parts in progress and of
// those done early, about a kPartsPerThread-th of the rule's rows. The
// progress counts a part's rows in steps as one enumeration counts its own;
// the steps the parts leave short are added here, so that the count is the
// rows' once evaluate_rule adds the last step's rest. An exception on a
// thread (std::bad_alloc) is thrown again here after every thread has
// ended; where the system refuses a thread, the others take its parts.
// Cost: a copy of every derived row, and an index an enumeration would not
// have needed where an atom before binds only empty values. Pinned
// by Enumeration.PartsGiveOneEnumerationsRows.
void enumerate_in_parts(const table_store& store, const rule_plan& plan, index_cache& indexes,
                        std::size_t parts, unsigned threads, combinations_found& found) {
  assert(found.rows.size() == 0 && found.sources.size() == 0 && found.combinations == 0);
  assert(!plan.atoms.empty() && plan.atoms[0].constants.empty());
  assert(parts >= 1 && parts <= plan.atoms[0].rows && threads >= 1);
  std::map<std::pair<std::size_t, std::size_t>, const column_index*> built;
  std::vector<std::vector<std::size_t>> lists(plan.atoms.size());
  std::vector<const std::vector<std::size_t>*> shared(plan.atoms.size(), nullptr);
  std::vector<bool> bound(plan.width, false);  // by the atoms before the one at hand
  for (std::size_t a = 0; a < plan.atoms.size(); ++a) {
    const atom_plan& atom = plan.atoms[a];
    if (a > 0) {
      for (const auto& [k, text] : atom.constants)
        built.try_emplace({atom.table, k}, &indexes.get(store, atom.table, k));
      for (const auto& [k, l] : atom.binds)
        if (bound[l]) built.try_emplace({atom.table, k}, &indexes.get(store, atom.table, k));
    }
    for (const auto& [k, l] : atom.binds) bound[l] = true;
    if (a == 0) continue;
    if (atom.constants.empty() && atom.binds.empty() && !atom.filters.empty()) {
      lists[a] = passing_rows(plan, atom, store[atom.table].rows);
      shared[a] = &lists[a];
    }
  }
  auto index_of = [&built](std::size_t table, std::size_t column) -> const column_index& {
    return *built.at({table, column});
  };
  const std::size_t rows = plan.atoms[0].rows;
  parts_in_order collected(parts, found.rows);
  std::atomic<std::size_t> next{0};
  std::vector<std::exception_ptr> failures(threads);
  auto run_parts = [&](unsigned t) {
    try {
      for (std::size_t p; (p = next.fetch_add(1, std::memory_order_relaxed)) < parts;) {
        const std::pair<std::size_t, std::size_t> range{rows * p / parts, rows * (p + 1) / parts};
        enumerate<false, false>(store, plan, index_of, collected.part(p), &range, &shared);
        collected.done(p);
      }
    } catch (...) {
      failures[t] = std::current_exception();
      next.store(parts, std::memory_order_relaxed);
    }
  };
  std::vector<std::thread> helpers;
  try {
    for (unsigned t = 1; t < threads; ++t) helpers.emplace_back(run_parts, t);
  } catch (const std::system_error&) {
  }
  run_parts(0);
  for (std::thread& helper : helpers) helper.join();
  for (const std::exception_ptr& failure : failures)
    if (failure) std::rethrow_exception(failure);
  found.combinations = collected.combinations();
  const std::uint64_t total = found.rows.size();
  current_progress().rows_derived.fetch_add(
      total / run_progress::kRowsStep * run_progress::kRowsStep - collected.counted(),
      std::memory_order_relaxed);
}

void enumerate_combinations(const table_store& store, const rule_plan& plan, index_cache& indexes,
                            rule_wants wants, combinations_found& found, unsigned threads) {
  assert(found.rows.size() == 0 && found.sources.size() == 0 && found.combinations == 0);
  assert(threads >= 1);
  auto cached = [&](std::size_t table, std::size_t column) -> const column_index& {
    return indexes.get(store, table, column);
  };
  if (wants.sources && wants.empty_sets) {
    enumerate<true, true>(store, plan, cached, found);
  } else if (wants.sources) {
    enumerate<true, false>(store, plan, cached, found);
  } else if (wants.empty_sets) {
    enumerate<false, true>(store, plan, cached, found);
  } else {
    const std::size_t rows = plan.atoms.empty() ? 0 : plan.atoms[0].rows;
    const std::size_t parts =
        std::min<std::size_t>(std::size_t{threads} * kPartsPerThread, rows / kRowsPerPart);
    if (threads > 1 && plan.atoms.size() > 1 && rows >= kRowsForParts &&
        plan.atoms[0].constants.empty() && parts > 1)
      enumerate_in_parts(store, plan, indexes, parts,
                         static_cast<unsigned>(std::min<std::size_t>(threads, parts)), found);
    else
      enumerate<false, false>(store, plan, cached, found);
  }
}

}  // namespace relcalc
