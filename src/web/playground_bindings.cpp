// The playground's functions as the page's worker calls them from
// JavaScript: text in; output, echo size and findings out as plain objects.
// This file's external interface is the module's functions check, run and
// explain.
#include <emscripten/bind.h>
#include <emscripten/val.h>

#include <string>
#include <string_view>

#include "playground.h"

namespace {

using emscripten::val;

// `result` as the object {output, echoSize, findings: [{line, column,
// length, name, message, note, more}], tables: [{name, rows}]}, the output as
// a Uint8Array of its bytes (a copy, which the worker can hand on) so that
// they stay exact.
val to_object(const relcalc::playground_result& result) {
  val findings = val::array();
  for (const relcalc::finding& f : result.findings) {
    val one = val::object();
    one.set("line", static_cast<double>(f.where.line));
    one.set("column", static_cast<double>(f.where.column));
    one.set("length", static_cast<double>(f.length));
    one.set("name", f.where.name);
    one.set("message", f.where.message);
    one.set("note", f.where.note);
    one.set("more", static_cast<double>(f.more));
    findings.call<void>("push", one);
  }
  val out = val::object();
  const val bytes = val(emscripten::typed_memory_view(result.output.size(), result.output.data()));
  out.set("output", bytes.call<val>("slice"));
  out.set("echoSize", static_cast<double>(result.echo_size));
  out.set("findings", findings);
  val tables = val::array();
  for (const relcalc::derived_table& t : result.tables) {
    val one = val::object();
    one.set("name", t.name);
    one.set("rows", static_cast<double>(t.rows));
    tables.call<void>("push", one);
  }
  out.set("tables", tables);
  return out;
}

val check(const std::string& input) { return to_object(relcalc::check_text(input)); }

// The run's object, as to_object writes it; `on_part`, a function, is
// called with the words of each part of the run as it begins.
val run(const std::string& input, val on_part) {
  return to_object(relcalc::run_text(
      input, [&on_part](std::string_view doing) { on_part(std::string(doing)); }));
}

// {found, text}: relcalc --explain=ROW's answer for `row`.
val explain(const std::string& input, const std::string& row) {
  const relcalc::explanation answer = relcalc::explain_row(input, row);
  val out = val::object();
  out.set("found", answer.found);
  out.set("text", answer.text);
  return out;
}

}  // namespace

EMSCRIPTEN_BINDINGS(relcalc_playground) {
  emscripten::function("check", &check);
  emscripten::function("run", &run);
  emscripten::function("explain", &explain);
}
