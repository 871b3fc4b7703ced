// The language server: the protocol's lifecycle, document sync, settings,
// requests and commands, over messages handed in one at a time and answers
// handed to a sink. This file's external interface is server_settings and
// lsp_server.
#ifndef RELCALC_LSP_SERVER_H_
#define RELCALC_LSP_SERVER_H_

#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>

#include "diagnostics.h"
#include "document_model.h"
#include "run_results.h"
#include "text_document.h"

namespace relcalc {

// What the client's configuration sets: the -W names applied in order, the
// findings shown of each kind (0: all), whether a save runs the document,
// and the largest document run.
struct server_settings {
  finding_options findings;
  bool run_on_save = true;
  std::size_t run_size_limit = std::size_t{50} * 1024 * 1024;
};

// Answers the messages of one client. Messages are handled on the caller's
// thread; a background run hands its results in from its own thread, under
// mutex_. Invariant: every open document's model, when made, is that of its
// current text.
class lsp_server {
 public:
  // Where the server's messages go, each a JSON text, one at a time.
  using message_sink = std::function<void(const std::string& body)>;

  explicit lsp_server(message_sink send);
  ~lsp_server();
  lsp_server(const lsp_server&) = delete;
  lsp_server& operator=(const lsp_server&) = delete;

  // Handles one message's body.
  void handle(std::string_view body);
  // Handles one message, parsed; a discarded value is one that was no JSON.
  void handle_message(nlohmann::json message);
  // Answers a message whose framing was broken.
  void bad_frame();
  // Publishes the diagnostics of the documents changed since the last call.
  void publish_changed();
  // True once `exit` was received.
  bool exited() const { return exited_; }
  // The process's exit status: 0 after shutdown then exit, else 1.
  int exit_status() const { return shut_down_ ? 0 : 1; }

 private:
  // An open document and what is known of it.
  struct open_document {
    text_document text;
    std::unique_ptr<document_model> model;
    std::optional<run_results> run;  // of the current version, if it ran
    bool changed = true;             // its diagnostics are to be published
  };

  // Hands `message` to the sink.
  void send(const nlohmann::json& message);
  // Answers the request `id` with `result`.
  void respond(const nlohmann::json& id, nlohmann::json result);
  // Answers the request `id` (null when unknown) with an error.
  void fail(const nlohmann::json& id, int code, const std::string& message);
  // Handles the request or notification `method`, answering a request.
  void dispatch(const std::string& method, const nlohmann::json& id, bool is_request,
                nlohmann::json& params);
  // The result of the request `method`; throws what is to be answered as an
  // error.
  nlohmann::json request(const std::string& method, const nlohmann::json& params);
  // Handles a notification; the texts of `params` are taken, not copied.
  void notification(const std::string& method, nlohmann::json& params);
  // Takes in the client's capabilities and options; returns the server's.
  nlohmann::json initialize(const nlohmann::json& params);
  // Applies the client's configuration; every document is checked anew.
  void apply_settings(const nlohmann::json& settings);
  // Applies the changes of didChange to their document.
  void did_change(nlohmann::json& params);
  // The open document of `params`'s textDocument, its model made; null, with
  // no answer, when none is open.
  open_document* document_of(const nlohmann::json& params);
  // Publishes the diagnostics of `doc`, the document `uri`, its model made.
  void publish(const std::string& uri, open_document& doc);
  // The result of workspace/executeCommand: relcalc.run or relcalc.explain.
  nlohmann::json execute(const nlohmann::json& params);
  // Runs the document in the background, unless it is over the size limit.
  void start_run(const std::string& uri, open_document& doc);
  // Takes in the results of a run, on the run's thread.
  void run_ended(const std::string& uri, run_results results);

  message_sink sink_;
  std::recursive_mutex mutex_;
  std::map<std::string, open_document> documents_;
  server_settings settings_;
  position_encoding encoding_ = position_encoding::utf16;
  bool initialized_ = false;
  bool shut_down_ = false;
  bool exited_ = false;
  bool lens_refresh_ = false;  // the client takes workspace/codeLens/refresh
  std::int64_t next_id_ = 0;   // of the server's own requests
  background_run runs_;        // last: stopped before the rest goes
};

}  // namespace relcalc

#endif  // RELCALC_LSP_SERVER_H_
