// Fuzz target: runs the evaluator and the literal model on the same small
// input and stops with the first differing byte when their outputs differ.
// The literal model is slow by design, so inputs are kept small and inputs
// whose rules multiply into much work are skipped.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "literal_model.h"
#include "run.h"
#include "work_bound.h"

namespace {

constexpr std::size_t kMaxInput = 4096;
constexpr double kMaxWork = 2e6;

// The position of the first byte at which `a` and `b` differ.
std::size_t first_difference(const std::string& a, const std::string& b) {
  std::size_t i = 0;
  while (i < a.size() && i < b.size() && a[i] == b[i]) ++i;
  return i;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size > kMaxInput) return 0;
  std::string_view input(reinterpret_cast<const char*>(data), size);
  if (relcalc_fuzz::work_bound(input) > kMaxWork) return 0;
  std::string fast = relcalc::run_on_text(input);
  std::string literal = literal_model::run(input);
  if (fast == literal) return 0;
  std::size_t at = first_difference(fast, literal);
  std::fprintf(stderr,
               "outputs differ at byte %zu (evaluator %zu bytes, model %zu bytes)\n"
               "evaluator from there: %.80s\nmodel from there:     %.80s\n",
               at, fast.size(), literal.size(), fast.c_str() + at, literal.c_str() + at);
  std::abort();
}
