// Naming kinds of value in findings. This file's external interface is
// kind_name and kinds_text (kind_words.h).
#include "kind_words.h"

#include <utility>

namespace relcalc {

std::string kind_name(const value_kinds& k) {
  return k.quoted ? "quoted text" : k.number ? "a number" : "bare text";
}

std::string kinds_text(const value_kinds& k) {
  std::string text;
  for (auto [has, name] : {std::pair{k.quoted, "quoted text"}, std::pair{k.number, "numbers"},
                           std::pair{k.bare, "bare text"}})
    if (has) text += (text.empty() ? "" : " and ") + std::string(name);
  return text;
}

}  // namespace relcalc
