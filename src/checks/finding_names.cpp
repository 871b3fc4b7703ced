// The list of the kinds of finding. This file's external interface is just
// finding_names (finding_names.h).
#include "finding_names.h"

namespace relcalc {

namespace {

// Keeps the warning names in one constant array and hands out a read-only view of it. The entries
// stand in byte order, as finding_names.h promises, so a new name goes in at its sorted place, not
// at the end: "space" comes before "space-in-value", since a prefix sorts first.
constexpr std::string_view kNames[] = {
    "arity",
    "arrow",
    "assigned-empty",
    "assigning-comparison",
    "blank-line",
    "byte-order-mark",
    "carriage-return",
    "chained-condition",
    "comment",
    "comparison-kind",
    "compound-operator",
    "constant-in-head",
    "duplicate-table",
    "empty-body",
    "empty-line",
    "empty-result",
    "forward-reference",
    "head-columns",
    "input-head",
    "item-separator",
    "join-kind",
    "malformed-header",
    "missing-operator",
    "missing-rule-section",
    "not-a-number",
    "not-a-rule",
    "operator-in-text",
    "prefix-range",
    "quote-mismatch",
    "row-length",
    "rule-after-tables",
    "self-copy",
    "space",
    "space-in-value",
    "split-constant",
    "stray-parenthesis",
    "text-after-quote",
    "unbound-column",
    "unjoined-variable",
    "unknown-relation",
    "unknown-variable",
    "unterminated-quote",
    "value-variable",
    "variable-comparison",
    "wildcard",
};

}  // namespace

// The span points at static storage and takes its length from the array, so it stays valid for the
// whole run and needs no separate count.
std::span<const std::string_view> finding_names() { return kNames; }

}  // namespace relcalc
