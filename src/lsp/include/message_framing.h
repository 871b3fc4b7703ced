// The framing of JSON-RPC messages on a byte stream, as language servers and
// their clients exchange them: a header of "Name: value" lines ending in an
// empty line, whose Content-Length gives the size in bytes of the body that
// follows. This file's external interface is frame_status, message_reader
// and frame_message.
#ifndef RELCALC_MESSAGE_FRAMING_H_
#define RELCALC_MESSAGE_FRAMING_H_

#include <cstddef>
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

// `body` framed with its Content-Length header.
std::string frame_message(std::string_view body);

}  // namespace relcalc

#endif  // RELCALC_MESSAGE_FRAMING_H_
