// The framing of messages read from a pipe: headers in any case and order,
// bodies split across writes, broken headers skipped, the stream's end.
#include "message_framing.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <istream>
#include <string>
#include <thread>
#include <vector>

namespace relcalc {
namespace {

// What a reader makes of `chunks`, written to a pipe one at a time.
std::vector<std::pair<frame_status, std::string>> read_all(std::vector<std::string> chunks) {
  int fds[2];
  EXPECT_EQ(pipe(fds), 0);
  std::thread writer([&chunks, fd = fds[1]] {
    for (const std::string& c : chunks)
      EXPECT_EQ(write(fd, c.data(), c.size()), static_cast<ssize_t>(c.size()));
    close(fd);
  });
  message_reader reader(fds[0]);
  std::vector<std::pair<frame_status, std::string>> got;
  for (std::string body;;) {
    frame_status status = reader.next(body);
    got.emplace_back(status, status == frame_status::message ? body : "");
    if (status == frame_status::end) break;
  }
  writer.join();
  close(fds[0]);
  return got;
}

using frames = std::vector<std::pair<frame_status, std::string>>;

TEST(MessageFraming, ReadsBodiesWhateverTheHeadersAndWrites) {
  EXPECT_EQ(read_all({frame_message("{}") + frame_message("[1,2]")}),
            (frames{{frame_status::message, "{}"},
                    {frame_status::message, "[1,2]"},
                    {frame_status::end, ""}}));
  // Another header first, the name in another case, blanks, a bare LF, and
  // the body cut across writes.
  EXPECT_EQ(
      read_all({"Content-Type: application/vscode-jsonrpc; charset=utf-8\r\ncontent-length:  5 \n",
                "\r\nab", "cde"}),
      (frames{{frame_status::message, "abcde"}, {frame_status::end, ""}}));
  EXPECT_EQ(read_all({"Content-Length: 0\r\n\r\n"}),
            (frames{{frame_status::message, ""}, {frame_status::end, ""}}));
}

TEST(MessageFraming, SkipsBrokenHeadersAndEndsOnACutBody) {
  EXPECT_EQ(read_all({"Content-Length: x\r\n\r\n", "Content-Type: a\r\n\r\n", frame_message("ok"),
                      "Content-Length: 10\r\n\r\nshort"}),
            (frames{{frame_status::bad_header, ""},
                    {frame_status::bad_header, ""},
                    {frame_status::message, "ok"},
                    {frame_status::end, ""}}));
}

// A body read as a stream, in part or whole, leaves the reader at the next
// message; a body cut by the stream's end says so.
TEST(MessageFraming, StreamsABodyAsItIsRead) {
  int fds[2];
  ASSERT_EQ(pipe(fds), 0);
  const std::string bytes =
      "Content-Length: 5\r\n\r\nabcde" + frame_message("next") + "Content-Length: 9\r\n\r\ncut";
  ASSERT_EQ(write(fds[1], bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
  close(fds[1]);
  message_reader reader(fds[0]);
  std::size_t length = 0;
  ASSERT_EQ(reader.next_header(length), frame_status::message);
  ASSERT_EQ(length, 5U);
  {
    body_stream body(reader, length);
    std::istream in(&body);
    EXPECT_EQ(in.get(), 'a');
    EXPECT_TRUE(body.finish());
  }
  std::string next;
  ASSERT_EQ(reader.next(next), frame_status::message);
  EXPECT_EQ(next, "next");
  ASSERT_EQ(reader.next_header(length), frame_status::message);
  body_stream cut(reader, length);
  std::istream in(&cut);
  std::string text;
  in >> text;
  EXPECT_EQ(text, "cut");
  EXPECT_FALSE(cut.finish());
  close(fds[0]);
}

}  // namespace
}  // namespace relcalc
