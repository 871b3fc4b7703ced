// Fuzz target: relcalc-lsp's server given any input as a document, in both
// position encodings: opened, asked every request at places spread over it,
// edited by a change that the input's first bytes choose, and given the
// input as a message of its own. Nothing may crash, and every request must
// get an answer.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>

#include "lsp_server.h"

namespace {

using nlohmann::json;

// The messages a server sends, counted by whether they answer a request.
struct sent {
  std::size_t answers = 0;
};

void drive(std::string_view input, bool utf8) {
  sent out;
  relcalc::lsp_server server([&out](const std::string& body) {
    if (json::parse(body).contains("id")) ++out.answers;
  });
  std::size_t asked = 0;
  auto ask = [&](const std::string& method, json params) {
    server.handle(
        json{{"jsonrpc", "2.0"}, {"id", ++asked}, {"method", method}, {"params", params}}.dump(
            -1, ' ', false, json::error_handler_t::replace));
  };
  json capabilities = json::object();
  if (utf8) capabilities["general"]["positionEncodings"] = {"utf-8"};
  ask("initialize", {{"capabilities", capabilities}});
  const std::string uri = "file:///fuzz.txt";
  const std::string text(input);
  server.handle(json{{"jsonrpc", "2.0"},
                     {"method", "textDocument/didOpen"},
                     {"params", {{"textDocument", {{"uri", uri}, {"version", 1}, {"text", text}}}}}}
                    .dump(-1, ' ', false, json::error_handler_t::replace));
  server.publish_changed();
  const json document = {{"uri", uri}};
  std::size_t lines = 1;
  for (char c : input) lines += c == '\n' ? 1 : 0;
  for (std::size_t k = 0; k < 24; ++k) {
    const json at = {{"line", k * 7 % (lines + 1)}, {"character", k * 5 % 40}};
    const json place = {{"textDocument", document}, {"position", at}};
    for (const char* method : {"textDocument/hover", "textDocument/definition",
                               "textDocument/completion", "textDocument/prepareRename"})
      ask(method, place);
    ask("textDocument/references", {{"textDocument", document},
                                    {"position", at},
                                    {"context", {{"includeDeclaration", true}}}});
    ask("textDocument/rename",
        {{"textDocument", document}, {"position", at}, {"newName", "Renamed"}});
  }
  ask("textDocument/documentSymbol", {{"textDocument", document}});
  ask("textDocument/semanticTokens/full", {{"textDocument", document}});
  ask("textDocument/codeAction",
      {{"textDocument", document},
       {"range",
        {{"start", {{"line", 0}, {"character", 0}}}, {"end", {{"line", lines}, {"character", 0}}}}},
       {"context", {{"diagnostics", json::array()}}}});
  // A change that the first bytes place, replacing a few bytes with others.
  const auto byte = [&](std::size_t i) {
    return i < input.size() ? static_cast<unsigned char>(input[i]) : 0U;
  };
  const json from = {{"line", byte(0) % (lines + 1)}, {"character", byte(1) % 64}};
  const json to = {{"line", byte(2) % (lines + 1)}, {"character", byte(3) % 64}};
  server.handle(json{
      {"jsonrpc", "2.0"},
      {"method", "textDocument/didChange"},
      {"params",
       {{"textDocument", {{"uri", uri}, {"version", 2}}},
        {"contentChanges",
         {{{"range", {{"start", from}, {"end", to}}}, {"text", text.substr(0, byte(4) % 8)}}}}}}}
                    .dump(-1, ' ', false, json::error_handler_t::replace));
  server.publish_changed();
  ask("textDocument/codeLens", {{"textDocument", document}});
  ask("textDocument/hover", {{"textDocument", document}, {"position", from}});
  server.handle(input);
  if (out.answers < asked) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  drive(input, true);
  drive(input, false);
  return 0;
}
