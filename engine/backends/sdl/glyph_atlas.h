#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "engine/backends/sdl/gl.h"
#include "engine/core/math.h"

typedef struct _TTF_Font TTF_Font;

namespace engine {

// Decodes UTF-8; malformed bytes come out as U+FFFD, one per byte, so bad text still shows.
[[nodiscard]] std::vector<char32_t> decode_utf8(std::string_view text);

// Glyphs rasterised by SDL2_ttf on demand into one single-channel GL texture, per pixel size, so
// text is drawn at the size it shows on screen. The main face covers Chinese and Latin; the icon
// face's private-use code points (and anything the main face lacks) come from the icon font.
class GlyphAtlas {
 public:
  // The atlas is kSize wide. It begins kFirstHeight tall, which a screen's text fits, and grows
  // to kSize when a frame's glyphs ask for more room: starting over on a taller atlas, as it does
  // when it fills. Its texture holds only the rows glyphs have reached, from kFirstTextureHeight
  // (a main screen's text takes some 40) and twice as tall each time a glyph reaches past it,
  // the rows so far copied over; the driver zeroes a new texture's memory, 1 MB at the atlas's
  // first height. Glyphs sit where they would on a texture of the atlas's whole height, and as
  // the heights are powers of two, each texel is sampled by the same arithmetic.
  static constexpr int kSize = 2048;
  static constexpr int kFirstHeight = 512;
  static constexpr int kFirstTextureHeight = 128;
  static constexpr int kFacesAheadPixels = 64;

  struct Glyph {
    Vec2 uv_min{0}, uv_max{0};
    // Pixel rectangle relative to the pen, measured down from the top of the line.
    Vec2 offset{0};
    Vec2 size{0};
    float advance = 0;
  };

  GlyphAtlas() = default;
  GlyphAtlas(const GlyphAtlas&) = delete;
  GlyphAtlas& operator=(const GlyphAtlas&) = delete;
  ~GlyphAtlas();

  // Finds the fonts and makes the texture. False (with `error`) when there is no font at all.
  // SDL_ttf starts, and the fonts open, at the first glyph or measure asked for.
  bool init(std::string& error);
  [[nodiscard]] bool ready() const { return !main_path_.empty(); }
  // Starts SDL_ttf and opens the fonts now instead of at the first glyph (no GL calls: the main
  // thread does it while the window's warm-up has the context); a glyph of another size sets
  // the size it wants, as it would on fonts opened at the first glyph's.
  void open_faces() {
    if (ready()) (void)face(kFacesAheadPixels);
  }

  // Null when the code point cannot be drawn (no face has it, or the atlas is full this frame).
  // The pointer stays good until the atlas starts over (begin_frame or start_over_if_dropped).
  const Glyph* glyph(char32_t code, int pixel_size);
  [[nodiscard]] float kerning(char32_t left, char32_t right, int pixel_size);
  [[nodiscard]] float line_height(int pixel_size);

  // Call before drawing a frame: an atlas more than half full starts over (on a taller texture
  // while it can grow), so the frame has at least half of it for glyphs it has not made yet.
  void begin_frame();
  // After drawing a frame: true when a glyph was left out for want of room and the frame began
  // on an atlas that already held glyphs or can still grow; the atlas has then started over and
  // the frame should be drawn again. A frame that fills a fresh atlas of the full size on its own
  // keeps what fitted (logged once).
  [[nodiscard]] bool start_over_if_dropped();
  // After drawing a frame: true when the texture grew during it, so that what was laid out
  // before then reads the old texture's coordinates; the frame should be drawn again (once:
  // the second drawing finds every glyph in place).
  [[nodiscard]] bool grew_during_frame();
  // How much of the texture's height the packed glyphs take, 0 to 1.
  [[nodiscard]] float used() const {
    return height_ > 0 ? static_cast<float>(shelf_y_ + shelf_h_) / static_cast<float>(height_) : 0;
  }
  [[nodiscard]] GLuint texture() const { return texture_; }
  [[nodiscard]] int texture_height() const { return texture_height_; }

 private:
  struct Face {
    TTF_Font* main = nullptr;
    TTF_Font* icon = nullptr;
  };
  // The fonts, set to this pixel size. Each font is opened once and changes size on demand: an
  // open font keeps its tables and a cache of rendered glyphs, and a panel growing into view asks
  // for a new size in every frame of its animation.
  Face& face(int pixel_size);
  bool start_ttf();
  bool pack(int w, int h, int& x, int& y);
  // A new, empty texture `height` texels tall in place of the old, with the old one's first
  // `kept_rows` rows copied over; false (the old one kept) when the driver has no room for it.
  bool make_texture(int height, int kept_rows = 0);
  // Makes the texture at least `rows` tall (at most the atlas's height), keeping its glyphs.
  bool reach(int rows);
  void start_over();
  void reset();

  std::string main_path_;
  std::string icon_path_;
  Face face_;
  bool opened_ = false;
  int face_size_ = 0;
  std::map<std::pair<int, char32_t>, Glyph> glyphs_;
  std::map<std::pair<int, char32_t>, bool> missing_;
  GLuint texture_ = 0;
  int height_ = 0;          // the atlas's, which the packing fills
  int texture_height_ = 0;  // the texture's: the rows glyphs have reached so far, or more
  bool grew_ = false;       // the texture grew since the frame began
  int shelf_x_ = 0, shelf_y_ = 0, shelf_h_ = 0;
  bool full_ = false;
  bool dropped_ = false;     // a glyph was left out since the frame began
  bool began_fresh_ = true;  // the frame began on an empty atlas
  bool warned_overflow_ = false;
  bool ttf_started_ = false;
};

}  // namespace engine
