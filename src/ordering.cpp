#include "ordering.h"

#include <algorithm>
#include <cassert>
#include <cstdint>
#include <limits>
#include <new>
#include <numeric>
#include <string_view>
#include <utility>

#include "exchange_simulation.h"
#include "values.h"

namespace relcalc {

namespace {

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

// The first eight bytes of a value as a number that orders like the bytes,
// the missing ones of a shorter value counting as zero.
std::uint64_t text_prefix(std::string_view value) {
  std::uint64_t prefix = 0;
  for (std::size_t k = 0; k < 8; ++k)
    prefix = prefix << 8 | (k < value.size() ? static_cast<unsigned char>(value[k]) : 0u);
  return prefix;
}

// Gives every value of the column its text rank. Values are sorted by their
// first eight bytes, and by all their bytes only where those are equal.
void rank_texts(const row_store& rows, std::size_t column, column_keys& keys) {
  const std::size_t n = rows.size();
  std::vector<std::pair<std::uint64_t, std::uint32_t>> by_text(n);
  for (std::size_t r = 0; r < n; ++r)
    by_text[r] = {text_prefix(rows[r][column]), static_cast<std::uint32_t>(r)};
  std::sort(by_text.begin(), by_text.end(), [&](const auto& a, const auto& b) {
    if (a.first != b.first) return a.first < b.first;
    return rows[a.second][column] < rows[b.second][column];
  });
  keys.rank.resize(n);
  std::int32_t rank = 0;
  for (std::size_t t = 0; t < n; ++t) {
    if (t > 0 && rows[by_text[t - 1].second][column] != rows[by_text[t].second][column]) ++rank;
    keys.rank[by_text[t].second] = rank;
  }
}

// The keys of one column; text ranks only where a value is quoted, as only
// quoted values compare as text.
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

bool same_bytes(const row_view& a, const row_view& b) {
  if (a.size() != b.size()) return false;
  for (std::size_t k = 0; k < a.size(); ++k)
    if (a[k] != b[k]) return false;
  return true;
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
        if (same_bytes(rows[row], rows[earlier])) {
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

// When every column holds one kind of value, each column orders the rows by
// one key, and the rows are totally preordered exactly when they form a chain:
// sorted by their keys, no column ever decreases. The exchange ordering then
// leaves them sorted, and rows that are less-or-equal both ways (equal keys)
// end in the reverse of their original order: within a class of equal rows the
// unsorted rest keeps their original order, and each pass takes out the last
// of the least class. Returns false, leaving `order` alone, for no chain.
bool sort_chain(const std::vector<column_keys>& columns, std::vector<std::size_t>& order) {
  if (columns.size() == 1) {
    sort_one_column(columns[0], order);
    return true;
  }
  for (std::size_t r = 1; r < order.size(); ++r)
    if (!comparable(columns, r - 1, r)) return false;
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

// The keys that simulate_exchanges needs. A column holding one kind of value
// is one dimension (its left keys); a mixed column is two, one per kind, where
// a value of the other kind holds the least key and so never fails.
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

std::vector<std::size_t> exchange_order(const row_store& rows, const search_kernel& kernel) {
  const std::size_t n = rows.size();
  std::vector<std::size_t> order(n);
  std::iota(order.begin(), order.end(), std::size_t{0});
  if (n < 2) return order;
  // Row numbers are held in 32 bits in the keys, the text ranks, the
  // identities and the simulation.
  if (n > std::numeric_limits<std::uint32_t>::max()) throw std::bad_alloc();
  const std::size_t width = rows[0].size();
  for (std::size_t r = 1; r < n; ++r) assert(rows[r].size() == width);
  std::vector<column_keys> columns;
  bool any_mixed = false;
  for (std::size_t c = 0; c < width; ++c) {
    columns.push_back(keys_of(rows, c));
    any_mixed |= columns.back().mixed();
  }
  if (!any_mixed && sort_chain(columns, order)) return order;
  return simulate_exchanges(exchange_keys_of(rows, columns), kernel);
}

void order_rows(table& t) { t.rows.permute(exchange_order(t.rows)); }

}  // namespace relcalc
