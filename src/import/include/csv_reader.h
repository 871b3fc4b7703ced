// The records of a CSV or TSV input, each with the line it begins on, read
// from a file descriptor or from memory, and a digest of the input chunk by
// chunk. This file's external interface is csv_format, csv_record,
// input_chunk and csv_reader.
#ifndef RELCALC_CSV_READER_H_
#define RELCALC_CSV_READER_H_

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "chunk_hash.h"

namespace relcalc {

// How fields are written. CSV: fields end at `delimiter`, and a field that
// begins with '"' is quoted: it runs to the next lone '"', holds delimiters
// and line breaks, and writes '"' as '""'. TSV: fields end at a tab and
// quotes are ordinary bytes. Both end a record at a line end: a line feed, a
// carriage return and line feed, or a carriage return alone. A line that
// begins with `comment`, unless that is '\0', is a comment line.
struct csv_format {
  char delimiter = ',';
  bool quoting = true;
  char comment = '\0';
};

// One record. Invariant: `fields` holds at least one field; the fields are
// valid until the reader's next call.
struct csv_record {
  std::vector<std::string_view> fields;
  std::uint64_t line = 0;  // the line the record begins on, from 1
  bool blank = false;      // the record is an empty line
  bool comment = false;    // the record is a comment line, its one field the line
};

// The digest of one chunk of an input: the records after the chunk before,
// up to and including the first that brings the chunk to the reader's chunk
// size, or up to the end of the input. Reading the same bytes again gives the
// same chunks.
struct input_chunk {
  std::uint64_t end = 0;   // the offset after its last byte (a byte-order mark counted)
  std::uint64_t hash = 0;  // the chunk_hash of its bytes
  bool operator==(const input_chunk&) const = default;
};

// Splits an input into records, and cuts the records handed out into chunks
// with a digest each, or checks them against the chunks of an earlier
// reading. A read error or a malformed record ends the input and is kept
// instead of thrown. Invariant: data_[begin_, end_) holds the bytes read but
// not yet handed out as records; a record being parsed always starts at
// begin_ and is parsed again from there when it needs more bytes than have
// been read; unless verifying, hash_ has been given the bytes of the current
// chunk before data_ + hashed_, and hashed_ <= begin_; while verifying,
// bytes_ <= verified_end_ and the buffer holds the bytes up to it.
class csv_reader {
 public:
  // The reading block and the first buffer size for a file descriptor.
  static constexpr std::size_t kBlock = 1 << 20;
  // The size of a chunk, unless set_chunk_size() says otherwise.
  static constexpr std::uint64_t kChunk = 1 << 18;

  // Reads from the open file descriptor `fd`, which the caller owns, with a
  // first buffer of `block` bytes (tests use tiny ones). REQUIRES: block > 0.
  csv_reader(int fd, csv_format format, std::size_t block = kBlock);
  // Reads from `data`, which must outlive the reader.
  csv_reader(std::string_view data, csv_format format);

  // Sets `record` to the next record and returns true, or returns false at
  // the end of the input, after a read error or at a malformed record.
  bool next(csv_record& record);

  // Cuts chunks of `size` bytes from now on (tests use tiny ones).
  // REQUIRES: size > 0 and no record has been handed out.
  void set_chunk_size(std::uint64_t size);
  // The chunks completed so far: one more after each call of next() that
  // handed out a chunk's last record, and the last one when next() has
  // returned false at the end of the input. None while verifying.
  const std::vector<input_chunk>& chunks() const { return chunks_; }
  // From now on, hands out a record only from a chunk whose bytes proved the
  // same as `chunks`, the chunks of an earlier reading of the same input,
  // say: before the first record of each chunk, the whole chunk is read and
  // its digest compared. A chunk that differs, is cut short or follows the
  // last ends the input, and changed() tells. REQUIRES: no byte has been
  // handed out; `chunks` outlives the reader.
  void verify_against(const std::vector<input_chunk>& chunks);
  // True when verifying found the input changed.
  bool changed() const { return changed_; }

  // The errno of the first failed read, or 0.
  int read_error() const { return read_error_; }
  // The line of the malformed record that ended the input, or 0.
  std::uint64_t malformed_line() const { return malformed_line_; }
  // What is wrong with that record.
  const std::string& malformed_reason() const { return malformed_reason_; }
  // How the fields are written.
  const csv_format& format() const { return format_; }
  // The number of bytes of the records handed out so far, and of the
  // byte-order mark before them.
  std::uint64_t bytes() const { return bytes_; }
  // True while no byte read is beyond ASCII or NUL, so that the records
  // handed out hold none.
  bool plain_so_far() const { return plain_; }
  // True when the input began with a UTF-8 byte-order mark (EF BB BF), which
  // is skipped: it marks the encoding and is no part of the first field.
  bool skipped_byte_order_mark() const { return byte_order_mark_; }

 private:
  enum class parse_result { record, more, malformed };

  parse_result parse(csv_record& record);
  parse_result parse_comment(csv_record& record);
  static int line_end_at(const char* p, const char* end, bool eof);
  std::size_t view_end() const;
  bool view_eof() const;
  bool verify_next_chunk();
  void fill();
  void fail(const char* at, std::string reason);
  void hash_handed_out();
  void look_at(const char* data, std::size_t size);
  void end_chunk();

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
  // The bytes that end an unquoted field: the delimiter, a line feed and,
  // once the input has shown one, a carriage return. Most inputs hold none,
  // and then neither parse() nor the line count looks for one.
  std::array<bool, 256> ends_field_{};
  bool carriage_returns_ = false;
  bool plain_ = true;  // no byte read is beyond ASCII or NUL
  std::uint64_t chunk_size_ = kChunk;
  std::uint64_t chunk_start_ = 0;  // the offset where the current chunk begins
  std::size_t hashed_ = 0;
  chunk_hash hash_;
  std::vector<input_chunk> chunks_;
  // Verifying: the chunks expected, how many proved the same, and the offset
  // where the last of them ends, which records are not parsed beyond.
  const std::vector<input_chunk>* expected_ = nullptr;
  std::size_t next_chunk_ = 0;
  std::uint64_t verified_end_ = 0;
  bool changed_ = false;
};

}  // namespace relcalc

#endif  // RELCALC_CSV_READER_H_
