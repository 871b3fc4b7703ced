// Reading CSV and TSV records, quoted fields and line ends included, and
// the digests of the input's chunks. This file's external interface is
// csv_format, csv_record, input_chunk and csv_reader (csv_reader.h).
#include "csv_reader.h"

#include <unistd.h>

#include <algorithm>
#include <cassert>
#include <cerrno>
#include <cstring>

namespace relcalc {

csv_reader::csv_reader(int fd, csv_format format, std::size_t block)
    : fd_(fd), format_(format), buf_(block), data_(buf_.data()), scratch_(new char[block]) {
  assert(block > 0);
  ends_field_[static_cast<unsigned char>(format.delimiter)] = true;
  ends_field_['\n'] = true;
}

csv_reader::csv_reader(std::string_view data, csv_format format)
    : fd_(-1),
      format_(format),
      data_(data.data()),
      end_(data.size()),
      eof_(true),
      scratch_(new char[data.size()]) {
  ends_field_[static_cast<unsigned char>(format.delimiter)] = true;
  ends_field_['\n'] = true;
  look_at(data.data(), data.size());
}

// Sees, on every byte before parse() does, whether the input holds a
// carriage return, and a byte beyond ASCII or NUL. The bytes are or-ed
// together in a loop without an early exit, which compilers make vector code
// of: the high bit of the result is set if any byte's is.
void csv_reader::look_at(const char* data, std::size_t size) {
  if (size == 0) return;
  if (!carriage_returns_ && std::memchr(data, '\r', size) != nullptr) {
    carriage_returns_ = true;
    ends_field_['\r'] = true;
  }
  if (!plain_) return;
  unsigned char all = 0;
  for (std::size_t i = 0; i < size; ++i) all |= static_cast<unsigned char>(data[i]);
  plain_ = (all & 0x80) == 0 && std::memchr(data, '\0', size) == nullptr;
}

// Moves the unread bytes to the front of the buffer, doubles it when they
// fill it, and reads until it is full or the input ends. Reading to the full
// buffer keeps the cost of parsing a long record again bounded by a constant
// factor: it is parsed again only after the buffer has doubled or its start
// has moved.
void csv_reader::fill() {
  if (fd_ < 0) {
    eof_ = true;
    return;
  }
  if (begin_ > 0) {
    if (expected_ == nullptr) hash_handed_out();
    std::memmove(buf_.data(), buf_.data() + begin_, end_ - begin_);
    end_ -= begin_;
    begin_ = 0;
    hashed_ = 0;
  }
  if (end_ == buf_.size()) {
    buf_.resize(buf_.size() * 2);
    scratch_.reset(new char[buf_.size()]);
  }
  data_ = buf_.data();
  while (end_ < buf_.size()) {
    ssize_t n = ::read(fd_, buf_.data() + end_, buf_.size() - end_);
    if (n > 0) {
      look_at(buf_.data() + end_, static_cast<std::size_t>(n));
      end_ += static_cast<std::size_t>(n);
      continue;
    }
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) read_error_ = errno;
    eof_ = true;
    return;
  }
}

void csv_reader::fail(const char* at, std::string reason) {
  const char* start = data_ + begin_;
  malformed_line_ = line_ + static_cast<std::uint64_t>(std::count(start, at, '\n'));
  malformed_reason_ = std::move(reason);
}

namespace {

// The line breaks in the raw bytes [from, to) of a quoted field: a line feed,
// a carriage return and line feed, or a carriage return alone each count once;
// `carriage_returns` false says that there is none to look for.
// REQUIRES: `to` is readable, so that a carriage return at to[-1] can be told
// from one before a line feed.
std::uint64_t count_raw_breaks(const char* from, const char* to, bool carriage_returns) {
  auto n = static_cast<std::uint64_t>(std::count(from, to, '\n'));
  if (!carriage_returns) return n;
  for (const char* cr = from;
       (cr = static_cast<const char*>(std::memchr(cr, '\r', to - cr))) != nullptr; ++cr)
    if (cr[1] != '\n') ++n;
  return n;
}

}  // namespace

// The length of the line end at p: 2 for a carriage return and line feed, 1
// for a line feed or a carriage return alone, 0 for any other byte or the end
// of the input; -1 when p is a carriage return at the end of the bytes read
// and more may follow, since only the next byte tells its length.
int csv_reader::line_end_at(const char* p, const char* end, bool eof) {
  if (p == end) return 0;
  if (*p == '\n') return 1;
  if (*p != '\r') return 0;
  if (p + 1 == end) return eof ? 1 : -1;
  return p[1] == '\n' ? 2 : 1;
}

// Parses the record at begin_, one field per turn of the loop:
//  1. A quoted field (CSV only) runs to the next '"' that is not doubled. Its
//     bytes stay where they are unless it holds a doubled quote; then they
//     are copied, each '""' as one '"', to scratch_. After the closing quote
//     comes a delimiter, a line end or the end of the input.
//  2. Any other field runs to the next delimiter or line end.
// A line end is a line feed, a carriage return and line feed, or a carriage
// return alone, as files from old Macintosh programs end their lines. When the
// record runs past the bytes read, and more may follow, it returns `more` and
// nothing is kept: the caller reads on and parses again.
csv_reader::parse_result csv_reader::parse(csv_record& record) {
  record.fields.clear();
  record.blank = false;
  record.comment = false;
  const char delimiter = format_.delimiter;
  const char* p = data_ + begin_;
  const char* const end = data_ + view_end();
  const bool eof = view_eof();
  if (format_.comment != '\0' && p < end && *p == format_.comment) return parse_comment(record);
  char* copy = scratch_.get();
  std::uint64_t inner_breaks = 0;
  int line_end = 0;
  for (;;) {
    if (format_.quoting && p < end && *p == '"') {
      const char* from = p + 1;
      const char* copy_start = nullptr;
      std::string_view field;
      for (;;) {
        const char* quote = static_cast<const char*>(std::memchr(from, '"', end - from));
        if (quote == nullptr) {
          if (!eof) return parse_result::more;
          fail(p, "unclosed quote: the quoted field that begins here runs to the end of the input");
          return parse_result::malformed;
        }
        inner_breaks += count_raw_breaks(from, quote, carriage_returns_);
        if (quote + 1 == end && !eof) return parse_result::more;
        bool doubled = quote + 1 < end && quote[1] == '"';
        if (doubled || copy_start != nullptr) {
          if (copy_start == nullptr) copy_start = copy;
          std::size_t n = static_cast<std::size_t>(quote - from) + (doubled ? 1 : 0);
          std::memcpy(copy, from, n);
          copy += n;
        }
        if (doubled) {
          from = quote + 2;
          continue;
        }
        field = copy_start != nullptr
                    ? std::string_view(copy_start, static_cast<std::size_t>(copy - copy_start))
                    : std::string_view(p + 1, static_cast<std::size_t>(quote - p - 1));
        p = quote + 1;
        break;
      }
      record.fields.push_back(field);
      if (p == end) break;
      if (*p == delimiter) {
        ++p;
        continue;
      }
      line_end = line_end_at(p, end, eof);
      if (line_end < 0) return parse_result::more;
      if (line_end > 0) break;
      fail(p,
           "text after a closing quote (a quote inside a quoted field is written as two "
           "quotes)");
      return parse_result::malformed;
    }
    const char* start = p;
    while (p < end && !ends_field_[static_cast<unsigned char>(*p)]) ++p;
    if (p == end && !eof) return parse_result::more;
    line_end = p < end && *p == delimiter ? 0 : line_end_at(p, end, eof);
    if (line_end < 0) return parse_result::more;
    if (record.fields.empty() && p == start && (p == end || line_end > 0)) record.blank = true;
    record.fields.emplace_back(start, static_cast<std::size_t>(p - start));
    if (p == end || line_end > 0) break;
    ++p;
  }
  record.line = line_;
  p += line_end;
  line_ += inner_breaks + (line_end > 0 ? 1 : 0);
  bytes_ += static_cast<std::uint64_t>(p - (data_ + begin_));
  begin_ = static_cast<std::size_t>(p - data_);
  return parse_result::record;
}

// Parses the comment line at begin_: its bytes up to the line end, quotes
// and delimiters included, as the record's one field.
csv_reader::parse_result csv_reader::parse_comment(csv_record& record) {
  const char* const start = data_ + begin_;
  const char* const end = data_ + view_end();
  const bool eof = view_eof();
  const char* p = start;
  while (p < end && *p != '\n' && *p != '\r') ++p;
  const int line_end = line_end_at(p, end, eof);
  if ((p == end && !eof) || line_end < 0) return parse_result::more;
  record.fields.emplace_back(start, static_cast<std::size_t>(p - start));
  record.comment = true;
  record.line = line_;
  p += line_end;
  line_ += line_end > 0 ? 1 : 0;
  bytes_ += static_cast<std::uint64_t>(p - start);
  begin_ = static_cast<std::size_t>(p - data_);
  return parse_result::record;
}

void csv_reader::set_chunk_size(std::uint64_t size) {
  assert(size > 0 && bytes_ == 0);
  chunk_size_ = size;
}

// Gives hash_ the bytes handed out since it was last given any, while they
// are still in the buffer.
void csv_reader::hash_handed_out() {
  hash_.update(data_ + hashed_, begin_ - hashed_);
  hashed_ = begin_;
}

void csv_reader::end_chunk() {
  hash_handed_out();
  chunks_.push_back({bytes_, hash_.value()});
  hash_.reset();
  chunk_start_ = bytes_;
}

void csv_reader::verify_against(const std::vector<input_chunk>& chunks) {
  assert(bytes_ == 0 && begin_ == 0);
  expected_ = &chunks;
}

std::size_t csv_reader::view_end() const {
  return expected_ != nullptr ? begin_ + static_cast<std::size_t>(verified_end_ - bytes_) : end_;
}

bool csv_reader::view_eof() const { return expected_ != nullptr || eof_; }

// Reads the whole of the next expected chunk into the buffer and compares its
// digest; with no chunk expected any more, the input must end. False at the
// end of the input, and when it changed (changed_ set) or cannot be read.
bool csv_reader::verify_next_chunk() {
  if (next_chunk_ == expected_->size()) {
    while (begin_ == end_ && !eof_) fill();
    changed_ = begin_ != end_;
    return false;
  }
  const input_chunk& chunk = (*expected_)[next_chunk_];
  const auto size = static_cast<std::size_t>(chunk.end - bytes_);
  while (end_ - begin_ < size && !eof_) fill();
  if (read_error_ != 0) return false;
  if (end_ - begin_ >= size) {
    hash_.reset();
    hash_.update(data_ + begin_, size);
  }
  if (end_ - begin_ < size || hash_.value() != chunk.hash) {
    changed_ = true;
    return false;
  }
  verified_end_ = chunk.end;
  ++next_chunk_;
  return true;
}

// The parser reads the bytes up to view_end(). While it verifies, that is the
// end of the chunk proved the same, taken as the end of the input: a record
// ends there as it did in the first pass, which cut the chunk after a whole
// record, and nothing after it can change the record's fields.
bool csv_reader::next(csv_record& record) {
  static constexpr char kByteOrderMark[] = "\xEF\xBB\xBF";
  for (;;) {
    if (read_error_ != 0 || malformed_line_ != 0 || changed_) return false;
    if (expected_ != nullptr && bytes_ == verified_end_ && !verify_next_chunk()) return false;
    const std::size_t end = view_end();
    const bool eof = view_eof();
    if (!start_checked_) {
      if (end - begin_ < 3 && !eof) {
        fill();
        continue;
      }
      start_checked_ = true;
      if (end - begin_ >= 3 && std::memcmp(data_ + begin_, kByteOrderMark, 3) == 0) {
        begin_ += 3;
        bytes_ += 3;
        byte_order_mark_ = true;
        continue;
      }
    }
    if (begin_ == end && eof) {
      // While verifying, the chunk's end was met above.
      assert(expected_ == nullptr);
      if (bytes_ > chunk_start_) end_chunk();
      return false;
    }
    switch (parse(record)) {
      case parse_result::record:
        if (expected_ == nullptr && bytes_ - chunk_start_ >= chunk_size_) end_chunk();
        return true;
      case parse_result::malformed:
        return false;
      case parse_result::more:
        fill();
        break;
    }
  }
}

}  // namespace relcalc
