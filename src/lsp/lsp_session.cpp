// A client's session over two file descriptors. This file's external
// interface is serve_client (lsp_session.h).
#include "lsp_session.h"

#include <poll.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <istream>
#include <nlohmann/json.hpp>
#include <string>
#include <utility>

#include "lsp_server.h"
#include "message_framing.h"

namespace relcalc {

namespace {

// The most messages handled, while more keep coming, before the
// diagnostics of the documents they changed are published.
constexpr std::size_t kMostUnpublished = 64;

// Writes all of `bytes` to `fd`; false when it does not take them.
bool write_all(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    ssize_t wrote = write(fd, bytes.data(), bytes.size());
    if (wrote < 0 && errno == EINTR) continue;
    if (wrote <= 0) return false;
    bytes.remove_prefix(static_cast<std::size_t>(wrote));
  }
  return true;
}

// True when `fd` has bytes to read, or its end, right now.
bool readable(int fd) {
  pollfd p{fd, POLLIN, 0};
  return poll(&p, 1, 0) > 0;
}

}  // namespace

int serve_client(int in, int out) {
  std::atomic<bool> lost{false};
  lsp_server server([out, &lost](const std::string& body) {
    if (!lost.load() && !write_all(out, frame_message(body))) lost.store(true);
  });
  message_reader reader(in);
  std::size_t unpublished = 0;  // messages handled since the last publication
  while (!lost.load()) {
    std::size_t length = 0;
    const frame_status status = reader.next_header(length);
    if (status == frame_status::end) return 1;
    if (status == frame_status::bad_header) {
      server.bad_frame();
    } else {
      // The body is parsed as it is read: a large document is held by the
      // parser, not also as the message's bytes.
      body_stream body(reader, length);
      std::istream bytes(&body);
      nlohmann::json message = nlohmann::json::parse(bytes, nullptr, false);
      if (!body.finish()) return 1;
      server.handle_message(std::move(message));
    }
    if (server.exited()) return server.exit_status();
    // The diagnostics wait while more messages are waiting, so that edits
    // that come in a burst are published once, but not for ever.
    if (++unpublished >= kMostUnpublished || (!reader.has_buffered_header() && !readable(in))) {
      server.publish_changed();
      unpublished = 0;
    }
  }
  return 1;
}

}  // namespace relcalc
