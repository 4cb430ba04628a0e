#pragma once

#include <string_view>
#include <vector>

#include "engine/backends/sdl/glyph_atlas.h"

namespace engine {

// Glyphs of a text block placed in pixels: x to the right, y down from the block's top.
struct TextLayout {
  struct Placed {
    const GlyphAtlas::Glyph* glyph = nullptr;
    Vec2 pen{0};
    int line = 0;
  };
  std::vector<Placed> glyphs;
  std::vector<float> line_widths;
  // Where a caret before each code point of the text goes (one more for the end): the pen's x
  // and the line, so a text field can put its caret and underline its IME composition.
  struct Caret {
    float x = 0;
    int line = 0;
  };
  std::vector<Caret> carets;
  float line_height = 0;  // distance between line tops

  [[nodiscard]] float height() const {
    return line_widths.empty() ? 0 : line_height * static_cast<float>(line_widths.size());
  }
};

// Breaks at "\n" and, when `max_width` > 0, greedily at spaces and around Chinese characters;
// a word longer than a line breaks between its letters.
[[nodiscard]] TextLayout layout_text(GlyphAtlas& atlas, std::string_view text, int pixel_size,
                                     float max_width, float line_spacing);

}  // namespace engine
