// The order in which a derived table's rows are written. This file's
// external interface is reccmp, exchange_order and ordering_threads.
//
// reccmp(a, b) holds when row a is less than or equal to row b in every
// column: where a's value is quoted the two values compare as bytes,
// otherwise as their numeric readings. The exchange ordering: for i from the
// first position to the last, for every j after i, the rows standing at i
// and j are exchanged when reccmp(row at j, row at i). It is no sort, and
// the result follows from this exact sequence of exchanges and from the
// order in which the rule appended the rows.
//
// The argument, each point above the code it justifies:
// - reccmp: the definition, and the literal model the fast ways are tested
//   against;
// - exchange_order: the ways to the same order and the choice between them,
//   the rows' starting order, row numbers in 32 bits;
// - order_as_they_stand: rows in an order that no pass changes;
// - keys_of and exchange_keys_of: the keys, and how they give reccmp's test;
// - sort_chain: the chain lemma; sort_into_chain (chain_sort.h): deciding
//   that the rows are a chain; chain_exchanges (chain_sort.h): the exchanges
//   a chain's ordering makes, counted for --stats without making them;
// - the exact simulation: exchange_simulation.cpp, from the champion
//   (simulation::carry) to the threads; its search: search_kernel.cpp.
#include "ordering.h"

#include <algorithm>
#include <cassert>
#include <cstdint>
#include <limits>
#include <new>
#include <numeric>
#include <string_view>
#include <type_traits>
#include <utility>

#include "chain_sort.h"
#include "exchange_simulation.h"
#include "radix_sort.h"
#include "values.h"

namespace relcalc {

namespace {

// When no column holds both quoted and unquoted values and, for some order of
// the columns, every row's keys are lexicographically at or above the
// previous row's, sets `order` to the exchange ordering's, the rows as they
// stand but each run of rows with equal keys in the reverse of its order,
// and returns true; returns false, leaving `order` alone, otherwise. O(n w^2)
// for n rows of w values, one pass over the values and at most w over a
// byte per value.
//
// Rows in an order that no pass changes. Keys: in a column of one kind, a
// row's key is its bytes where the column is quoted, else its number, and
// reccmp's test of the column is key(a) <= key(b) (keys_of). Suppose no
// column is mixed and, taking the columns in some order C1, C2, ..., Cw,
// the keys never decrease lexicographically from a row to the next. Cut the
// rows into runs of equal keys, R1, R2, ..., in row order; as the
// lexicographic order is transitive, every row of a later run is strictly
// above every row of an earlier one.
// (i) A row y of a later run never passes a test against a row x of an
// earlier run: in the first of C1, C2, ... where their keys differ, y's key
// is the greater, so reccmp(y, x) fails there.
// (ii) Before each pass i, positions i onward hold the rest of the run that
// position i's row belongs to, then the later runs as they stood. True
// before pass 0. In pass i the champion starts as a row of that run, R; by
// (i) no row of a later run is less-or-equal to a row of R, so the champion
// only ever exchanges with rows of R and stays a row of R, and the later
// runs are not touched. So the passes from R's first position to its last
// are R's own exchange ordering, and after them the invariant holds for the
// next run.
// (iii) Within R every two rows are less-or-equal both ways (equal keys in
// every column), so they form a chain of one class, which the chain lemma
// (sort_chain) leaves in the reverse of its row order. Rows equal in every
// key but not identical (7 and 07 make one run) are so exchanged, as the
// definition demands; identical rows in a run come out reversed too, as the
// literal exchanges leave them.
// So the order is the runs in row order, each reversed.
// Finding the column order. Each pair of neighbouring rows gets, per
// column, the sign of its step (steps). Round after round, a column is
// placed that falls on no pair still untold and changes on one; the pairs
// where it rises are told. An untold pair has step 0 in every placed column
// (each placed column fell on none of the then untold pairs, and those
// where it rose were told), so each told pair rose in the first placed
// column that is not 0 on it, and the pairs untold at the end have equal
// keys: the placed columns, then the rest, are an order C1, C2, ... as
// above. The rounds find one whenever there is one: given a valid order, take
// its first column that is unplaced and changes on an untold pair (one
// exists while an untold pair differs anywhere, as its first column that is
// not 0 is unplaced); every column before it is 0 on every untold pair,
// being placed or unchanging there, so on each untold pair it does not
// fall, and it can be placed. A mixed column, or no column order, gives
// up here; those tables are ordered the other ways, so giving up changes
// no byte. Random rows give up within a few rows, once every
// column has fallen once. Odometer enumerations over ordered tables
// (c(A,B,C) <- t(A), t(B), t(C) over ascending rows, A changing fastest)
// stand so: 3,375,000 rows that the simulation scanned for 73.7 s on one
// thread, finding no exchange. Pinned by
// ExchangeOrder.AgreesWithTheLiteralModelOnRowsInOrder and by every table in
// order among ExchangeOrder.AgreesWithTheLiteralModelOnEverySmallTable's.
bool order_as_they_stand(const row_store& rows, std::vector<std::size_t>& order) {
  const std::size_t n = rows.size(), width = rows[0].size();
  std::vector<bool> quoted(width);
  for (std::size_t c = 0; c < width; ++c) quoted[c] = is_quoted(rows[0][c]);
  // The numbers of the previous row and of this one; quoted columns are
  // compared by their bytes, in place.
  std::vector<std::int32_t> before(width), now(width);
  // Reads row r's numbers into `now`; false where a value is of the other
  // kind than its column's.
  auto read_keys = [&](std::size_t r) {
    const row_view row = rows[r];
    for (std::size_t c = 0; c < width; ++c) {
      const std::string_view v = row[c];
      if (is_quoted(v) != quoted[c]) return false;
      now[c] = quoted[c] ? 0 : read_number(v);
    }
    return true;
  };
  // steps[(r - 1) * width + c]: -1, 0 or 1 as row r's key in column c is
  // below, equal to or above row r - 1's. Reserved, not filled, so that a
  // table that gives up early touches little of it.
  std::vector<std::int8_t> steps;
  steps.reserve((n - 1) * width);
  // Per column, whether it falls and whether it changes on an untold pair.
  std::vector<bool> falls(width), changes(width);
  std::size_t fallen = 0;
  if (!read_keys(0)) return false;
  for (std::size_t r = 1; r < n; ++r) {
    before.swap(now);
    if (!read_keys(r)) return false;
    const row_view a = rows[r - 1], b = rows[r];
    for (std::size_t c = 0; c < width; ++c) {
      const int by_bytes = quoted[c] ? b[c].compare(a[c]) : 0;
      const std::int8_t step =
          quoted[c] ? static_cast<std::int8_t>((by_bytes > 0) - (by_bytes < 0))
                    : static_cast<std::int8_t>((now[c] > before[c]) - (now[c] < before[c]));
      steps.push_back(step);
      changes[c] = changes[c] || step != 0;
      if (step < 0 && !falls[c]) {
        falls[c] = true;
        if (++fallen == width) return false;
      }
    }
  }
  // untold[p]: 1 while the columns placed tell rows p and p + 1 apart by no
  // rise.
  std::vector<std::uint8_t> untold(n - 1, 1);
  std::vector<bool> placed(width);
  for (;;) {
    std::size_t next = width;
    bool differ = false;
    for (std::size_t c = 0; c < width; ++c) {
      if (placed[c] || !changes[c]) continue;
      differ = true;
      if (!falls[c] && next == width) next = c;
    }
    if (!differ) break;
    if (next == width) return false;
    placed[next] = true;
    std::fill(falls.begin(), falls.end(), false);
    std::fill(changes.begin(), changes.end(), false);
    for (std::size_t p = 0; p + 1 < n; ++p) {
      if (untold[p] == 0) continue;
      const std::int8_t* step = &steps[p * width];
      if (step[next] > 0) {
        untold[p] = 0;
        continue;
      }
      for (std::size_t c = 0; c < width; ++c) {
        falls[c] = falls[c] || step[c] < 0;
        changes[c] = changes[c] || step[c] != 0;
      }
    }
  }
  for (std::size_t begin = 0; begin < n;) {
    std::size_t end = begin + 1;
    while (end < n && untold[end - 1] != 0) ++end;
    for (std::size_t t = begin; t < end; ++t) order[t] = end - 1 - (t - begin);
    begin = end;
  }
  return true;
}

// The comparison keys of one column, by row number. A value's left key is
// what it brings as the left side of a comparison: its text rank when it is
// quoted, else its number. Invariant: text ranks order the column's values
// byte-wise (equal bytes, equal rank) and are present when a value is quoted.
struct column_keys {
  bool any_quoted = false;
  bool any_number = false;
  std::vector<std::int32_t> number;  // every value's numeric reading
  std::vector<std::int32_t> rank;    // every value's text rank, or none
  std::vector<std::uint8_t> quoted;  // 1 where the value is quoted

  bool mixed() const { return any_quoted && any_number; }
  std::int32_t left(std::size_t r) const { return quoted[r] ? rank[r] : number[r]; }
};

// Eight bytes of a value from `from` on as a number that orders like the
// bytes, the missing ones of a shorter value counting as zero.
std::uint64_t text_prefix(std::string_view value, std::size_t from) {
  std::uint64_t prefix = 0;
  for (std::size_t k = from; k < from + 8; ++k)
    prefix = prefix << 8 | (k < value.size() ? static_cast<unsigned char>(value[k]) : 0u);
  return prefix;
}

// A value's first sixteen bytes, as two numbers that order like them, its
// length and its row.
struct text_start {
  std::uint64_t first;
  std::uint64_t second;
  std::uint32_t size;
  std::uint32_t row;

  // True when the two values' first sixteen bytes are the same.
  bool same_start(const text_start& other) const {
    return first == other.first && second == other.second;
  }
  // True when both values lie within their first sixteen bytes.
  bool both_short(const text_start& other) const { return size <= 16 && other.size <= 16; }
};

// Gives every value of the column its text rank. Values are sorted by their
// first sixteen bytes, and by all their bytes only where those are equal:
// values that differ there differ, and order as those bytes do; two values
// whose first sixteen bytes hold all of both are ordered by their length
// (the missing bytes count as zero, so the shorter one is a prefix of the
// other, or they are equal). Only longer values of one start are compared
// whole, in the sort and when the ranks are counted. (With the first eight
// bytes alone, values such as 'pkg12345', and equal values, were compared
// whole: 0.2 s of 317,770 rows' ordering, on one thread before the
// simulation's threads start.)
void rank_texts(const row_store& rows, std::size_t column, column_keys& keys) {
  const std::size_t n = rows.size();
  std::vector<text_start> by_text(n);
  for (std::size_t r = 0; r < n; ++r) {
    const std::string_view value = rows[r][column];
    by_text[r] = {text_prefix(value, 0), text_prefix(value, 8),
                  static_cast<std::uint32_t>(std::min<std::size_t>(value.size(), UINT32_MAX)),
                  static_cast<std::uint32_t>(r)};
  }
  std::sort(by_text.begin(), by_text.end(), [&](const text_start& a, const text_start& b) {
    if (a.first != b.first) return a.first < b.first;
    if (a.second != b.second) return a.second < b.second;
    if (a.both_short(b)) return a.size < b.size;
    return rows[a.row][column] < rows[b.row][column];
  });
  auto same_value = [&](const text_start& a, const text_start& b) {
    if (!a.same_start(b)) return false;
    if (a.both_short(b)) return a.size == b.size;
    return rows[a.row][column] == rows[b.row][column];
  };
  keys.rank.resize(n);
  std::int32_t rank = 0;
  for (std::size_t t = 0; t < n; ++t) {
    if (t > 0 && !same_value(by_text[t - 1], by_text[t])) ++rank;
    keys.rank[by_text[t].row] = rank;
  }
}

// The keys of one column; text ranks only where a value is quoted, as only
// quoted values compare as text.
//
// Keys, and how they give reccmp's test. A column's keys are each value's
// numeric reading (0 for a quoted value, which read_number also gives, as a
// quote is no digit, sign or space) and, where the column holds a quoted
// value, each value's text rank among all the column's values, quoted or
// not, as a quoted a compares with b's bytes whatever b is. Ranks keep byte
// order and equality (rank_texts sorts by an eight-byte prefix that orders
// like the bytes, then by all bytes). column_keys::left(r) is what row r
// brings as the left side of reccmp: its rank when quoted, else its number.
// In a column of one kind, a's test against b is left(a) <= left(b), as the
// kind of both sides' keys is the column's one kind: that is sort_chain's
// key. A mixed column is two dimensions of the simulation (exchange_keys_of).
column_keys keys_of(const row_store& rows, std::size_t column) {
  const std::size_t n = rows.size();
  column_keys keys;
  keys.number.resize(n);
  keys.quoted.resize(n);
  for (std::size_t r = 0; r < n; ++r) {
    std::string_view v = rows[r][column];
    keys.quoted[r] = is_quoted(v);
    keys.any_quoted |= keys.quoted[r] != 0;
    keys.any_number |= keys.quoted[r] == 0;
    keys.number[r] = keys.quoted[r] ? 0 : read_number(v);
  }
  if (keys.any_quoted) rank_texts(rows, column, keys);
  return keys;
}

// Numbers rows by their bytes: equal numbers exactly for identical rows.
// Rows are grouped by a hash of their values; rows of one hash are told
// apart by their bytes.
std::vector<std::uint32_t> identities(const row_store& rows) {
  const std::size_t n = rows.size();
  std::vector<std::pair<std::uint64_t, std::uint32_t>> by_hash(n);
  std::hash<std::string_view> hasher;
  for (std::size_t r = 0; r < n; ++r) {
    std::uint64_t h = 0;
    row_view row = rows[r];
    for (std::size_t k = 0; k < row.size(); ++k) h = (h ^ hasher(row[k])) * 0x9e3779b97f4a7c15u + k;
    by_hash[r] = {h, static_cast<std::uint32_t>(r)};
  }
  std::sort(by_hash.begin(), by_hash.end());
  std::vector<std::uint32_t> identity(n);
  std::uint32_t next = 0;
  for (std::size_t t = 0; t < n;) {
    std::size_t end = t;
    while (end < n && by_hash[end].first == by_hash[t].first) ++end;
    for (std::size_t u = t; u < end; ++u) {
      std::uint32_t row = by_hash[u].second;
      identity[row] = next;
      for (std::size_t v = t; v < u; ++v) {
        std::uint32_t earlier = by_hash[v].second;
        if (same_values(rows[row], rows[earlier])) {
          identity[row] = identity[earlier];
          break;
        }
      }
      if (identity[row] == next) ++next;
    }
    t = end;
  }
  return identity;
}

// The second buffer of sort_one_column's sort: `order` itself where a row
// number is a 64-bit word (every 64-bit machine), else `spare`, sized for it
// (a 32-bit build, such as WebAssembly's).
template <typename Word>
Word* second_buffer(std::vector<std::size_t>& order, std::vector<Word>& spare) {
  if constexpr (std::is_same_v<Word, std::size_t>) {
    return order.data();
  } else {
    spare.resize(order.size());
    return spare.data();
  }
}

// sort_chain for one column: the rows by their keys, rows of equal keys in
// descending row order. A radix sort of 64-bit words, the key above the row
// number (sort_by_upper_half), made from the last row to the first: it is
// stable, so rows of equal keys keep that descending order. `order` serves as
// the second buffer.
void sort_one_column(const column_keys& column, std::vector<std::size_t>& order) {
  const std::size_t n = order.size();
  std::vector<std::uint64_t> words(n), spare;
  for (std::size_t t = 0; t < n; ++t) {
    const std::size_t r = n - 1 - t;
    words[t] = key_word(column.left(r), static_cast<std::uint32_t>(r));
  }
  const std::uint64_t* sorted = sort_by_upper_half(words.data(), second_buffer(order, spare), n);
  for (std::size_t t = 0; t < n; ++t) order[t] = static_cast<std::size_t>(sorted[t] & UINT32_MAX);
}

// True when rows a and b are less-or-equal one way or the other: no column
// puts a below b while another puts it above.
bool comparable(const std::vector<column_keys>& columns, std::size_t a, std::size_t b) {
  bool below = false, above = false;
  for (const column_keys& c : columns) {
    below |= c.left(a) < c.left(b);
    above |= c.left(a) > c.left(b);
  }
  return !(below && above);
}

// When every column holds one kind of value and the rows form a chain, sets
// `order` to the exchange ordering's: sorted by the column keys, rows of
// equal keys in the reverse of their row order. Returns false, leaving
// `order` alone, for no chain.
//
// The chain lemma. When no column is mixed, reccmp(a, b) is "left(a) <=
// left(b) in every column", a preorder. Call the rows a chain when every two
// are comparable one way or the other. Then the exchange ordering leaves the
// rows sorted by their keys, and each class of rows with equal keys in the
// reverse of its row order.
// Proof. Take pass i, with the rotation that simulation::carry describes
// (exchange_simulation.cpp). The champions descend, so the members of any
// one class E among them are consecutive ones, c(a) ... c(b). (i) No row of
// E stands strictly between p(k) and p(k+1) for 0 <= k and a - 1 <= k <= b
// (p(m+1) being past the end): it would be less-or-equal to c(k), which is
// in E or above it, and would have displaced c(k) first. So a displaced
// champion never passes a row of its own class, and the rows c(a) ... c(b)
// of E, which the pass moves to p(a+1) ... p(b+1), keep their places among
// the rest of E. (ii) The last champion c(m) belongs to the least class
// among positions i onward: a row that displaced no champion was found,
// being comparable, above the champion it met, and the champions descend to
// c(m). No row of its class stands after p(m), by (i), so it is the last of
// its class. So each pass takes the last remaining row of the least
// remaining class to i and keeps the order within every class among the
// rest. By induction on i the classes come out in ascending key order, each
// in the reverse of its row order: sort_into_chain's order, ties by
// descending row number. Pinned by
// PropertyTest.TotallyPreorderedRowsSortWithTiesReversed, by "07\n7" ->
// "7\n07" in OrderRows.FollowsTheExchangeOrdering, and by every chain among
// ExchangeOrder.AgreesWithTheLiteralModelOnEverySmallTable's tables.
//
// Before the sort, the rows are tested in row order, each with the next:
// two incomparable neighbours prove there is no chain, as in a chain every
// two rows are comparable. That pre-check only ever gives up early, never
// accepts, so it is a sound exit; it costs one pass over the keys and saves
// the sort on tables that are plainly no chain (random rows of several
// columns). One column needs no check at all: a single key is a total
// preorder.
bool sort_chain(const std::vector<column_keys>& columns, std::vector<std::size_t>& order) {
  if (columns.size() == 1) {
    sort_one_column(columns[0], order);
    return true;
  }
  for (std::size_t r = 1; r < order.size(); ++r)
    if (!comparable(columns, r - 1, r)) return false;
  std::vector<std::size_t> sorted(order.size());
  std::iota(sorted.begin(), sorted.end(), std::size_t{0});
  if (!sort_into_chain(sorted, columns.size(),
                       [&](std::size_t r, std::size_t c) { return columns[c].left(r); }))
    return false;
  order = std::move(sorted);
  return true;
}

// The keys that simulate_exchanges needs. A column holding one kind of value
// is one dimension (its left keys); a mixed column is two, one per kind, where
// a value of the other kind holds the least key and so never fails.
//
// How the keys give reccmp's test, value(a, k) <= bound(b, k) in every
// dimension k. A column of one kind: value = bound = left, as keys_of
// explains. A mixed column: the kind of the test depends on a, so it is two
// dimensions. Text: value = rank when quoted, else the least key; bound =
// rank. Number: value = number when unquoted, else the least key; bound =
// number. A quoted a then tests rank(a) <= rank(b) and passes the number
// dimension; an unquoted a tests number(a) <= number(b) and passes the text
// one: reccmp exactly. Every row's value is at most its bound, as every row
// is less-or-equal to itself. Pinned by
// ExchangeOrder.AgreesWithTheLiteralModelOnEverySmallTable (quoted and
// unquoted values, 7 and 07, in one-kind and mixed columns) and
// PropertyTest.ExchangeOrderMatchesLiteralExchanges, whose shapes hold
// one-kind, mixed and wide-ranging columns.
exchange_keys exchange_keys_of(const row_store& rows, const std::vector<column_keys>& columns) {
  const std::size_t n = rows.size();
  exchange_keys keys;
  for (const column_keys& c : columns) keys.dims += c.mixed() ? 2 : 1;
  keys.value.resize(keys.dims * n);
  keys.bound.resize(keys.dims * n);
  constexpr std::int32_t kLeast = std::numeric_limits<std::int32_t>::min();
  for (std::size_t r = 0; r < n; ++r) {
    std::size_t k = r * keys.dims;
    for (const column_keys& c : columns) {
      if (!c.mixed()) {
        keys.value[k] = keys.bound[k] = c.left(r);
        ++k;
        continue;
      }
      keys.value[k] = c.quoted[r] ? c.rank[r] : kLeast;
      keys.bound[k++] = c.rank[r];
      keys.value[k] = c.quoted[r] ? kLeast : c.number[r];
      keys.bound[k++] = c.number[r];
    }
  }
  keys.identity = identities(rows);
  return keys;
}

// True when `order` holds every row number below its size exactly once.
[[maybe_unused]] bool holds_every_row_once(const std::vector<std::size_t>& order) {
  std::vector<bool> seen(order.size());
  for (std::size_t r : order) {
    if (r >= order.size() || seen[r]) return false;
    seen[r] = true;
  }
  return true;
}

}  // namespace

// The exchange ordering's test. The kind of each column's comparison is
// chosen by a's value, so rows that are less-or-equal both ways (7 and 07,
// abc and 0) are exchanged too and rows that are incomparable both ways
// stay. The literal model in tests/model orders by this very test, n^2 / 2
// of them, each reading and converting values: it is the definition, and
// the fast ways are tested against it; the program orders no table so.
// Whoever changes this test changes column_keys::left and exchange_keys_of
// with it, and the literal model's reccmp. Pinned by
// Reccmp.ComparesEveryColumnByTheFirstRowsKind,
// OrderRows.FollowsTheExchangeOrdering and, for every table of up to five
// rows over tiny alphabets,
// ExchangeOrder.AgreesWithTheLiteralModelOnEverySmallTable.
bool reccmp(const row_view& a, const row_view& b) {
  for (std::size_t i = 0; i < a.size(); ++i) {
    std::string_view x = a[i];
    std::string_view y = b.value_or_empty(i);
    if (is_quoted(x)) {
      if (x > y) return false;
    } else if (read_number(x) > read_number(y)) {
      return false;
    }
  }
  return true;
}

// Four ways to the same order, and the choice between them. Literal
// comparison (reccmp above) is only the definition. Rows whose keys never
// decrease lexicographically, the columns taken in some order, with no mixed
// column, stand as the ordering leaves them but for runs of equal keys,
// which it reverses
// (order_as_they_stand): one pass over the values, tried first. The chain sort
// (sort_chain): when no column holds both quoted and unquoted values and the
// rows form a chain, the order is a sort by the column keys with equal rows
// in reverse row order, O(n log n); any one-column table without mixed kinds
// is a chain. The simulation (simulate_exchanges): the exchanges run on
// integer keys held by position, with the champion carried forward, O(n^2)
// tests in the worst case, a chunk of positions at a time; where the rows
// left after its first few passes form a chain, it finishes with their chain
// sort (simulation::sort_chain_from). Fewer than two rows keep their order;
// rows in order are written as order_as_they_stand says; of the rest, a mixed
// column, or rows that are no chain, go to the simulation, and every other
// table is chain sorted. Rows of unequal width never reach the ordering: a
// derived table's rows all have the head's width, which is asserted here.
//
// The rows' starting order. The result depends on the order in which a rule
// appended the rows, so the enumeration must append them in the order a
// visit of every combination would: the column indexes (column_index.h) keep
// each group of rows in ascending row order, and enumeration.cpp's
// row_cursor visits every kind of row set ascending. Pinned by
// ColumnIndex.KeepsEveryGroupAscendingAcrossGrowth and by
// PropertyTest.EvaluatorMatchesLiteralModel, whose model visits every
// combination.
//
// Row numbers in 32 bits. The keys, the text ranks, the identities and the
// simulation hold row numbers in 32 bits, and the simulation's coarse keys
// number each row's key and bound apart, twice as many; more rows than 2^31
// - 1 are refused here with std::bad_alloc, in one place for all of them.
std::vector<std::size_t> exchange_order(const row_store& rows, const search_kernel& kernel,
                                        unsigned threads, ordering_stats* stats) {
  if (stats != nullptr) *stats = ordering_stats();
  const std::size_t n = rows.size();
  std::vector<std::size_t> order(n);
  std::iota(order.begin(), order.end(), std::size_t{0});
  if (n < 2) return order;
  if (n > std::numeric_limits<std::int32_t>::max()) throw std::bad_alloc();
  const std::size_t width = rows[0].size();
  for (std::size_t r = 1; r < n; ++r) assert(rows[r].size() == width);
  if (order_as_they_stand(rows, order)) {
    if (stats != nullptr) {
      stats->method = ordering_method::in_order;
      // No two rows of unequal keys are exchanged, and the rows of equal keys
      // stand together, each run a chain of one class in the order a chain
      // sort gives it: the chain's count of exchanges holds, its classes in
      // ascending order, with no lower item after any.
      stats->exchanges = chain_exchanges(
          order, std::size_t{0},
          [&](std::size_t a, std::size_t b) {
            return reccmp(rows[a], rows[b]) && reccmp(rows[b], rows[a]);
          },
          [&](std::size_t a, std::size_t b) { return same_values(rows[a], rows[b]); });
    }
    return order;
  }
  std::vector<column_keys> columns;
  bool any_mixed = false;
  for (std::size_t c = 0; c < width; ++c) {
    columns.push_back(keys_of(rows, c));
    any_mixed |= columns.back().mixed();
  }
  if (any_mixed || !sort_chain(columns, order)) {
    exchange_keys keys = exchange_keys_of(rows, columns);
    columns = std::vector<column_keys>();
    // Given back before the simulation, which makes an order of its own: its
    // eight bytes a row stood beside the simulation's arrays while they were
    // built from the keys, at the peak of the 10^6-row self-join.
    order = std::vector<std::size_t>();
    order = simulate_exchanges(std::move(keys), kernel, threads, stats);
  } else if (stats != nullptr) {
    stats->method = ordering_method::chain_sort;
    stats->exchanges = chain_exchanges(
        order, std::size_t{0},
        [&](std::size_t a, std::size_t b) {
          for (const column_keys& c : columns)
            if (c.left(a) != c.left(b)) return false;
          return true;
        },
        [&](std::size_t a, std::size_t b) { return same_values(rows[a], rows[b]); });
  }
  assert(holds_every_row_once(order));
  return order;
}

unsigned ordering_threads(std::size_t rows, unsigned threads) {
  // Rows per thread below which starting one more does not pay.
  constexpr std::size_t kRowsPerThread = 2048;
  return static_cast<unsigned>(std::clamp<std::size_t>(rows / kRowsPerThread, 1, threads));
}

}  // namespace relcalc
