// An open document's text, lines and positions. This file's external
// interface is text_document and utf8_sequence_size (text_document.h).
#include "text_document.h"

#include <algorithm>
#include <cassert>
#include <cstring>
#include <utility>

namespace relcalc {

std::size_t utf8_sequence_size(std::string_view text, std::size_t at) {
  const auto lead = static_cast<unsigned char>(text[at]);
  std::size_t size = 1;
  if (lead >= 0xC2 && lead <= 0xDF)
    size = 2;
  else if (lead >= 0xE0 && lead <= 0xEF)
    size = 3;
  else if (lead >= 0xF0 && lead <= 0xF4)
    size = 4;
  if (size == 1 || at + size > text.size()) return 1;
  for (std::size_t i = 1; i < size; ++i)
    if ((static_cast<unsigned char>(text[at + i]) & 0xC0) != 0x80) return 1;
  // Overlong and surrogate forms are no valid UTF-8.
  const auto second = static_cast<unsigned char>(text[at + 1]);
  if ((lead == 0xE0 && second < 0xA0) || (lead == 0xED && second > 0x9F) ||
      (lead == 0xF0 && second < 0x90) || (lead == 0xF4 && second > 0x8F))
    return 1;
  return size;
}

text_document::text_document(std::string text, std::int64_t version)
    : text_(std::move(text)), version_(version), starts_{0} {
  index_lines(0);
}

void text_document::index_lines(std::size_t l) {
  starts_.resize(l + 1);
  const char* data = text_.data();
  const std::size_t size = text_.size();
  for (std::size_t at = starts_[l]; at < size;) {
    const void* found = std::memchr(data + at, '\n', size - at);
    if (found == nullptr) break;
    at = static_cast<std::size_t>(static_cast<const char*>(found) - data) + 1;
    starts_.push_back(at);
  }
}

std::string_view text_document::line(std::size_t l) const {
  if (l >= starts_.size()) return {};
  std::size_t end = l + 1 < starts_.size() ? starts_[l + 1] - 1 : text_.size();
  std::string_view text(text_.data() + starts_[l], end - starts_[l]);
  if (!text.empty() && text.back() == '\r') text.remove_suffix(1);
  return text;
}

std::size_t text_document::offset_of(text_position p, position_encoding e) const {
  if (p.line >= starts_.size()) return text_.size();
  const std::string_view text = line(p.line);
  std::size_t at = 0;
  for (std::size_t units = 0; at < text.size() && units < p.character;) {
    std::size_t size = utf8_sequence_size(text, at);
    units += e == position_encoding::utf8 ? size : (size == 4 ? 2 : 1);
    at += size;
  }
  return starts_[p.line] + std::min(at, text.size());
}

std::size_t text_document::character_of(std::size_t l, std::size_t column,
                                        position_encoding e) const {
  if (e == position_encoding::utf8) return column;
  const std::string_view text = line(l);
  std::size_t units = 0;
  for (std::size_t at = 0; at < column && at < text.size();) {
    std::size_t size = utf8_sequence_size(text, at);
    units += size == 4 ? 2 : 1;
    at += size;
  }
  // A column past the line's end, as a finding at the line end gives it.
  if (column > text.size()) units += column - text.size();
  return units;
}

void text_document::replace(std::size_t from, std::size_t to, std::string_view with,
                            std::int64_t version) {
  assert(from <= to && to <= text_.size());
  // A text that grows past its room gets a little more, not twice as much:
  // a large document is held about once.
  const std::size_t size = text_.size() - (to - from) + with.size();
  if (size > text_.capacity()) text_.reserve(size + size / 32 + 4096);
  text_.replace(from, to - from, with);
  version_ = version;
  // The lines before the one holding `from` keep their starts.
  auto first = std::upper_bound(starts_.begin(), starts_.end(), from);
  index_lines(static_cast<std::size_t>(first - starts_.begin()) - 1);
}

}  // namespace relcalc
