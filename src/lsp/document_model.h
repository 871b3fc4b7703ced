// What the server knows of one document's text: the findings of relcalc
// --check, its table blocks, its rules, and every name and condition with
// its place, which hover, navigation, completion, rename and highlighting
// read. This file's external interface is name_role, name_place,
// condition_place, table_block, rule_place and document_model.
#ifndef RELCALC_DOCUMENT_MODEL_H_
#define RELCALC_DOCUMENT_MODEL_H_

#include <cstddef>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "diagnostics.h"
#include "text_document.h"

namespace relcalc {

// What a name written in the document is.
enum class name_role {
  header,              // the table name of a block's header
  header_column,       // a column name in a block's header
  head,                // the table name of a rule's head
  head_column,         // a term of a rule's head
  atom,                // the table name of an atom
  atom_term,           // a term of an atom
  condition_variable,  // the name before a condition's operator
};

// One name and where it stands. Invariant: line counts from 0, start and end
// are byte offsets in the line, start < end; `position` is the term's or
// column's position from 0, for the roles that have one.
struct name_place {
  std::size_t line = 0;
  std::size_t start = 0;
  std::size_t end = 0;
  name_role role = name_role::atom;
  std::size_t position = 0;
  std::string name;

  // True for the roles that name a table.
  bool is_table() const {
    return role == name_role::header || role == name_role::head || role == name_role::atom;
  }
  // True for a term or condition name that begins with an upper-case letter,
  // which relcalc reads as a variable.
  bool is_variable() const;
};

// One condition item of a rule, and how it compares.
struct condition_place {
  std::size_t line = 0;
  std::size_t start = 0;  // the item's bytes in the line
  std::size_t end = 0;
  bool has_operator = false;
  std::string left;
  char op = '=';
  std::string right;
  bool is_text = false;  // the constant is quoted: compared as text
};

// One table block. Invariant: rows counts the lines after the header up to
// the block's end; lines count from 0.
struct table_block {
  std::string name;
  std::vector<std::string> columns;
  std::size_t line = 0;
  std::size_t rows = 0;
};

// One line of the rule section that holds "<", which relcalc evaluates.
// Invariant: the head's name spans [head_start, head_end) of the line.
struct rule_place {
  std::size_t line = 0;
  std::string head;
  std::vector<std::string> head_columns;
  std::size_t head_start = 0;
  std::size_t head_end = 0;
  std::size_t length = 0;  // the line's bytes
};

// The analysis of one document, made anew for each version of its text.
class document_model {
 public:
  // Analyses `text`, with the findings that `options` lets through.
  document_model(const text_document& text, const finding_options& options);

  // The findings of relcalc --check, as it prints them, in input order.
  const std::vector<diagnostic>& findings() const { return findings_; }
  // The kinds with more findings than it shows, and how many more.
  const std::vector<std::pair<std::string, std::size_t>>& more() const { return more_; }
  // The rule lines holding "<", in order.
  const std::vector<rule_place>& rules() const { return rules_; }
  // The table blocks, in order.
  const std::vector<table_block>& tables() const { return tables_; }
  // Every name, in the order of its place.
  const std::vector<name_place>& names() const { return names_; }
  // Every condition item, in the order of its place.
  const std::vector<condition_place>& conditions() const { return conditions_; }
  // The line that ends the rule section, or the line count when none does.
  std::size_t rules_end() const { return rules_end_; }
  // The rule section's lines, as relcalc reads them; rule_lines()[l] is line l.
  const std::vector<std::string>& rule_lines() const { return rule_lines_; }

  // The name whose bytes hold `column` of `line` or end just before it; null
  // where there is none.
  const name_place* name_at(std::size_t line, std::size_t column) const;
  // The condition item that holds `column` of `line`; null where none does.
  const condition_place* condition_at(std::size_t line, std::size_t column) const;
  // Every place of the symbol that `place` names: for a table, its name in
  // every header, head and atom; for a variable, its places in that rule
  // line. In the order of their places.
  std::vector<const name_place*> references(const name_place& place) const;
  // The first block of the table `name`, or null.
  const table_block* table_named(std::string_view name) const;
  // The rules whose head is `name`, in order.
  std::vector<const rule_place*> rules_deriving(std::string_view name) const;
  // The names of rule line `line`, in order.
  std::vector<const name_place*> names_on(std::size_t line) const;

 private:
  // Takes in the names and conditions of rule line `l`.
  void add_rule_line(std::size_t l, std::string_view line);
  // Takes in the block whose header is line `l`.
  void add_header(std::size_t l, std::string_view line);
  // Takes in `name`, a view into line `l`, without its blanks; nothing when
  // it is empty.
  void add_name(std::size_t l, std::string_view line, std::string_view name, name_role role,
                std::size_t position);

  std::vector<diagnostic> findings_;
  std::vector<std::pair<std::string, std::size_t>> more_;
  std::vector<rule_place> rules_;
  std::vector<table_block> tables_;
  std::vector<name_place> names_;
  std::vector<condition_place> conditions_;
  std::vector<std::string> rule_lines_;
  std::unordered_map<std::string, std::vector<std::size_t>>
      table_names_;  // name: indexes in names_
  std::size_t rules_end_ = 0;
};

}  // namespace relcalc

#endif  // RELCALC_DOCUMENT_MODEL_H_
