#pragma once

#include <SDL2/SDL_ttf.h>

#include <string>

namespace engine {

// SDL2_ttf, opened at run time. The library and all it brings (FreeType, HarfBuzz, GLib and
// theirs) held the dynamic loader up for about a millisecond before main, and only a window's
// text needs them: a window's start opens them on a thread of its own (load_ttf_ahead) while it
// readies the renderer, and the text's first call waits for that.
//
// The functions the text uses: each one's name in the library and the member that holds it.
#define PONDRIX_TTF_FUNCTIONS(X)              \
  X(TTF_Init, init)                           \
  X(TTF_Quit, quit)                           \
  X(TTF_OpenFont, open_font)                  \
  X(TTF_OpenFontIndex, open_font_index)       \
  X(TTF_CloseFont, close_font)                \
  X(TTF_SetFontSize, set_font_size)           \
  X(TTF_FontHeight, font_height)              \
  X(TTF_FontLineSkip, font_line_skip)         \
  X(TTF_GlyphIsProvided32, glyph_is_provided) \
  X(TTF_GlyphMetrics32, glyph_metrics)        \
  X(TTF_RenderGlyph32_Blended, render_glyph)  \
  X(TTF_GetFontKerningSizeGlyphs32, kerning)

struct TtfLibrary {
#define PONDRIX_TTF_MEMBER(name, member) decltype(&name) member = nullptr;
  PONDRIX_TTF_FUNCTIONS(PONDRIX_TTF_MEMBER)
#undef PONDRIX_TTF_MEMBER
  std::string error;  // why the library cannot be used; empty when it can
};

// Begins opening the library on a thread of its own; once per process, later calls do nothing.
void load_ttf_ahead();

// The library, once open: waits for the thread load_ttf_ahead began (or begins it now).
[[nodiscard]] const TtfLibrary& ttf();

}  // namespace engine
