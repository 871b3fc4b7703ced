// Reading and writing framed JSON-RPC messages. This file's external
// interface is message_reader and frame_message (message_framing.h).
#include "message_framing.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cstring>

namespace relcalc {

namespace {

// The longest header line read; a longer one is cut there.
constexpr std::size_t kMaxHeaderLine = 4096;

// True when `line` names the header `name`, in any case, followed by a
// colon; `value` is then what follows the colon, without blanks.
bool header_value(std::string_view line, std::string_view name, std::string_view& value) {
  // The size test comes first because it makes the index of the colon valid. The colon must follow
  // the name directly, so a blank before it is no match.
  if (line.size() <= name.size() || line[name.size()] != ':') return false;
  for (std::size_t i = 0; i < name.size(); ++i) {
    auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c; };
    if (lower(line[i]) != lower(name[i])) return false;
  }
  value = line.substr(name.size() + 1);
  while (!value.empty() && (value.front() == ' ' || value.front() == '\t')) value.remove_prefix(1);
  while (!value.empty() && (value.back() == ' ' || value.back() == '\t')) value.remove_suffix(1);
  return true;
}

}  // namespace

bool message_reader::fill() {
  // The buffer is emptied only when all of it was handed out. Otherwise new bytes go behind the
  // unread ones and at_ stays valid.
  if (at_ > 0 && at_ == buffer_.size()) {
    buffer_.clear();
    at_ = 0;
  }
  char chunk[65536];
  for (;;) {
    ssize_t got = read(fd_, chunk, sizeof chunk);
    if (got > 0) {
      buffer_.append(chunk, static_cast<std::size_t>(got));
      return true;
    }
    // A read that a signal interrupted is tried again; the stream's end and other errors both give
    // false.
    if (got < 0 && errno == EINTR) continue;
    return false;
  }
}

bool message_reader::read_line(std::string& line) {
  line.clear();
  for (;;) {
    std::size_t end = buffer_.find('\n', at_);
    if (end != std::string::npos) {
      // Only the copy is cut: at_ still moves past the newline, so the rest of a long line is not
      // taken for another header line.
      std::size_t size = std::min(end - at_, kMaxHeaderLine);
      line.assign(buffer_, at_, size);
      at_ = end + 1;
      if (!line.empty() && line.back() == '\r') line.pop_back();
      return true;
    }
    if (!fill()) return false;
  }
}

frame_status message_reader::next_header(std::size_t& length) {
  std::string line;
  // Empty lines before a header are stepped over.
  do {
    if (!read_line(line)) return frame_status::end;
  } while (line.empty());
  bool valid = false;
  length = 0;
  while (!line.empty()) {
    std::string_view value;
    if (header_value(line, "Content-Length", value)) {
      const char* end = value.data() + value.size();
      auto [stop, error] = std::from_chars(value.data(), end, length);
      // The number must fill the whole value: "12" passes, while "12x", "-5", an empty value and
      // one too large for size_t do not. When the header is repeated, the last one decides.
      valid = error == std::errc() && stop == end;
    }
    // Reading goes on to the empty line even after a bad value, which leaves the reader just
    // behind the header.
    if (!read_line(line)) return frame_status::end;
  }
  return valid ? frame_status::message : frame_status::bad_header;
}

std::size_t message_reader::read_body(char* to, std::size_t size) {
  // Bytes read ahead are returned alone, even if fewer than `size`, so callers loop. Once they are
  // used up, the read asks for no more than `size` and cannot take bytes of the next message.
  // `size` must not be 0, as the result would look like the stream's end.
  if (at_ < buffer_.size()) {
    const std::size_t ahead = std::min(size, buffer_.size() - at_);
    std::memcpy(to, buffer_.data() + at_, ahead);
    at_ += ahead;
    return ahead;
  }
  for (;;) {
    ssize_t got = read(fd_, to, size);
    if (got < 0 && errno == EINTR) continue;
    return got > 0 ? static_cast<std::size_t>(got) : 0;
  }
}

frame_status message_reader::next(std::string& body) {
  std::size_t length = 0;
  const frame_status status = next_header(length);
  if (status != frame_status::message) return status;
  body.resize(length);
  for (std::size_t have = 0; have < length;) {
    const std::size_t got = read_body(body.data() + have, length - have);
    if (got == 0) return frame_status::end;
    have += got;
  }
  return frame_status::message;
}

body_stream::int_type body_stream::underflow() {
  if (gptr() != nullptr && gptr() < egptr()) return traits_type::to_int_type(*gptr());
  if (left_ == 0) return traits_type::eof();
  // Bounded by left_, so a body of 100000 bytes takes at least two reads, the last ending exactly
  // at the body's end.
  const std::size_t got = reader_.read_body(chunk_, std::min(left_, sizeof chunk_));
  if (got == 0) {
    cut_ = true;
    // With nothing left, later calls give eof without reading again; cut_ tells this end from a
    // complete body's.
    left_ = 0;
    return traits_type::eof();
  }
  left_ -= got;
  setg(chunk_, chunk_, chunk_ + got);
  return traits_type::to_int_type(*gptr());
}

// Each turn marks the chunk as used, which makes underflow fetch the next. A parser that stops
// early leaves bytes that would otherwise be read as the next header.
bool body_stream::finish() {
  while (underflow() != traits_type::eof()) setg(chunk_, egptr(), egptr());
  return !cut_;
}

bool message_reader::has_buffered_header() const {
  // The first newline ends the last header line, the second the empty line, with or without '\r'.
  return buffer_.find("\n\r\n", at_) != std::string::npos ||
         buffer_.find("\n\n", at_) != std::string::npos;
}

std::string frame_message(std::string_view body) {
  // The size counts bytes, not characters: a two-byte UTF-8 letter adds 2.
  std::string framed = "Content-Length: " + std::to_string(body.size()) + "\r\n\r\n";
  framed += body;
  return framed;
}

}  // namespace relcalc
