/*
 * Breaks text into lines, giving a position to each glyph with ink, an inked width to each line
 * and a caret to each code point boundary. Paragraphs end at line feeds and are cut into tokens; a
 * token that would pass max_width moves to a new line. Measuring and placing both go through the
 * atlas, so layout already rasterises the glyphs.
 */
#include "engine/backends/sdl/text_layout.h"

namespace engine {

namespace {

// Each of these code points becomes a token of its own, so a line may break on either side of it.
bool breaks_anywhere(char32_t c) {
  return (c >= 0x2E80 && c <= 0x9FFF) || (c >= 0xF900 && c <= 0xFAFF) ||
         (c >= 0xFF00 && c <= 0xFFEF) || (c >= 0x3000 && c <= 0x303F) ||
         (c >= 0xAC00 && c <= 0xD7AF);
}

struct Token {
  std::size_t begin, end;  // code point range
  bool space;
};

}  // namespace

TextLayout layout_text(GlyphAtlas& atlas, std::string_view text, int pixel_size, float max_width,
                       float line_spacing) {
  TextLayout out;
  out.line_height = atlas.line_height(pixel_size) * (line_spacing > 0 ? line_spacing : 1);
  const std::vector<char32_t> codes = decode_utf8(text);
  // Caret k stands before code point k; the extra one stands after the last.
  out.carets.assign(codes.size() + 1, {});

  int line = 0;
  float x = 0;
  float ink = 0;  // x after the last glyph that is not a space: trailing spaces do not align
  char32_t previous = 0;
  auto new_line = [&] {
    out.line_widths.push_back(ink);
    ++line;
    x = 0;
    ink = 0;
    previous = 0;
  };
  auto advance_of = [&](char32_t c, char32_t before) {
    const GlyphAtlas::Glyph* g = atlas.glyph(c, pixel_size);
    if (!g) return 0.0f;
    return g->advance + (before ? atlas.kerning(before, c, pixel_size) : 0.0f);
  };
  auto place = [&](std::size_t k) {
    const char32_t c = codes[k];
    // This overwrites the caret left by the previous glyph, so after a wrap it moves to the start
    // of the new line.
    out.carets[k] = {x, line};
    out.carets[k + 1] = {x, line};
    const GlyphAtlas::Glyph* g = atlas.glyph(c, pixel_size);
    if (!g) return;
    if (previous) x += atlas.kerning(previous, c, pixel_size);
    if (g->size.x > 0) {
      out.glyphs.push_back({g, {x, static_cast<float>(line) * out.line_height}, line});
    }
    x += g->advance;
    out.carets[k + 1] = {x, line};
    if (c != U' ' && c != U'\t') ink = x;
    previous = c;
  };

  std::size_t i = 0;
  // The <= gives empty text one line and "a\n" two.
  while (i <= codes.size()) {
    // One paragraph: up to the next line feed.
    std::size_t end = i;
    while (end < codes.size() && codes[end] != U'\n') ++end;
    std::vector<Token> tokens;
    for (std::size_t k = i; k < end;) {
      const char32_t c = codes[k];
      if (c == U'\r') {
        ++k;
        continue;
      }
      if (c == U' ' || c == U'\t') {
        tokens.push_back({k, k + 1, true});
        ++k;
      } else if (breaks_anywhere(c)) {
        tokens.push_back({k, k + 1, false});
        ++k;
      } else {
        std::size_t e = k;
        while (e < end && codes[e] != U' ' && codes[e] != U'\t' && codes[e] != U'\r' &&
               !breaks_anywhere(codes[e])) {
          ++e;
        }
        tokens.push_back({k, e, false});
        k = e;
      }
    }
    for (const Token& t : tokens) {
      // With max_width 100 and x at 70, a token 50 wide wraps. At x 0 wrapping would gain nothing,
      // so an overlong token is split below.
      if (max_width > 0 && x > 0) {
        float w = 0;
        char32_t before = previous;
        for (std::size_t k = t.begin; k < t.end; ++k) {
          w += advance_of(codes[k], before);
          before = codes[k];
        }
        if (x + w > max_width) {
          if (t.space) continue;  // a space never starts a line
          new_line();
        }
      }
      for (std::size_t k = t.begin; k < t.end; ++k) {
        // Requiring x > 0 lets a glyph wider than max_width stay on its line instead of leaving an
        // empty one.
        if (max_width > 0 && x > 0 && x + advance_of(codes[k], previous) > max_width) new_line();
        place(k);
      }
    }
    if (end == i) out.carets[end] = {0, line};  // an empty line
    new_line();
    i = end + 1;
  }
  return out;
}

}  // namespace engine
