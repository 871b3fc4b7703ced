// The way out is the way back: a CSV file taken in by relcalc-import and out
// again by relcalc-export is the file it was, and so is a copy of it that a
// rule derived, its rows in the order relcalc writes them.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <unordered_map>
#include <vector>

#include "csv_reader.h"
#include "export_in_memory.h"
#include "import_table.h"
#include "random_input.h"
#include "run.h"
#include "separator_guess.h"

namespace relcalc {
namespace {

using relcalc_test::export_text;

// Random CSV files in their normal form: quotes only where needed, LF line
// ends, values that relcalc-import need not change (no apostrophe or line
// break in text), and column names that are names already but for a few
// that it must change and report.
class csv_maker {
 public:
  explicit csv_maker(unsigned seed) : rng_(seed) {}

  std::vector<std::vector<std::string>> make() {
    std::vector<std::vector<std::string>> records(1);
    const int columns = pick(1, 4);
    std::vector<bool> numbers;
    for (int c = 0; c < columns; ++c) {
      std::string name = static_cast<char>('A' + c) + word("abz09_", 3);
      if (pick(0, 7) == 0) name.insert(static_cast<std::size_t>(pick(0, 1)), word(" .*'", 1));
      if (pick(0, 15) == 0) name.clear();
      records[0].push_back(std::move(name));
      numbers.push_back(pick(0, 1) == 0);
    }
    const int rows = pick(0, 12);
    for (int r = 0; r < rows; ++r) {
      std::vector<std::string> record;
      record.reserve(static_cast<std::size_t>(columns));
      for (int c = 0; c < columns; ++c) record.push_back(value(numbers[c]));
      records.push_back(std::move(record));
    }
    return records;
  }

 private:
  int pick(int low, int high) { return std::uniform_int_distribution<int>(low, high)(rng_); }

  std::string word(std::string_view alphabet, int longest) {
    std::string w;
    for (int n = pick(0, longest); n > 0; --n)
      w += alphabet[static_cast<std::size_t>(pick(0, static_cast<int>(alphabet.size()) - 1))];
    return w;
  }

  std::string value(bool number) {
    static const char* const kNumbers[] = {"0", "7", "-12", "2147483647", "-2147483648", ""};
    static const char* const kPieces[] = {"a", "Z", " ", ",",  "\"", "7",   "-",  "(",
                                          ")", "’", "é", "\t", "\\", "x y", "07", ""};
    if (number) return kNumbers[pick(0, 5)];
    std::string text;
    for (int n = pick(0, 4); n > 0; --n) text += kPieces[pick(0, 15)];
    return text;
  }

  std::mt19937 rng_;
};

// The records as CSV in the normal form.
std::string normal_csv(const std::vector<std::vector<std::string>>& records) {
  std::string csv;
  for (const auto& record : records) {
    for (std::size_t c = 0; c < record.size(); ++c) {
      const std::string& f = record[c];
      if (c > 0) csv += ',';
      bool quote =
          f.find_first_of(",\"\r\n") != std::string::npos || (record.size() == 1 && f.empty());
      if (!quote) {
        csv += f;
        continue;
      }
      csv += '"';
      for (char ch : f) {
        if (ch == '"') csv += '"';
        csv += ch;
      }
      csv += '"';
    }
    csv += '\n';
  }
  return csv;
}

// The block relcalc-import writes for `csv` as the table x, or "" when it
// would report a change or a separator other than a comma.
std::string import_block(const std::string& csv) {
  import_request request;
  request.name = "x";
  const separator_guess guess = guess_separator(csv, true, '\0', false);
  if (guess.line != 0) return "";
  table_plan plan;
  import_error error;
  csv_reader first(csv, guess.format);
  if (!plan_table(first, request, plan, error)) {
    ADD_FAILURE() << error.message << "\n" << csv;
    return "";
  }
  if (!describe_changes(plan).empty()) return "";
  std::string block;
  output_buffer out(&block);
  csv_reader second(csv, guess.format);
  block_written written;
  EXPECT_TRUE(write_table_block(second, plan, out, written));
  out.flush();
  return block;
}

std::vector<std::string> lines_of(std::string_view text) {
  std::vector<std::string> lines;
  for (std::size_t at = 0; at < text.size();) {
    std::size_t nl = text.find('\n', at);
    lines.emplace_back(text.substr(at, nl - at));
    at = nl + 1;
  }
  return lines;
}

TEST(RoundTripProperty, ImportThenExportGivesTheCsvBack) {
  int tried = 0;
  for (int seed = 0; seed < relcalc_test::seed_count(); ++seed) {
    csv_maker maker(static_cast<unsigned>(seed));
    std::vector<std::vector<std::string>> records = maker.make();
    const std::string csv = normal_csv(records);
    const std::string block = import_block(csv);
    if (block.empty()) continue;
    ++tried;
    ASSERT_EQ(export_text(block, {}, {table_selection::kind::all, {}}), csv)
        << "seed " << seed << "\n"
        << block;

    // The same table copied by a rule: relcalc writes the copy's rows as the
    // import wrote them, in its own order, each a record of the file.
    std::string head = "copy(";
    for (std::size_t c = 0; c < records[0].size(); ++c) {
      if (c > 0) head += ',';
      head += records[0][c];
    }
    head += ")";
    std::string input = head;
    input.append("<-x").append(head.substr(4)).append("\n").append(block);
    const std::string output = run_on_text(input);
    std::vector<std::string> block_lines = lines_of(block), output_lines = lines_of(output);
    std::unordered_map<std::string, std::size_t> record_of_line;
    for (std::size_t r = 1; r < records.size(); ++r) record_of_line[block_lines[r + 1]] = r;
    std::vector<std::vector<std::string>> copied = {records[0]};
    const std::size_t first_row = output_lines.size() - (records.size() - 1);
    for (std::size_t k = first_row; k < output_lines.size(); ++k)
      copied.push_back(records[record_of_line.at(output_lines[k])]);
    ASSERT_EQ(export_text(output), normal_csv(copied)) << "seed " << seed << "\n" << output;
  }
  EXPECT_GT(tried, relcalc_test::seed_count() / 3);
}

}  // namespace
}  // namespace relcalc
