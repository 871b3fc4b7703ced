// What the server answers about one open document: its diagnostics, hover,
// definitions, references, outline, completion, rename, semantic tokens and
// code lenses, as the protocol's JSON values, from the document's model and
// the results of its last run. This file's external interface is
// feature_context, token_types, rename_refused and the functions below.
#ifndef RELCALC_LANGUAGE_FEATURES_H_
#define RELCALC_LANGUAGE_FEATURES_H_

#include <cstddef>
#include <nlohmann/json.hpp>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>

#include "document_model.h"
#include "run_results.h"
#include "text_document.h"

namespace relcalc {

// One document as the features read it. Invariant: `model` is the analysis
// of `text`; `run`, when not null, ran this version of it.
struct feature_context {
  const text_document& text;
  const document_model& model;
  const run_results* run;
  position_encoding encoding;
  std::string uri;
};

// The semantic token types, in the order of their numbers.
std::span<const std::string_view> token_types();

// A rename that cannot be made, and why.
struct rename_refused : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// The range of bytes [start, end) of line `line`, in the client's encoding.
nlohmann::json range_of(const feature_context& c, std::size_t line, std::size_t start,
                        std::size_t end);
// The diagnostics to publish: the findings of relcalc --check, then, after
// a run of this version, those of its evaluation.
nlohmann::json diagnostics_of(const feature_context& c);
// The hover at `at`, or null.
nlohmann::json hover(const feature_context& c, text_position at);
// The place that defines the name at `at`, or null.
nlohmann::json definition(const feature_context& c, text_position at);
// Every place of the name at `at`.
nlohmann::json references(const feature_context& c, text_position at);
// The rules and tables as an outline.
nlohmann::json document_symbols(const feature_context& c);
// The completion items at `at`.
nlohmann::json completion(const feature_context& c, text_position at);
// The range and text of the name at `at` that can be renamed, or null.
nlohmann::json prepare_rename(const feature_context& c, text_position at);
// The edit that renames the name at `at` to `new_name`; throws
// rename_refused where none can be made.
nlohmann::json rename(const feature_context& c, text_position at, std::string_view new_name);
// Every token's type, as the protocol's relative encoding.
nlohmann::json semantic_tokens(const feature_context& c);
// Above each rule of the last run, the rows it appended and its time.
nlohmann::json code_lenses(const feature_context& c);

}  // namespace relcalc

#endif  // RELCALC_LANGUAGE_FEATURES_H_
