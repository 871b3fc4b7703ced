// The records of a CSV or TSV input, each with the line it begins on, read
// from a file descriptor or from memory. This file's external interface is
// csv_format, csv_record and csv_reader.
#ifndef RELCALC_CSV_READER_H_
#define RELCALC_CSV_READER_H_

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace relcalc {

// How fields are written. CSV: fields end at `delimiter`, and a field that
// begins with '"' is quoted: it runs to the next lone '"', holds delimiters
// and line breaks, and writes '"' as '""'. TSV: fields end at a tab and
// quotes are ordinary bytes. Both end a record at a line end: a line feed, a
// carriage return and line feed, or a carriage return alone.
struct csv_format {
  char delimiter = ',';
  bool quoting = true;
};

// One record. Invariant: `fields` holds at least one field; the fields are
// valid until the reader's next call.
struct csv_record {
  std::vector<std::string_view> fields;
  std::uint64_t line = 0;  // the line the record begins on, from 1
  bool blank = false;      // the record is an empty line
};

// Splits an input into records. A read error or a malformed record ends the
// input and is kept instead of thrown. Invariant: data_[begin_, end_) holds
// the bytes read but not yet handed out as records; a record being parsed
// always starts at begin_ and is parsed again from there when it needs more
// bytes than have been read.
class csv_reader {
 public:
  // The reading block and the first buffer size for a file descriptor.
  static constexpr std::size_t kBlock = 1 << 20;

  // Reads from the open file descriptor `fd`, which the caller owns, with a
  // first buffer of `block` bytes (tests use tiny ones). REQUIRES: block > 0.
  csv_reader(int fd, csv_format format, std::size_t block = kBlock);
  // Reads from `data`, which must outlive the reader.
  csv_reader(std::string_view data, csv_format format);

  // Sets `record` to the next record and returns true, or returns false at
  // the end of the input, after a read error or at a malformed record.
  bool next(csv_record& record);

  // The errno of the first failed read, or 0.
  int read_error() const { return read_error_; }
  // The line of the malformed record that ended the input, or 0.
  std::uint64_t malformed_line() const { return malformed_line_; }
  // What is wrong with that record.
  const std::string& malformed_reason() const { return malformed_reason_; }
  // The number of bytes of the records handed out so far, and of the
  // byte-order mark before them.
  std::uint64_t bytes() const { return bytes_; }
  // True when the input began with a UTF-8 byte-order mark (EF BB BF), which
  // is skipped: it marks the encoding and is no part of the first field.
  bool skipped_byte_order_mark() const { return byte_order_mark_; }

 private:
  enum class parse_result { record, more, malformed };

  parse_result parse(csv_record& record);
  int line_end_at(const char* p, const char* end) const;
  void fill();
  void fail(const char* at, std::string reason);

  int fd_;
  csv_format format_;
  std::vector<char> buf_;
  const char* data_;
  std::size_t begin_ = 0;
  std::size_t end_ = 0;
  bool eof_ = false;
  // Unescaped quoted fields; as large as data_, so that views into it stay
  // valid for a whole record.
  std::unique_ptr<char[]> scratch_;
  bool start_checked_ = false;  // the byte-order mark was looked for
  bool byte_order_mark_ = false;
  std::uint64_t line_ = 1;
  std::uint64_t bytes_ = 0;
  int read_error_ = 0;
  std::uint64_t malformed_line_ = 0;
  std::string malformed_reason_;
};

}  // namespace relcalc

#endif  // RELCALC_CSV_READER_H_
