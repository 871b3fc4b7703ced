// Inputs of extreme size and shape: very long lines, very wide headers and
// rows, many rules, deep parentheses, and odd bytes. Each must give the bytes
// the literal model gives, in linear time and memory and without recursion.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <iterator>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "line_reader.h"
#include "literal_model.h"
#include "output_buffer.h"
#include "run.h"

namespace {

std::string repeat(std::string_view text, std::size_t times) {
  std::string out;
  out.reserve(text.size() * times);
  for (std::size_t i = 0; i < times; ++i) out.append(text);
  return out;
}

// "prefix0,prefix1,...": `count` numbered names joined by commas.
std::string numbered(std::string_view prefix, std::size_t count) {
  std::string out;
  for (std::size_t i = 0; i < count; ++i) {
    if (i > 0) out += ',';
    out.append(prefix);
    out += std::to_string(i);
  }
  return out;
}

std::string many_rules() {
  std::string in = "r0(X)<-t(X)\n";
  for (int i = 1; i < 10000; ++i) {
    in.append("r").append(std::to_string(i)).append("(X)<-r").append(std::to_string(i - 1));
    in.append("(X),X>").append(std::to_string(i % 3 - 1)).append("\n");
  }
  return in + "\nt(X)\n3\n1\n2\n-1\n";
}

std::string wide_header() {
  return "w(A,B)<-t(C7,A,C9,B)\n\nt(" + numbered("C", 100000) + ")\n" + numbered("", 100000) +
         "\n" + numbered("v", 100000) + "\n";
}

std::string wide_row() {
  return "c(X,Y)<-t(X,Y)\n\nt(X,Y)\n" + repeat("'a, b',x,,", 100000) + "\n" + repeat(",", 100000) +
         "\n" + repeat("'unclosed,", 3) + "\n";
}

std::string deep_nesting() {
  const std::size_t depth = 100000;
  return "p(X)<-" + repeat("(", depth) + "t(X)" + repeat(")", depth) + ",t(X),X>1\n" +
         "q(X)<-t(X)" + repeat(")", depth) + ",X=5," + repeat("(", depth) + "\n" + "r(X)<-" +
         repeat("t(X,", depth) + repeat(")", depth) + "\n\n" + repeat("(", depth) + "t(X)" +
         repeat(")", depth) + "\n1\n2\n\nt(X)\n1\n2\n";
}

std::string line_end_mixture() {
  return "p(X)<-t(X)\r\nq(X)<-t(X),X='a\r'\r\r\nx\r\n"
         "t(X)\r\n'a\r'\r\n'b'\r\r\n\r'c'\n1\r\r\n\r\n\n"
         "u(Y)\n\r\n\r";
}

std::string odd_bytes() {
  using namespace std::string_literals;
  return "n\0\xff(X)<-t\xe9(X),X>'\x80\x01'\nm(\0)<-t\xe9(\0)\n\n"
         "t\xe9(X)\n'\xff\0\xfe'\n'\x7f'\n'\x80\x02'\n\0\n\xc3\xa9,\0\n"s;
}

std::string no_final_line_feed() { return "p(X)<-t(X)\n\nt(X)\n1\n'last row without a line feed'"; }

std::string rules_to_end_without_line_feed() { return "p(X)<-X=1\nq(Y)<-Y=2"; }

// One case: a generated input that the evaluator and the model must agree on.
struct shape_case {
  const char* name;
  std::function<std::string()> make;
};

const shape_case kShapes[] = {
    {"ten_thousand_rules", many_rules},
    {"header_of_1e5_columns", wide_header},
    {"row_of_1e5_values", wide_row},
    {"parentheses_1e5_deep", deep_nesting},
    {"cr_lf_mixture", line_end_mixture},
    {"nul_and_high_bytes", odd_bytes},
    {"no_final_line_feed", no_final_line_feed},
    {"rules_to_the_end_without_line_feed", rules_to_end_without_line_feed},
};

void PrintTo(const shape_case& c, std::ostream* os) { *os << c.name; }

class ShapeTest : public testing::TestWithParam<shape_case> {};

TEST_P(ShapeTest, GivesTheModelsOutput) {
  const std::string input = GetParam().make();
  const std::string expected = literal_model::run(input);
  const std::string actual = relcalc::run_on_text(input);
  ASSERT_EQ(actual.size(), expected.size());
  EXPECT_TRUE(actual == expected);
}

INSTANTIATE_TEST_SUITE_P(Shapes, ShapeTest, testing::ValuesIn(kShapes),
                         [](const testing::TestParamInfo<shape_case>& info) {
                           return std::string(info.param.name);
                         });

// A scratch file removed when the test ends.
class scratch_file {
 public:
  explicit scratch_file(const std::string& content) {
    char name[] = "/tmp/relcalc_size_test.XXXXXX";
    int fd = mkstemp(name);
    path_ = name;
    std::size_t done = 0;
    while (fd >= 0 && done < content.size()) {
      ssize_t n = ::write(fd, content.data() + done, content.size() - done);
      if (n <= 0) break;
      done += static_cast<std::size_t>(n);
    }
    if (fd >= 0) ::close(fd);
  }
  ~scratch_file() { std::remove(path_.c_str()); }
  scratch_file(const scratch_file&) = delete;
  scratch_file& operator=(const scratch_file&) = delete;

  const std::string& path() const { return path_; }

 private:
  std::string path_;
};

std::vector<std::string> lines_of(relcalc::line_reader& reader) {
  std::vector<std::string> lines;
  std::string_view line;
  while (reader.next(line)) lines.emplace_back(line);
  return lines;
}

// A rule whose head and atom both have 10^5 terms: matching each term to its
// head column must not cost the product of the two widths. (The literal model
// takes that product, so the expected output is written out here.)
TEST(Shape, RuleOf1e5Terms) {
  const std::string columns = numbered("C", 100000), values = numbered("", 100000);
  const std::string input =
      "w(" + columns + ")<-t(" + columns + ")\n\nt(" + columns + ")\n" + values + "\n";
  EXPECT_EQ(relcalc::run_on_text(input), input + "\nw(" + columns + ")\n" + values + "\n");
}

// Reading a file block by block must cut the same lines as reading it whole
// from memory, also where a line, or a CR LF pair, spans block boundaries.
TEST(LineReader, FileAndMemoryCutTheSameLines) {
  std::mt19937 random(7);
  const std::size_t block = std::size_t{1} << 20;
  for (int trial = 0; trial < 4; ++trial) {
    std::string data;
    while (data.size() < 4 * block) {
      std::size_t length = random() % 4 == 0 ? random() % (2 * block) : random() % 40;
      if (random() % 3 == 0) length = block - data.size() % block - 1 + random() % 3;
      data += std::string(length, static_cast<char>('a' + trial));
      data += "\r\n\r\n\n\r"[random() % 4];
      if (random() % 2 == 0) data += '\n';
    }
    if (trial % 2 == 1) data.pop_back();
    scratch_file file(data);
    int fd = ::open(file.path().c_str(), O_RDONLY);
    ASSERT_GE(fd, 0);
    relcalc::line_reader from_file(fd);
    relcalc::line_reader from_memory(data);
    EXPECT_TRUE(lines_of(from_file) == lines_of(from_memory)) << "trial " << trial;
    EXPECT_EQ(from_file.error(), 0);
    ::close(fd);
  }
}

std::string read_file(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Runs the relcalc binary on `input` and returns its output file's bytes.
std::string run_binary(const std::string& input) {
  scratch_file in(input);
  scratch_file out("");
  std::string command = std::string(RELCALC_BINARY) + " " + in.path() + " " + out.path();
  int status = std::system(command.c_str());
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << command;
  return read_file(out.path());
}

// A row value of 50 MB and a rule line of 50 MB, read from a file, copied
// into derived tables and written out.
TEST(Binary, FiftyMegabyteLines) {
  const std::size_t size = 50u << 20;
  std::string value = "'" + repeat("ab, c", size / 5) + "'";
  std::string constant = "'" + repeat("ab( c", size / 5) + "'";
  std::string rule = "k(X)<-X=" + constant;
  std::string input = "c(V)<-t(V)\n" + rule + "\n\nt(V)\n" + value;
  std::string actual = run_binary(input);
  std::string().swap(input);
  const std::string_view expected[] = {
      "c(V)<-t(V)\n", rule, "\n\nt(V)\n", value, "\n\nc(V)\n", value, "\n\nk(X)\n", constant, "\n"};
  std::size_t at = 0;
  for (std::string_view piece : expected) {
    ASSERT_TRUE(std::string_view(actual).substr(at, piece.size()) == piece) << "at byte " << at;
    at += piece.size();
  }
  EXPECT_EQ(actual.size(), at);
}

}  // namespace
