// Collecting findings about an input and writing them in the compilers'
// form. This file's external interface is diagnostics, quote, count_of,
// blank_name and apostrophe_note (diagnostics.h).
#include "diagnostics.h"

#include <algorithm>
#include <utility>

#include "quoted_text.h"

namespace relcalc {

namespace {

// One finding as its line of text, and its note's line if it has one.
std::string format_one(std::string_view input_name, const diagnostic& d) {
  std::string text(input_name);
  text += ':' + std::to_string(d.line) + ':' + std::to_string(d.column) + ": warning: ";
  text += d.message + " [-W" + d.name + "]\n";
  if (!d.note.empty()) text += "  note: " + d.note + "\n";
  return text;
}

}  // namespace

bool diagnostics::comes_before(const kept_finding& a, const kept_finding& b) {
  if (a.d.line != b.d.line) return a.d.line < b.d.line;
  if (a.d.column != b.d.column) return a.d.column < b.d.column;
  // No two findings share `added`, so this is a total order and std::sort needs no stability to
  // keep findings at one place in the order added.
  return a.added < b.added;
}

// A kind that has its fill keeps the finding only when it comes before the
// last one kept, which then only counts.
void diagnostics::add(diagnostic d) {
  // Marked before the silenced test, so a silenced finding still marks its line. Lines count from
  // 1, which leaves index 0 unused.
  if (lines_.size() <= d.line) lines_.resize(d.line + 1);
  lines_[d.line] = true;
  if (options_.silenced.count(d.name) != 0) return;
  ++count_;
  // Looked up before `d` is moved from on the next line, since the key is its name.
  kind_batch& kind = kinds_[d.name];
  kept_finding f{std::move(d), added_++};
  std::vector<kept_finding>& kept = kind.kept;
  // A limit of 0 keeps everything. `kept` is a heap under comes_before, so its front is the
  // finding latest in the input.
  if (options_.max_per_kind == 0 || kept.size() < options_.max_per_kind) {
    kept.push_back(std::move(f));
    std::push_heap(kept.begin(), kept.end(), comes_before);
    return;
  }
  ++kind.more;
  if (!comes_before(f, kept.front())) return;
  // Moves the latest finding to the back, where it can be overwritten before the heap is rebuilt.
  std::pop_heap(kept.begin(), kept.end(), comes_before);
  kept.back() = std::move(f);
  std::push_heap(kept.begin(), kept.end(), comes_before);
}

void diagnostics::add(std::size_t line, std::size_t offset, std::string_view name,
                      std::string message, std::string note) {
  add({line, offset + 1, std::string(name), std::move(message), std::move(note)});
}

std::vector<diagnostics::kept_finding> diagnostics::sorted_batch() const {
  std::vector<kept_finding> all;
  for (const auto& [name, kind] : kinds_) all.insert(all.end(), kind.kept.begin(), kind.kept.end());
  std::sort(all.begin(), all.end(), comes_before);
  return all;
}

std::vector<diagnostic> diagnostics::batch() const {
  std::vector<diagnostic> all;
  // Moves out of the sorted copy, so the kept findings stay for a later call.
  for (kept_finding& f : sorted_batch()) all.push_back(std::move(f.d));
  return all;
}

std::vector<std::pair<std::string, std::size_t>> diagnostics::batch_more() const {
  return more_of(sorted_batch());
}

// The kinds that had more, named in the order of their first finding in
// `sorted`, the batch in input order.
std::vector<std::pair<std::string, std::size_t>> diagnostics::more_of(
    const std::vector<kept_finding>& sorted) const {
  std::vector<std::pair<std::string, std::size_t>> more;
  std::unordered_set<std::string_view> named;
  for (const kept_finding& f : sorted) {
    const std::size_t beyond = kinds_.at(f.d.name).more;
    // `named` holds views into `sorted`, which stays unchanged here. A kind has more only once its
    // kept findings reached a limit of at least 1, so it is sure to appear in `sorted`.
    if (beyond != 0 && named.insert(f.d.name).second) more.emplace_back(f.d.name, beyond);
  }
  return more;
}

template <typename Write>
void diagnostics::take_batch(std::string_view input_name, Write&& write) {
  // Hands out the batch and then forgets it. The kinds must be cleared last, because more_of still
  // reads their counts; the line marks and count_ stay, so they span batches.
  std::vector<kept_finding> all = sorted_batch();
  for (const kept_finding& f : all) write(format_one(input_name, f.d));
  for (const auto& [name, beyond] : more_of(all))
    write("... and " + std::to_string(beyond) + " more like this [-W" + name + "]\n");
  kinds_.clear();
}

std::string diagnostics::take_text(std::string_view input_name) {
  std::string text;
  take_batch(input_name, [&text](const std::string& s) { text += s; });
  return text;
}

bool diagnostics::write(std::string_view input_name, std::FILE* to) {
  bool written = true;
  // A failed write does not stop the loop: later pieces are still tried, and the batch is cleared
  // either way. The result is true only if each piece, the flush and the stream's error state are
  // all good.
  take_batch(input_name, [&](const std::string& s) { written &= std::fputs(s.c_str(), to) >= 0; });
  return std::fflush(to) == 0 && written && std::ferror(to) == 0;
}

std::string quote(std::string_view text) {
  const char q = text.find('\'') == std::string_view::npos ? '\'' : '"';
  return q + escaped_controls(text) + q;
}

std::string count_of(std::size_t n, const char* one, const char* many) {
  return std::to_string(n) + " " + (n == 1 ? one : many);
}

const char* blank_name(char c) { return c == '\t' ? "tab" : "space"; }

std::string apostrophe_note(std::string_view text) {
  auto is_letter = [](char c) {
    // Bytes from 0x80 up count as letters, so the bytes of a non-ASCII UTF-8 letter pass.
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') ||
           static_cast<unsigned char>(c) >= 0x80;
  };
  if (text.size() < 4 || text.front() != '\'' || text.back() != '\'') return {};
  std::string written = "'";
  for (std::size_t i = 1; i + 1 < text.size(); ++i) {
    if (text[i] != '\'') {
      written.push_back(text[i]);
      continue;
    }
    // The loop skips the outer quotes, so both neighbours exist. One quote not between letters, as
    // in 'a 'b', drops the whole note.
    if (!is_letter(text[i - 1]) || !is_letter(text[i + 1])) return {};
    written.append("\u2019");
  }
  // `written` still lacks its closing quote, so equal sizes mean nothing was replaced. For
  // 'don't', 7 bytes, it holds 8 in UTF-8 rather than 6, as the new mark takes three bytes.
  if (written.size() == text.size() - 1) return {};
  return "a quoted value cannot hold a quote; relcalc-import writes one within text as \u2019: " +
         written + "'";
}

}  // namespace relcalc
