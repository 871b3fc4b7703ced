// An open document as the server holds it: its bytes, its version, where its
// lines begin, and the conversion between the protocol's positions (a line
// and a character counted in UTF-8 bytes or UTF-16 code units) and byte
// offsets. This file's external interface is position_encoding,
// text_position and text_document.
#ifndef RELCALC_TEXT_DOCUMENT_H_
#define RELCALC_TEXT_DOCUMENT_H_

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace relcalc {

// How a position's character counts: in bytes or in UTF-16 code units. A
// byte that is no part of valid UTF-8 counts as one code unit.
enum class position_encoding { utf8, utf16 };

// A place in a document: a line and a character in it, both from 0.
struct text_position {
  std::size_t line = 0;
  std::size_t character = 0;
};

// A document's text and its lines. Lines end at "\n", as relcalc reads them;
// a "\r" at a line's end is no part of it either. Invariant: starts_[l] is the
// byte offset at which line l begins; there is always a line 0.
class text_document {
 public:
  // The document `text`, as version `version`.
  text_document(std::string text, std::int64_t version);

  // The whole text.
  const std::string& text() const { return text_; }
  // The version the client gave the text.
  std::int64_t version() const { return version_; }
  // The number of lines; a text ending in "\n" has an empty last one.
  std::size_t line_count() const { return starts_.size(); }
  // Line `l` without its line end; empty past the last line.
  std::string_view line(std::size_t l) const;

  // The byte offset of `p` in the text: a line past the end gives the
  // text's end, a character past its line's end that line's end, and a
  // character within a UTF-8 sequence the start of the next one.
  std::size_t offset_of(text_position p, position_encoding e) const;
  // The character, in encoding `e`, of byte `column` of line `l`.
  std::size_t character_of(std::size_t l, std::size_t column, position_encoding e) const;

  // Replaces the bytes [from, to) with `with`, as version `version`.
  // REQUIRES: from <= to <= text().size().
  void replace(std::size_t from, std::size_t to, std::string_view with, std::int64_t version);

 private:
  // Rebuilds starts_ from line `l` on.
  void index_lines(std::size_t l);

  std::string text_;
  std::int64_t version_;
  std::vector<std::size_t> starts_;
};

// The bytes of the valid UTF-8 sequence that begins at byte `at` of `text`:
// 1 to 4, and 1 where none begins there. REQUIRES: at < text.size().
std::size_t utf8_sequence_size(std::string_view text, std::size_t at);

}  // namespace relcalc

#endif  // RELCALC_TEXT_DOCUMENT_H_
