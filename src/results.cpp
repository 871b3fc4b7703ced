#include "results.h"

#include <algorithm>
#include <cstdint>
#include <limits>
#include <numeric>
#include <string_view>
#include <utility>

namespace relcalc {

namespace {

bool is_quoted(std::string_view value) { return !value.empty() && value[0] == '\''; }

// The comparison keys of one column, by row number. A value's left key is
// what it brings as the left side of a comparison: its text rank when it is
// quoted, else its number. Invariant: text ranks order the column's values
// byte-wise (equal bytes, equal rank) and exist when any value is quoted.
struct column_keys {
  bool any_quoted = false;
  bool any_number = false;
  std::vector<std::int32_t> number;  // every value's numeric reading
  std::vector<std::int32_t> rank;    // every value's text rank, when any_quoted
  std::vector<std::uint8_t> quoted;  // 1 where the value is quoted

  bool mixed() const { return any_quoted && any_number; }
  std::int32_t left(std::size_t r) const { return quoted[r] ? rank[r] : number[r]; }
};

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
  if (!keys.any_quoted) return keys;
  std::vector<std::uint32_t> by_text(n);
  std::iota(by_text.begin(), by_text.end(), 0u);
  std::sort(by_text.begin(), by_text.end(), [&](std::uint32_t a, std::uint32_t b) {
    return rows[a][column] < rows[b][column];
  });
  keys.rank.resize(n);
  std::int32_t rank = 0;
  for (std::size_t t = 0; t < n; ++t) {
    if (t > 0 && rows[by_text[t - 1]][column] != rows[by_text[t]][column]) ++rank;
    keys.rank[by_text[t]] = rank;
  }
  return keys;
}

bool same_bytes(const row_view& a, const row_view& b) {
  for (std::size_t k = 0; k < a.size(); ++k)
    if (a[k] != b[k]) return false;
  return true;
}

// The exchange ordering step by step, for row stores whose rows differ in
// length (never a derived table's).
std::vector<std::size_t> literal_exchange_order(const row_store& rows) {
  std::vector<std::size_t> order(rows.size());
  std::iota(order.begin(), order.end(), std::size_t{0});
  for (std::size_t i = 0; i < order.size(); ++i)
    for (std::size_t j = i + 1; j < order.size(); ++j)
      if (reccmp(rows[order[j]], rows[order[i]])) std::swap(order[i], order[j]);
  return order;
}

// sort_chain for one column: a sort of 64-bit words, the key above the
// complement of the row number, so that equal keys put later rows first.
void sort_one_column(const column_keys& column, std::vector<std::size_t>& order) {
  std::vector<std::uint64_t> words(order.size());
  for (std::size_t r = 0; r < words.size(); ++r) {
    std::uint32_t key = static_cast<std::uint32_t>(column.left(r)) ^ 0x80000000u;
    words[r] = std::uint64_t{key} << 32 | (UINT32_MAX - static_cast<std::uint32_t>(r));
  }
  std::sort(words.begin(), words.end());
  for (std::size_t t = 0; t < words.size(); ++t)
    order[t] = UINT32_MAX - static_cast<std::uint32_t>(words[t]);
}

// When every column holds one kind of value, each column orders the rows by
// one key, and the rows are totally preordered exactly when they form a chain:
// sorted by their keys, no column ever decreases. The exchange ordering then
// leaves them sorted, and rows that are less-or-equal both ways (equal keys)
// end in the reverse of their original order: within a class of equal rows the
// unsorted rest keeps their original order, and each pass takes out the last
// of the least class. Returns false, leaving `order` alone, for no chain.
bool sort_chain(const std::vector<column_keys>& columns, std::vector<std::size_t>& order) {
  if (columns.size() == 1 && order.size() <= UINT32_MAX) {
    sort_one_column(columns[0], order);
    return true;
  }
  auto key_less = [&](std::size_t a, std::size_t b) {
    for (const column_keys& c : columns)
      if (c.left(a) != c.left(b)) return c.left(a) < c.left(b);
    return false;
  };
  std::vector<std::size_t> sorted(order.size());
  std::iota(sorted.begin(), sorted.end(), std::size_t{0});
  std::sort(sorted.begin(), sorted.end(), [&](std::size_t a, std::size_t b) {
    if (key_less(a, b)) return true;
    if (key_less(b, a)) return false;
    return a > b;
  });
  for (std::size_t t = 1; t < sorted.size(); ++t)
    for (const column_keys& c : columns)
      if (c.left(sorted[t - 1]) > c.left(sorted[t])) return false;
  order = std::move(sorted);
  return true;
}

// The exchange ordering simulated on comparison keys held by position, with
// blocks of positions skipped when their key minima show that no row in them
// can be less than or equal to the current one.
class exchange_simulation {
 public:
  exchange_simulation(const row_store& rows, std::vector<column_keys> columns)
      : rows_(rows), columns_(std::move(columns)), n_(rows.size()) {
    blocks_ = (n_ + kBlock - 1) / kBlock;
    for (const column_keys& c : columns_) {
      column_state s;
      s.keys = &c;
      s.left.resize(n_);
      for (std::size_t r = 0; r < n_; ++r) s.left[r] = c.left(r);
      if (c.mixed()) s.quoted.assign(c.quoted.begin(), c.quoted.end());
      for (std::int32_t& q : s.quoted) q = -q;
      s.min_quoted.assign(blocks_, kNever);
      s.min_number.assign(blocks_, kNever);
      state_.push_back(std::move(s));
    }
    loose_.assign(blocks_, 0);
    for (std::size_t b = 0; b < blocks_; ++b) tighten(b);
  }

  std::vector<std::size_t> run() {
    std::vector<std::size_t> order(n_);
    std::iota(order.begin(), order.end(), std::size_t{0});
    for (std::size_t i = 0; i + 1 < n_; ++i) {
      std::size_t champion = order[i];
      set_thresholds(champion);
      std::size_t j = i + 1;
      while (j < n_) {
        std::size_t b = j / kBlock;
        std::size_t end = std::min(n_, (b + 1) * kBlock);
        if (j == b * kBlock && cannot_hold(b)) {
          j = end;
          continue;
        }
        bool swapped = false;
        for (j = first_le(j, end); j < end; j = first_le(j + 1, end)) {
          if (same_bytes(rows_[order[j]], rows_[champion])) continue;
          std::swap(order[j], champion);
          place(j, order[j]);
          set_thresholds(champion);
          swapped = true;
        }
        if (swapped) loose_[b] = 1;
        if (loose_[b]) tighten(b);
      }
      order[i] = champion;
      place(i, champion);
    }
    return order;
  }

 private:
  static constexpr std::size_t kBlock = 64;
  static constexpr std::int64_t kNever = std::numeric_limits<std::int64_t>::max();

  // One column's keys by position, with per-block minima of the left keys of
  // quoted and of unquoted values. Invariant: each minimum is at most the
  // least such key in its block.
  struct column_state {
    const column_keys* keys;
    std::vector<std::int32_t> left;
    std::vector<std::int32_t> quoted;  // by position, -1 where quoted; only for mixed columns
    std::vector<std::int64_t> min_quoted;
    std::vector<std::int64_t> min_number;
    std::int32_t bound_quoted = 0;  // the current row's text rank
    std::int32_t bound_number = 0;  // the current row's number
  };

  void set_thresholds(std::size_t row) {
    for (column_state& s : state_) {
      if (s.keys->any_quoted) s.bound_quoted = s.keys->rank[row];
      s.bound_number = s.keys->number[row];
    }
  }

  // Puts `row`'s keys at position p, lowering its block's minima if needed.
  void place(std::size_t p, std::size_t row) {
    std::size_t b = p / kBlock;
    for (column_state& s : state_) {
      s.left[p] = s.keys->left(row);
      bool q = s.keys->quoted[row] != 0;
      if (!s.quoted.empty()) s.quoted[p] = q ? -1 : 0;
      std::int64_t& m = q ? s.min_quoted[b] : s.min_number[b];
      m = std::min<std::int64_t>(m, s.left[p]);
    }
  }

  void tighten(std::size_t b) {
    std::size_t begin = b * kBlock, end = std::min(n_, begin + kBlock);
    for (column_state& s : state_) {
      std::int64_t mq = kNever, mn = kNever;
      for (std::size_t p = begin; p < end; ++p) {
        bool q = s.quoted.empty() ? s.keys->any_quoted : s.quoted[p] != 0;
        (q ? mq : mn) = std::min<std::int64_t>(q ? mq : mn, s.left[p]);
      }
      s.min_quoted[b] = mq;
      s.min_number[b] = mn;
    }
    loose_[b] = 0;
  }

  // True when no position of block b can hold a row less than or equal to
  // the current one.
  bool cannot_hold(std::size_t b) const {
    for (const column_state& s : state_)
      if (s.min_quoted[b] > s.bound_quoted && s.min_number[b] > s.bound_number) return true;
    return false;
  }

  // The first position in [from, end) whose row is less than or equal to the
  // current one in every column, or end; end - from is at most one block. The
  // block is tested as a whole first, in lanes of equal width.
  std::size_t first_le(std::size_t from, std::size_t end) const {
    std::int32_t pass[kBlock];
    const std::size_t len = end - from;
    for (std::size_t t = 0; t < len; ++t) pass[t] = -1;
    for (const column_state& s : state_) {
      const std::int32_t* left = s.left.data() + from;
      if (s.quoted.empty()) {
        const std::int32_t bound = s.keys->any_quoted ? s.bound_quoted : s.bound_number;
        for (std::size_t t = 0; t < len; ++t) pass[t] &= -static_cast<std::int32_t>(left[t] <= bound);
      } else {
        const std::int32_t* quoted = s.quoted.data() + from;
        const std::int32_t bq = s.bound_quoted, bn = s.bound_number;
        for (std::size_t t = 0; t < len; ++t) {
          std::int32_t bound = (quoted[t] & bq) | (~quoted[t] & bn);
          pass[t] &= -static_cast<std::int32_t>(left[t] <= bound);
        }
      }
    }
    std::int32_t any = 0;
    for (std::size_t t = 0; t < len; ++t) any |= pass[t];
    if (any == 0) return end;
    for (std::size_t t = 0; t < len; ++t)
      if (pass[t] != 0) return from + t;
    return end;
  }

  const row_store& rows_;
  std::vector<column_keys> columns_;
  std::size_t n_;
  std::size_t blocks_ = 0;
  std::vector<column_state> state_;
  std::vector<std::uint8_t> loose_;  // 1 where a block's minima may be too low
};

}  // namespace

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

std::vector<std::size_t> exchange_order(const row_store& rows) {
  const std::size_t n = rows.size();
  std::vector<std::size_t> order(n);
  std::iota(order.begin(), order.end(), std::size_t{0});
  if (n < 2) return order;
  const std::size_t width = rows[0].size();
  for (std::size_t r = 1; r < n; ++r)
    if (rows[r].size() != width) return literal_exchange_order(rows);
  std::vector<column_keys> columns;
  bool any_mixed = false;
  for (std::size_t c = 0; c < width; ++c) {
    columns.push_back(keys_of(rows, c));
    any_mixed |= columns.back().mixed();
  }
  if (!any_mixed && sort_chain(columns, order)) return order;
  return exchange_simulation(rows, std::move(columns)).run();
}

void order_rows(table& t) { t.rows.permute(exchange_order(t.rows)); }

void write_results(table_store& store, output_buffer& out) {
  for (table& t : store) {
    if (t.is_base) continue;
    order_rows(t);
    write_table(t, out);
  }
}

}  // namespace relcalc
