// Sorting rows that may form a chain, deciding on the way that they do, and
// counting the exchanges that the exchange ordering makes on a chain. This
// file's external interface is sort_into_chain and chain_exchanges.
#ifndef RELCALC_CHAIN_SORT_H_
#define RELCALC_CHAIN_SORT_H_

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace relcalc {

// Sorts `items` by their keys in dimensions 0 .. dims - 1, compared in turn
// (lexicographically), items of equal keys in descending order, and returns
// true when the sorted items form a chain: no dimension's key decreases from
// one item to the next. Returns false, with `items` in some order, otherwise.
// key(item, k) is item's key in dimension k.
//
// Why this decides a chain (every two items less-or-equal one way or the
// other, "less-or-equal" meaning at most in every dimension). When no
// dimension decreases from one sorted item to the next, any earlier sorted
// item is less-or-equal to any later one: a chain. Conversely, in a chain an
// item a that sorts before an item b with other keys cannot be above it in
// every dimension (their first differing dimension has a below b), so a is
// below or equal in every dimension, and no dimension decreases. Callers
// (sort_chain in ordering.cpp, simulation::sort_chain_from in
// exchange_simulation.cpp) rely on both directions: a false answer proves
// that there is no chain.
template <typename Item, typename Key>
bool sort_into_chain(std::vector<Item>& items, std::size_t dims, Key key) {
  std::sort(items.begin(), items.end(), [&](Item a, Item b) {
    for (std::size_t k = 0; k < dims; ++k)
      if (key(a, k) != key(b, k)) return key(a, k) < key(b, k);
    return a > b;
  });
  for (std::size_t t = 1; t < items.size(); ++t)
    for (std::size_t k = 0; k < dims; ++k)
      if (key(items[t - 1], k) > key(items[t], k)) return false;
  return true;
}

// The exchanges that the exchange ordering makes on a sequence of items that
// form a chain, leaving out those of two identical items, which change
// nothing. The items are the numbers first .. first + n - 1, in sequence
// order; `sorted` holds them sorted by their keys, as sort_into_chain leaves
// them. same_keys(a, b) tells whether two neighbours in `sorted` have equal
// keys, same_row(a, b) whether two items of equal keys are identical.
// O(n log n).
//
// Why this is the count. Call a class the items of one key, t(1) ... t(k) in
// sequence order, and its lower items those of lesser keys. By the chain
// lemma (sort_chain in ordering.cpp) each pass takes the last item of the
// least class left and keeps the order within every class, so t(1) ... t(k)
// stay themselves for the whole ordering. In a pass the champion descends:
// it enters a class at t(1) when t(1) stands before every lower item (and
// never otherwise, as the first lower item would then hold it below the
// class), runs through the class's items up to the last one before its first
// lower item, each displacing the one before it unless the two are
// identical, and leaves for the next class at that class's first lower item.
// So the exchanges are:
// - one per class the champion leaves: a class is left in the passes before
//   it is the least in which its t(1) stands before every lower item;
// - one per pair t(m), t(m+1) of other bytes in each pass in which t(m+1)
//   stands before every lower item: in the k - m passes of its own class
//   (the least then, losing its last item each pass) and in such passes
//   before them.
// The passes before a class is the least in which an item y stands before
// every lower item number the lower items that stand after y at the start:
// there is one pass per lower item; a pass in which y stands before every
// lower item takes one of them (y itself moves at most to where the first
// lower one stood, and the lower champions move on after it); a pass in
// which a lower item stands before y either takes its last champion from
// before y, and no champion passes y, or takes it from after y, and exactly
// one champion, the one that stood before y nearest to it, passes y: the
// lower items after y stay as many. Summed, with a Fenwick tree over the
// classes counting the lower items after each item, from the last item to
// the first. Pinned by ExchangeOrder.AgreesWithTheLiteralModelOnEverySmallTable
// and PropertyTest.ExchangeOrderMatchesLiteralExchanges, which compare the
// count with that of the literal exchanges.
template <typename Item, typename SameKeys, typename SameRow>
std::uint64_t chain_exchanges(const std::vector<Item>& sorted, Item first, SameKeys same_keys,
                              SameRow same_row) {
  const std::size_t n = sorted.size();
  constexpr std::uint32_t kNone = UINT32_MAX;  // item numbers fit 32 bits, as in ordering.cpp
  std::vector<std::uint32_t> rank(n);          // by item - first: its class, 0 the least
  std::uint32_t classes = 0;
  for (std::size_t t = 0; t < n; ++t) {
    if (t > 0 && !same_keys(sorted[t - 1], sorted[t])) ++classes;
    rank[static_cast<std::size_t>(sorted[t] - first)] = classes;
  }
  if (n > 0) ++classes;
  // starts[i]: 1 where item i is its class's first, 2 where it follows one
  // of other bytes, 0 where it follows an identical one.
  std::vector<std::uint8_t> starts(n);
  // Per class: its last item so far, then its items from the current one on.
  std::vector<std::uint32_t> per_class(classes, kNone);
  for (std::size_t i = 0; i < n; ++i) {
    std::uint32_t& p = per_class[rank[i]];
    const Item item = static_cast<Item>(first + i);
    starts[i] = p == kNone ? 1 : same_row(static_cast<Item>(first + p), item) ? 0 : 2;
    p = static_cast<std::uint32_t>(i);
  }
  std::fill(per_class.begin(), per_class.end(), 0);
  std::vector<std::uint32_t> after(classes + 1);  // Fenwick tree: items after, by class
  std::uint64_t exchanges = 0;
  for (std::size_t i = n; i-- > 0;) {
    const std::uint32_t c = rank[i];
    const std::uint32_t from_here = ++per_class[c];
    std::uint64_t lower_after = 0;
    for (std::uint32_t at = c; at > 0; at &= at - 1) lower_after += after[at];
    if (starts[i] == 1) exchanges += lower_after;
    if (starts[i] == 2) exchanges += lower_after + from_here;
    for (std::uint32_t at = c + 1; at <= classes; at += at & (~at + 1)) ++after[at];
  }
  return exchanges;
}

}  // namespace relcalc

#endif  // RELCALC_CHAIN_SORT_H_
