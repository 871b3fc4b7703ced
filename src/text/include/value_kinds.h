// The kinds of value that a column of rows can hold, as the comparisons and
// matches of the rule language tell them apart. This file's external
// interface is value_kinds and kind_of.
#ifndef RELCALC_VALUE_KINDS_H_
#define RELCALC_VALUE_KINDS_H_

#include <string_view>

namespace relcalc {

// The kinds of non-empty value that a column of rows holds: quoted text, a
// whole number written as digits with an optional sign, or other bare text.
// Invariant: quoted_text implies quoted.
struct value_kinds {
  bool quoted = false;
  bool number = false;
  bool bare = false;
  bool quoted_text = false;  // a quoted value other than the empty text ''

  // True when the column holds any non-empty value.
  bool any() const { return quoted || number || bare; }
  // True when every kind in `other` is in this set too.
  bool covers(const value_kinds& other) const {
    return (quoted || !other.quoted) && (number || !other.number) && (bare || !other.bare);
  }
  // True when this set and `other` have a kind in common.
  bool shares(const value_kinds& other) const {
    return (quoted && other.quoted) || (number && other.number) || (bare && other.bare);
  }
  // Adds the kinds of `other`.
  void add(const value_kinds& other) {
    quoted |= other.quoted;
    number |= other.number;
    bare |= other.bare;
    quoted_text |= other.quoted_text;
  }
};

// The kind of one value or constant; no kind for an empty one.
value_kinds kind_of(std::string_view value);

}  // namespace relcalc

#endif  // RELCALC_VALUE_KINDS_H_
