// What relcalc-export is asked for: which tables, and the format and
// choices they are written in. This file's external interface is
// table_selection, may_select, export_format, export_style and
// format_extension.
#ifndef RELCALC_EXPORT_REQUEST_H_
#define RELCALC_EXPORT_REQUEST_H_

#include <algorithm>
#include <string>
#include <string_view>
#include <vector>

namespace relcalc {

// Which tables are taken out.
struct table_selection {
  enum class kind {
    derived,  // every table whose name a rule head gives (the last of that name)
    named,    // the tables `names` name (the last of each name)
    all,      // every table block
  };
  kind which = kind::derived;
  std::vector<std::string> names;
};

// True when a block named `name` may be taken out by `selection`, whose text
// has rule heads naming `heads`.
inline bool may_select(const table_selection& selection, const std::vector<std::string>& heads,
                       std::string_view name) {
  switch (selection.which) {
    case table_selection::kind::derived:
      return std::find(heads.begin(), heads.end(), name) != heads.end();
    case table_selection::kind::named:
      return std::find(selection.names.begin(), selection.names.end(), name) !=
             selection.names.end();
    case table_selection::kind::all:
      return true;
  }
  return false;
}

// The formats a table can be written in.
enum class export_format {
  csv,    // RFC 4180: quoted where needed, a header line of column names
  tsv,    // tab-separated, no quoting: a tab or line break is an error
  json,   // one document of tables with their columns and rows
  jsonl,  // one object per row, keyed by column name
};

// The choices of one export.
struct export_style {
  export_format format = export_format::csv;
  bool crlf = false;                 // CSV and TSV lines end in CR LF, not LF
  bool restore_apostrophes = false;  // ’ in values written as '
};

// The file name extension of a format, with its dot: ".csv" and so on.
inline const char* format_extension(export_format format) {
  switch (format) {
    case export_format::csv:
      return ".csv";
    case export_format::tsv:
      return ".tsv";
    case export_format::json:
      return ".json";
    case export_format::jsonl:
      return ".jsonl";
  }
  return "";
}

}  // namespace relcalc

#endif  // RELCALC_EXPORT_REQUEST_H_
