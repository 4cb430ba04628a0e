#include "engine/ui/utf8.h"

namespace engine {
namespace {

// Bytes of the code point that starts at `i` (1 for a stray or truncated byte).
std::size_t step(std::string_view s, std::size_t i) {
  const auto c = static_cast<unsigned char>(s[i]);
  std::size_t n = 1;
  if (c >= 0xF0 && c < 0xF8) {
    n = 4;
  } else if (c >= 0xE0) {
    n = c < 0xF0 ? 3 : 1;
  } else if (c >= 0xC0) {
    n = 2;
  }
  if (i + n > s.size()) return 1;
  for (std::size_t k = 1; k < n; ++k) {
    if ((static_cast<unsigned char>(s[i + k]) & 0xC0) != 0x80) return 1;
  }
  return n;
}

}  // namespace

int utf8_length(std::string_view text) {
  int n = 0;
  for (std::size_t i = 0; i < text.size(); i += step(text, i)) ++n;
  return n;
}

std::size_t utf8_offset(std::string_view text, int index) {
  std::size_t i = 0;
  for (int n = 0; n < index && i < text.size(); ++n) i += step(text, i);
  return i;
}

}  // namespace engine
