// The framing of JSON-RPC messages on a byte stream, as language servers and
// their clients exchange them: a header of "Name: value" lines ending in an
// empty line, whose Content-Length gives the size in bytes of the body that
// follows. This file's external interface is frame_status, message_reader
// body_stream and frame_message.
#ifndef RELCALC_MESSAGE_FRAMING_H_
#define RELCALC_MESSAGE_FRAMING_H_

#include <cstddef>
#include <streambuf>
#include <string>
#include <string_view>

namespace relcalc {

// What message_reader::next found.
enum class frame_status {
  message,     // a whole body was read
  bad_header,  // a header without a valid Content-Length, consumed
  end,         // the stream ended (or failed) before another message
};

// Reads framed messages from a file descriptor. Invariant: the bytes of
// buffer_ from at_ on are read from the stream and not handed out yet.
class message_reader {
 public:
  // Reads from `fd`, which must stay open while the reader is used.
  explicit message_reader(int fd) : fd_(fd) {}

  // Reads the next message's body into `body`.
  frame_status next(std::string& body);
  // Reads the next message's header; on frame_status::message, `length` is
  // the size of the body that follows, to be read with read_body.
  frame_status next_header(std::size_t& length);
  // Reads up to `size` bytes of the body into `to`: those read ahead first,
  // then from the stream; returns how many, 0 at the stream's end.
  std::size_t read_body(char* to, std::size_t size);

  // True when the bytes read ahead hold another whole header, so that the
  // next call to next() will not wait for the stream.
  bool has_buffered_header() const;

 private:
  // Reads more of the stream into the buffer; false at its end or on an
  // error.
  bool fill();
  // Reads one header line (without its line end) into `line`; false at the
  // stream's end.
  bool read_line(std::string& line);

  int fd_;
  std::string buffer_;
  std::size_t at_ = 0;
};

// The body of one message as a stream buffer, read as it is taken, so that
// a large body is never held whole. Invariant: left_ counts the bytes of
// the body not read from the reader yet.
class body_stream : public std::streambuf {
 public:
  // The body of `length` bytes that `reader` is at; the reader must outlive
  // the stream.
  body_stream(message_reader& reader, std::size_t length) : reader_(reader), left_(length) {}

  // Reads the rest of the body, unread; false when the stream ended before
  // it.
  bool finish();

 protected:
  int_type underflow() override;

 private:
  message_reader& reader_;
  std::size_t left_;
  bool cut_ = false;  // the stream ended within the body
  char chunk_[65536];
};

// `body` framed with its Content-Length header.
std::string frame_message(std::string_view body);

}  // namespace relcalc

#endif  // RELCALC_MESSAGE_FRAMING_H_
