// The language server's handling of messages. This file's external
// interface is lsp_server (lsp_server.h).
#include "lsp_server.h"

#include <algorithm>
#include <exception>
#include <utility>

#include "explain.h"
#include "finding_names.h"
#include "language_features.h"
#include "quick_fixes.h"

namespace relcalc {

using nlohmann::json;

namespace {

// The protocol's error codes.
enum error_code : int {
  parse_error = -32700,
  invalid_request = -32600,
  method_not_found = -32601,
  invalid_params = -32602,
  internal_error = -32603,
  server_not_initialized = -32002,
  request_failed = -32803,
};

// A request that cannot be answered, with the error to answer it with.
struct request_error {
  int code;
  std::string message;
};

// The text of `message` as JSON; bytes that are no UTF-8 are replaced.
std::string json_text(const json& message) {
  // The indent of -1 keeps the JSON on one line, and the replace handler matters because dump's
  // default is to throw on invalid UTF-8, which would lose the whole message over one bad byte.
  return message.dump(-1, ' ', false, json::error_handler_t::replace);
}

// A position of the protocol.
text_position position_of(const json& p) {
  // A missing or mistyped member throws json::exception, which dispatch answers as invalid
  // parameters for a request and drops for a notification. The character is a count in the agreed
  // encoding, not a byte offset.
  return {p.at("line").get<std::size_t>(), p.at("character").get<std::size_t>()};
}

// The file path that a file: URI names, percent escapes decoded; the URI
// itself for another scheme.
std::string path_of(std::string_view uri) {
  if (!uri.starts_with("file://")) return std::string(uri);
  uri.remove_prefix(7);
  std::string path;
  for (std::size_t i = 0; i < uri.size(); ++i) {
    auto hex = [](char c) {
      return c >= '0' && c <= '9'   ? c - '0'
             : c >= 'a' && c <= 'f' ? c - 'a' + 10
             : c >= 'A' && c <= 'F' ? c - 'A' + 10
                                    : -1;
    };
    // An escape counts only when two hex digits follow, so a stray "%" or "%zz" stays in the path
    // as written. In "a%20b" the digits give 2 * 16 + 0 = 32, a space, and the path becomes "a b".
    if (uri[i] == '%' && i + 2 < uri.size() && hex(uri[i + 1]) >= 0 && hex(uri[i + 2]) >= 0) {
      path += static_cast<char>(hex(uri[i + 1]) * 16 + hex(uri[i + 2]));
      // Together with the loop's own step this passes all three characters of the escape, so a
      // decoded "%" is not read as the start of another one.
      i += 2;
    } else {
      path += uri[i];
    }
  }
  return path;
}

// Applies the -W option `name` (without "-W"), as relcalc's command line
// does, to `options`; false for a name that is no warning's.
bool apply_warning(std::string name, finding_options& options) {
  // The prefix is optional, so "-Wno-x" and "no-x" both silence x, while "x" lets it through
  // again. An unknown name returns false before the options are touched.
  if (name.starts_with("-W")) name.erase(0, 2);
  const bool off = name.starts_with("no-");
  const std::string kind = off ? name.substr(3) : name;
  auto names = finding_names();
  if (std::find(names.begin(), names.end(), kind) == names.end()) return false;
  if (off)
    options.silenced.insert(kind);
  else
    options.silenced.erase(kind);
  return true;
}

}  // namespace

lsp_server::lsp_server(message_sink send) : sink_(std::move(send)) {}

lsp_server::~lsp_server() = default;

void lsp_server::send(const json& message) {
  // The lock is often held already when this runs, as handle_message keeps it while respond and
  // fail call here, so mutex_ has to be one that its owner can lock again. Taking it here as well
  // keeps messages whole when the caller holds no lock, as in bad_frame.
  std::lock_guard lock(mutex_);
  sink_(json_text(message));
}

void lsp_server::respond(const json& id, json result) {
  send({{"jsonrpc", "2.0"}, {"id", id}, {"result", std::move(result)}});
}

void lsp_server::fail(const json& id, int code, const std::string& message) {
  send({{"jsonrpc", "2.0"}, {"id", id}, {"error", {{"code", code}, {"message", message}}}});
}

void lsp_server::bad_frame() {
  // With no readable body there is no request id to quote, so the error carries a null id.
  fail(nullptr, parse_error, "the message's header has no valid Content-Length");
}

void lsp_server::handle(std::string_view body) {
  // With exceptions turned off, parse returns a discarded value for malformed text, which
  // handle_message tests for first.
  handle_message(json::parse(body, nullptr, false));
}

void lsp_server::handle_message(json message) {
  // Held until the message is fully handled, so the documents, settings and flags cannot change
  // under a handler when run_ended or publish_changed is called from another thread.
  std::lock_guard lock(mutex_);
  if (message.is_discarded()) return fail(nullptr, parse_error, "the message is no valid JSON");
  if (!message.is_object()) return fail(nullptr, invalid_request, "a message is a JSON object");
  const auto method = message.find("method");
  const auto id = message.find("id");
  // An id that is null, fractional or of another type does not count, and such a message is then
  // treated as a notification and gets no answer.
  const bool has_id = id != message.end() && (id->is_number_integer() || id->is_string());
  if (method == message.end()) return;  // the answer to one of the server's requests
  if (!method->is_string())
    return has_id ? fail(*id, invalid_request, "a request's method is a string") : void();
  auto params = message.find("params");
  // Stands in for absent params, so handlers can look members up without a null test. It is a
  // named object because dispatch takes a modifiable reference, through which didOpen and
  // didChange move text out of the message instead of copying it.
  json none = json::object();
  dispatch(method->get<std::string>(), has_id ? *id : json(), has_id,
           params == message.end() ? none : *params);
}

void lsp_server::dispatch(const std::string& method, const json& id, bool is_request,
                          json& params) {
  if (!is_request) {
    try {
      notification(method, params);
    } catch (const std::exception&) {
      // A notification that cannot be read is dropped, as it has no answer.
    }
    return;
  }
  // This test comes before the one for shutdown, and initialize is the one request let through.
  // Notifications have returned above, so exit still works in either state.
  if (!initialized_ && method != "initialize")
    return fail(id, server_not_initialized, "the server is not initialized");
  if (shut_down_) return fail(id, invalid_request, "the server is shut down");
  try {
    // The result is computed in full before respond sends anything, so a handler that throws leads
    // to one error answer and no result.
    respond(id, request(method, params));
  } catch (const request_error& e) {
    // request_error is not a std::exception and needs its own handler. The json::exception and
    // bad_alloc handlers must stay ahead of the std::exception one, which would otherwise catch
    // both.
    fail(id, e.code, e.message);
  } catch (const json::exception& e) {
    fail(id, invalid_params, std::string("invalid parameters: ") + e.what());
  } catch (const std::bad_alloc&) {
    fail(id, internal_error, "out of memory");
  } catch (const std::exception& e) {
    fail(id, internal_error, e.what());
  }
}

json lsp_server::request(const std::string& method, const json& params) {
  if (method == "initialize") {
    if (initialized_) throw request_error{invalid_request, "the server is already initialized"};
    return initialize(params);
  }
  if (method == "shutdown") {
    // The flag also makes run_ended discard a result that still arrives after the cancel.
    shut_down_ = true;
    runs_.cancel();
    return nullptr;
  }
  if (method == "workspace/executeCommand") return execute(params);
  // Checking the name before the document gives an unknown method method_not_found rather than a
  // complaint about its parameters. A name added here also needs a branch below, since whatever is
  // left at the end is handled as a rename.
  static const char* const kDocumentMethods[] = {
      "textDocument/hover",      "textDocument/definition",
      "textDocument/references", "textDocument/documentSymbol",
      "textDocument/completion", "textDocument/prepareRename",
      "textDocument/rename",     "textDocument/semanticTokens/full",
      "textDocument/codeAction", "textDocument/codeLens",
      "textDocument/diagnostic"};
  if (std::find(std::begin(kDocumentMethods), std::end(kDocumentMethods), method) ==
      std::end(kDocumentMethods))
    throw request_error{method_not_found, "no method " + method};
  open_document* doc = document_of(params);
  if (doc == nullptr) throw request_error{invalid_params, "the document is not open"};
  const std::string uri = params.at("textDocument").at("uri").get<std::string>();
  // The context refers to the document's text, model and run without owning them, so it must not
  // outlive this call. document_of has just made sure that the model exists.
  const feature_context c{doc->text, *doc->model, doc->run ? &*doc->run : nullptr, encoding_, uri};
  if (method == "textDocument/documentSymbol") return document_symbols(c);
  if (method == "textDocument/semanticTokens/full") return semantic_tokens(c);
  if (method == "textDocument/codeLens") return code_lenses(c);
  if (method == "textDocument/diagnostic") return {{"kind", "full"}, {"items", diagnostics_of(c)}};
  if (method == "textDocument/codeAction") {
    const json& range = params.at("range");
    return quick_fixes(c, range.at("start").at("line").get<std::size_t>(),
                       range.at("end").at("line").get<std::size_t>());
  }
  // The methods answered above carry no position, so reading it any earlier would make them fail
  // as invalid requests.
  const text_position at = position_of(params.at("position"));
  if (method == "textDocument/hover") return hover(c, at);
  if (method == "textDocument/definition") return definition(c, at);
  if (method == "textDocument/references") return references(c, at);
  if (method == "textDocument/completion") return completion(c, at);
  if (method == "textDocument/prepareRename") return prepare_rename(c, at);
  try {
    return rename(c, at, params.at("newName").get<std::string>());
  } catch (const rename_refused& e) {
    // Translated here because rename_refused is a std::runtime_error, which dispatch would
    // otherwise report as an internal error.
    throw request_error{request_failed, e.what()};
  }
}

json lsp_server::initialize(const json& params) {
  const json encodings =
      params.value("/capabilities/general/positionEncodings"_json_pointer, json::array());
  // UTF-16 holds unless the client lists "utf-8" anywhere, so ["utf-16", "utf-8"] selects UTF-8
  // whatever the order. The answer below reports the choice, and later positions are read by it.
  encoding_ = position_encoding::utf16;
  if (encodings.is_array())
    for (const json& e : encodings)
      if (e == "utf-8") encoding_ = position_encoding::utf8;
  lens_refresh_ =
      params.value("/capabilities/workspace/codeLens/refreshSupport"_json_pointer, false) == true;
  // The contains test is needed because operator[] on a const object must not be given a missing
  // key. If the settings throw, initialized_ stays false and the client can send initialize again.
  if (params.contains("initializationOptions")) apply_settings(params["initializationOptions"]);
  initialized_ = true;
  json legend = json::array();
  for (std::string_view t : token_types()) legend.push_back(t);
  return {
      {"capabilities",
       {{"positionEncoding", encoding_ == position_encoding::utf8 ? "utf-8" : "utf-16"},
        {"textDocumentSync",
         {{"openClose", true}, {"change", 2}, {"save", {{"includeText", false}}}}},
        {"hoverProvider", true},
        {"definitionProvider", true},
        {"referencesProvider", true},
        {"documentSymbolProvider", true},
        {"completionProvider", {{"triggerCharacters", {"(", ","}}}},
        {"renameProvider", {{"prepareProvider", true}}},
        {"semanticTokensProvider",
         {{"legend", {{"tokenTypes", legend}, {"tokenModifiers", json::array()}}}, {"full", true}}},
        {"codeActionProvider", {{"codeActionKinds", {"quickfix"}}}},
        {"codeLensProvider", {{"resolveProvider", false}}},
        {"executeCommandProvider", {{"commands", {"relcalc.run", "relcalc.explain"}}}}}},
      {"serverInfo", {{"name", "relcalc-lsp"}, {"version", RELCALC_VERSION}}}};
}

void lsp_server::apply_settings(const json& settings) {
  if (!settings.is_object()) return;
  // The settings may come wrapped in a "relcalc" member or bare.
  const json& relcalc = settings.contains("relcalc") ? settings["relcalc"] : settings;
  if (!relcalc.is_object()) return;
  // Changes are gathered in a copy and assigned at the end, so an exception on the way leaves the
  // current settings whole. A key that is absent keeps its present value.
  server_settings next = settings_;
  if (relcalc.contains("warnings")) {
    // The list replaces the earlier one instead of adding to it. Its entries apply in order, so
    // ["no-x", "x"] ends with x reported.
    next.findings.silenced.clear();
    std::string unknown;
    for (const json& w : relcalc["warnings"])
      if (!w.is_string() || !apply_warning(w.get<std::string>(), next.findings))
        unknown += (unknown.empty() ? "" : ", ") + w.dump();
    if (!unknown.empty())
      send({{"jsonrpc", "2.0"},
            {"method", "window/showMessage"},
            {"params",
             {{"type", 2}, {"message", "relcalc.warnings: no warning is named " + unknown}}}});
  }
  // A negative number, a fraction or another type fails this test and leaves the old limit,
  // without a message.
  if (relcalc.contains("maxFindings") && relcalc["maxFindings"].is_number_unsigned())
    next.findings.max_per_kind = relcalc["maxFindings"].get<std::size_t>();
  if (relcalc.contains("runOnSave") && relcalc["runOnSave"].is_boolean())
    next.run_on_save = relcalc["runOnSave"].get<bool>();
  if (relcalc.contains("runSizeLimit") && relcalc["runSizeLimit"].is_number_unsigned())
    next.run_size_limit = relcalc["runSizeLimit"].get<std::size_t>();
  settings_ = std::move(next);
  // Every model is made anew with the findings the settings let through.
  for (auto& [uri, doc] : documents_) {
    // Runs go too, as start_run hands the findings options to each run. The changed flag makes
    // publish_changed send the diagnostics again.
    doc.model.reset();
    doc.run.reset();
    doc.changed = true;
  }
}

void lsp_server::notification(const std::string& method, json& params) {
  // Tested before initialized_, so that a client can end a server it has not initialized.
  if (method == "exit") {
    exited_ = true;
    return;
  }
  if (!initialized_) return;
  if (method == "initialized") return;
  if (method == "workspace/didChangeConfiguration") return apply_settings(params.at("settings"));
  if (method == "textDocument/didOpen") {
    json& item = params.at("textDocument");
    const std::string uri = item.at("uri").get<std::string>();
    // run_ended tells results apart by URI and version alone, and a reopened document may repeat
    // an earlier version number. Cancelling keeps an old run from being taken for one of the new
    // text.
    runs_.cancel();
    // emplace would leave an existing entry as it was, so a document opened twice must be erased
    // first for the new text to count.
    documents_.erase(uri);
    const std::int64_t version = item.value("version", 0);
    std::string& text = item.at("text").get_ref<std::string&>();
    documents_.emplace(
        uri, open_document{text_document(std::move(text), version), nullptr, std::nullopt, true});
    return;
  }
  if (method == "textDocument/didChange") return did_change(params);
  if (method == "textDocument/didClose") {
    const std::string uri = params.at("textDocument").at("uri").get<std::string>();
    // The empty list clears what the client still shows for the document. A URI that was not open
    // gets no message.
    if (documents_.erase(uri) != 0)
      send({{"jsonrpc", "2.0"},
            {"method", "textDocument/publishDiagnostics"},
            {"params", {{"uri", uri}, {"diagnostics", json::array()}}}});
    return;
  }
  if (method == "textDocument/didSave") {
    open_document* doc = document_of(params);
    if (doc != nullptr && settings_.run_on_save)
      start_run(params.at("textDocument").at("uri").get<std::string>(), *doc);
  }
  // Other notifications, $/cancelRequest among them, need nothing: every
  // request is answered before the next message is read.
}

void lsp_server::did_change(json& params) {
  const json& item = params.at("textDocument");
  auto found = documents_.find(item.at("uri").get<std::string>());
  if (found == documents_.end()) return;  // a change to a document not open
  open_document& doc = found->second;
  // A change without a version counts as one past the current, so that results of a run on the
  // older text no longer match in run_ended.
  const std::int64_t version = item.value("version", doc.text.version() + 1);
  runs_.cancel();
  // Changes apply in order, and each range refers to the text left by the one before. If the first
  // inserts "X" at the start of "abc", characters 1 to 2 in the second mean "a", not "b".
  for (json& change : params.at("contentChanges")) {
    std::string& text = change.at("text").get_ref<std::string&>();
    // No range means that the text replaces the whole document, so it can be moved in.
    if (!change.contains("range")) {
      doc.text = text_document(std::move(text), version);
      continue;
    }
    const json& range = change.at("range");
    std::size_t from = doc.text.offset_of(position_of(range.at("start")), encoding_);
    std::size_t to = doc.text.offset_of(position_of(range.at("end")), encoding_);
    // A range given backwards is taken as the same span, which keeps from <= to for replace.
    if (to < from) std::swap(from, to);
    doc.text.replace(from, to, text, version);
  }
  // Both describe the old text. The model is not rebuilt here but on its next use, so several
  // changes in a row cost one analysis.
  doc.model.reset();
  doc.run.reset();
  doc.changed = true;
}

// Finds the open document that the parameters name, or returns null; a missing URI throws
// json::exception. The model is built on first use and kept until did_change or apply_settings
// drops it, so callers can dereference it. The pointer is good only while the entry stays in
// documents_.
lsp_server::open_document* lsp_server::document_of(const json& params) {
  auto found = documents_.find(params.at("textDocument").at("uri").get<std::string>());
  if (found == documents_.end()) return nullptr;
  open_document& doc = found->second;
  if (!doc.model) doc.model = std::make_unique<document_model>(doc.text, settings_.findings);
  return &doc;
}

// Expects the caller to hold mutex_, as it reads and changes the document. It may be the first to
// need the model after a change, so it builds one just as document_of does.
void lsp_server::publish(const std::string& uri, open_document& doc) {
  if (!doc.model) doc.model = std::make_unique<document_model>(doc.text, settings_.findings);
  const feature_context c{doc.text, *doc.model, doc.run ? &*doc.run : nullptr, encoding_, uri};
  send({{"jsonrpc", "2.0"},
        {"method", "textDocument/publishDiagnostics"},
        {"params",
         {{"uri", uri}, {"version", doc.text.version()}, {"diagnostics", diagnostics_of(c)}}}});
  // Cleared here rather than in publish_changed, so that a publication from run_ended also counts
  // and is not repeated.
  doc.changed = false;
}

void lsp_server::publish_changed() {
  std::lock_guard lock(mutex_);
  // Documents without the flag are skipped, so several edits handled between two calls lead to one
  // publication, of the latest text.
  for (auto& [uri, doc] : documents_)
    if (doc.changed) publish(uri, doc);
}

json lsp_server::execute(const json& params) {
  const std::string command = params.at("command").get<std::string>();
  const json arguments = params.value("arguments", json::array());
  if (command != "relcalc.run" && command != "relcalc.explain")
    throw request_error{invalid_params, "no command " + command};
  if (!arguments.is_array() || arguments.empty() || !arguments[0].is_string())
    throw request_error{invalid_params, command + " takes the document's URI first"};
  const std::string uri = arguments[0].get<std::string>();
  // Looked up directly because the URI is in the arguments and not under textDocument, where
  // document_of reads it. No model is needed for either command.
  auto found = documents_.find(uri);
  if (found == documents_.end()) throw request_error{invalid_params, "the document is not open"};
  open_document& doc = found->second;
  // The limit holds for both commands, and a document of exactly that size is still accepted.
  // start_run has the same test, but can only show a message, while here the request can be
  // answered with an error.
  if (doc.text.text().size() > settings_.run_size_limit)
    throw request_error{request_failed, "the document is larger than relcalc.runSizeLimit (" +
                                            std::to_string(settings_.run_size_limit) + " bytes)"};
  if (command == "relcalc.run") {
    start_run(uri, doc);
    // Null says only that the run was started; its results reach the client later through
    // run_ended.
    return nullptr;
  }
  if (arguments.size() < 2 || !arguments[1].is_string())
    throw request_error{invalid_params, "relcalc.explain takes a row, such as person('ann',70)"};
  const std::string rows[] = {arguments[1].get<std::string>()};
  std::string text;
  std::vector<unexplained> errors;
  // This works within the request, with mutex_ held, so other messages and finished runs wait for
  // it. A failure is not a protocol error: the text of the errors becomes the result.
  if (!explain_text(doc.text.text(), path_of(uri), rows, text, errors))
    text = unexplained_text(errors, "relcalc");
  return text;
}

void lsp_server::start_run(const std::string& uri, open_document& doc) {
  // didSave has no answer that could carry an error, so the refusal is shown as a message.
  if (doc.text.text().size() > settings_.run_size_limit) {
    send({{"jsonrpc", "2.0"},
          {"method", "window/showMessage"},
          {"params",
           {{"type", 2},
            {"message", "relcalc: not run: the document is larger than relcalc.runSizeLimit (" +
                            std::to_string(settings_.run_size_limit) + " bytes)"}}}});
    return;
  }
  // The URI is captured by value because the caller's string may be gone when the run ends. The
  // server itself is captured by pointer and must outlive the callback. The version passed in is
  // what run_ended compares.
  runs_.start(doc.text.text(), doc.text.version(), settings_.findings,
              [this, uri](run_results results) { run_ended(uri, std::move(results)); });
}

void lsp_server::run_ended(const std::string& uri, run_results results) {
  std::lock_guard lock(mutex_);
  auto found = documents_.find(uri);
  // The document may have been closed or edited since the start. A run of version 3 that ends
  // after an edit to version 4 is dropped, as its findings would point into text that has moved.
  if (found == documents_.end() || shut_down_ || found->second.text.version() != results.version)
    return;
  // Stored before publishing, so that the diagnostics include those of the evaluation.
  found->second.run = std::move(results);
  publish(uri, found->second);
  // Sent only to clients that announced support. It is a request, so it needs an id of its own,
  // and the counter keeps ids distinct; the client's answer has no method, and handle_message
  // ignores it.
  if (lens_refresh_)
    send({{"jsonrpc", "2.0"},
          {"id", "relcalc-" + std::to_string(next_id_++)},
          {"method", "workspace/codeLens/refresh"}});
}

}  // namespace relcalc
