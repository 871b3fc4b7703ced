// Sorting rows that may form a chain, and deciding on the way that they do.
// This file's external interface is sort_into_chain.
#ifndef RELCALC_CHAIN_SORT_H_
#define RELCALC_CHAIN_SORT_H_

#include <algorithm>
#include <cstddef>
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

}  // namespace relcalc

#endif  // RELCALC_CHAIN_SORT_H_
