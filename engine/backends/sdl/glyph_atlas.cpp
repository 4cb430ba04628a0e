#include "engine/backends/sdl/glyph_atlas.h"

#include <SDL2/SDL.h>

#include <algorithm>

#include "engine/backends/sdl/fonts.h"
#include "engine/backends/sdl/ttf_library.h"
#include "engine/core/log.h"

namespace engine {

// The lead byte sets the length and each continuation byte adds six bits: C3 A9 gives 3, then (3
// << 6) | 0x29 = 0xE9. A failed sequence advances by one byte only, so decoding picks up again at
// the next valid lead byte. A cut-off E4 B8 gives two U+FFFD.
std::vector<char32_t> decode_utf8(std::string_view text) {
  std::vector<char32_t> out;
  out.reserve(text.size());
  std::size_t i = 0;
  while (i < text.size()) {
    const auto b = static_cast<unsigned char>(text[i]);
    int extra = 0;
    char32_t code = 0;
    if (b < 0x80) {
      code = b;
    } else if ((b & 0xE0) == 0xC0) {
      extra = 1;
      code = b & 0x1F;
    } else if ((b & 0xF0) == 0xE0) {
      extra = 2;
      code = b & 0x0F;
    } else if ((b & 0xF8) == 0xF0) {
      extra = 3;
      code = b & 0x07;
    } else {
      out.push_back(0xFFFD);
      ++i;
      continue;
    }
    bool ok = i + static_cast<std::size_t>(extra) < text.size();
    for (int k = 1; ok && k <= extra; ++k) {
      const auto c = static_cast<unsigned char>(text[i + k]);
      if ((c & 0xC0) != 0x80) ok = false;
      code = (code << 6) | (c & 0x3F);
    }
    // Overlong forms and surrogates are malformed too.
    static constexpr char32_t kMin[] = {0, 0x80, 0x800, 0x10000};
    // kMin is indexed by the number of continuation bytes. C0 AF decodes to 0x2F, below the 0x80
    // minimum for two bytes, so it is rejected.
    if (ok && (code < kMin[extra] || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF))) {
      ok = false;
    }
    if (!ok) {
      out.push_back(0xFFFD);
      ++i;
      continue;
    }
    out.push_back(code);
    i += static_cast<std::size_t>(extra) + 1;
  }
  return out;
}

GlyphAtlas::~GlyphAtlas() {
  if (face_.main) ttf().close_font(face_.main);
  if (face_.icon) ttf().close_font(face_.icon);
  gl::delete_texture(texture_);
  if (ttf_started_) ttf().quit();
}

bool GlyphAtlas::init(std::string& error) {
  main_path_ = fonts::main_font_path();
  icon_path_ = fonts::icon_font_path();
  if (main_path_.empty()) {
    error = "text: no font found (install fonts-wqy-microhei)";
    return false;
  }
  if (icon_path_.empty()) log_warning("text: no icon font found (install fonts-font-awesome)");
  height_ = kFirstHeight;
  if (!make_texture(kFirstTextureHeight)) {
    error = "text: no room for the glyph atlas's texture";
    main_path_.clear();  // not ready: no text
    return false;
  }
  return true;
}

bool GlyphAtlas::make_texture(int height, int kept_rows) {
  GLuint texture = 0;
  glGenTextures(1, &texture);
  glBindTexture(GL_TEXTURE_2D, texture);
  // Storage with no picture in it: each glyph goes in with a cleared border (see glyph()), and
  // a glyph's quad samples no further than half a texel beyond the glyph, so every texel that is
  // read has been written.
  while (glGetError() != GL_NO_ERROR) {
  }
  glTexStorage2D(GL_TEXTURE_2D, 1, GL_R8, kSize, height);
  if (glGetError() != GL_NO_ERROR) {
    gl::delete_texture(texture);
    return false;
  }
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  if (kept_rows > 0 && texture_) {
    // Draws already made this frame keep reading the old texture, which the driver holds until
    // they are done.
    GLint read = 0;
    glGetIntegerv(GL_READ_FRAMEBUFFER_BINDING, &read);
    GLuint from = 0;
    glGenFramebuffers(1, &from);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, from);
    glFramebufferTexture2D(GL_READ_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, texture_, 0);
    glCopyTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, 0, 0, kSize, std::min(kept_rows, height));
    glBindFramebuffer(GL_READ_FRAMEBUFFER, static_cast<GLuint>(read));
    gl::delete_framebuffer(from);
  }
  gl::delete_texture(texture_);
  texture_ = texture;
  texture_height_ = height;
  return true;
}

bool GlyphAtlas::reach(int rows) {
  if (rows <= texture_height_) return true;
  int height = texture_height_;
  while (height < rows) height *= 2;
  height = std::min(height, height_);
  const int before = texture_height_;
  if (!make_texture(height, shelf_y_ + shelf_h_)) return false;
  // The glyphs keep their texels; their coordinates are over the taller texture now (a power of
  // two apart, so exactly).
  const float scale = static_cast<float>(before) / static_cast<float>(height);
  for (auto& [key, g] : glyphs_) {
    g.uv_min.y *= scale;
    g.uv_max.y *= scale;
  }
  grew_ = true;
  return true;
}

bool GlyphAtlas::start_ttf() {
  if (!ttf().error.empty()) {
    log_error("text: " + ttf().error);
    return false;
  }
  if (ttf().init() != 0) {
    log_error(std::string("text: SDL_ttf did not start: ") + TTF_GetError());
    return false;
  }
  ttf_started_ = true;
  return true;
}

GlyphAtlas::Face& GlyphAtlas::face(int pixel_size) {
  if (!opened_) {
    opened_ = true;
    face_size_ = pixel_size;
    // The library is first needed here, in the first frame's text: by then a window's start has
    // long had it opened (see load_ttf_ahead).
    if (!start_ttf()) {
      main_path_.clear();  // not ready: no text
      return face_;
    }
    face_.main = ttf().open_font_index(main_path_.c_str(), pixel_size, 0);
    if (!face_.main) log_error("text: cannot open " + main_path_ + ": " + TTF_GetError());
    if (!icon_path_.empty()) face_.icon = ttf().open_font(icon_path_.c_str(), pixel_size);
  } else if (pixel_size != face_size_) {
    face_size_ = pixel_size;
    if (face_.main) (void)ttf().set_font_size(face_.main, pixel_size);
    if (face_.icon) (void)ttf().set_font_size(face_.icon, pixel_size);
  }
  return face_;
}

void GlyphAtlas::begin_frame() {
  if (full_ || used() > 0.5f) start_over();
  began_fresh_ = shelf_x_ == 0 && shelf_y_ == 0;
  dropped_ = false;
  grew_ = false;
}

bool GlyphAtlas::grew_during_frame() {
  const bool grew = grew_;
  grew_ = false;
  return grew;
}

bool GlyphAtlas::start_over_if_dropped() {
  if (!dropped_) return false;
  dropped_ = false;
  if (began_fresh_ && height_ == kSize) {
    if (!warned_overflow_)
      log_warning("text: one frame's glyphs do not fit the atlas; some are left out");
    warned_overflow_ = true;
    return false;
  }
  start_over();
  began_fresh_ = true;
  return true;
}

void GlyphAtlas::start_over() {
  // Twice as tall while it can grow, on a texture of the first height again (one that cannot be
  // made leaves the old one, as tall as it was).
  if (height_ > 0 && height_ < kSize) height_ = std::min(height_ * 2, kSize);
  if (texture_height_ > kFirstTextureHeight) (void)make_texture(kFirstTextureHeight);
  reset();
}

void GlyphAtlas::reset() {
  glyphs_.clear();
  missing_.clear();
  shelf_x_ = shelf_y_ = shelf_h_ = 0;
  full_ = false;
}

bool GlyphAtlas::pack(int w, int h, int& x, int& y) {
  constexpr int kPad = 1;
  if (w + kPad > kSize || h + kPad > kSize) return false;
  if (shelf_x_ + w + kPad > kSize) {
    shelf_y_ += shelf_h_ + kPad;
    shelf_x_ = 0;
    shelf_h_ = 0;
  }
  if (shelf_y_ + h + kPad > height_) {
    full_ = true;
    return false;
  }
  x = shelf_x_;
  y = shelf_y_;
  shelf_x_ += w + kPad;
  shelf_h_ = std::max(shelf_h_, h);
  return true;
}

const GlyphAtlas::Glyph* GlyphAtlas::glyph(char32_t code, int pixel_size) {
  if (!ready()) return nullptr;
  const auto key = std::make_pair(pixel_size, code);
  if (auto it = glyphs_.find(key); it != glyphs_.end()) return &it->second;
  if (missing_.count(key)) return nullptr;
  if (full_) {
    dropped_ = true;
    return nullptr;
  }

  Face& f = face(pixel_size);
  const bool private_use = code >= 0xE000 && code <= 0xF8FF;
  TTF_Font* font = nullptr;
  if (private_use && f.icon && ttf().glyph_is_provided(f.icon, code)) {
    font = f.icon;
  } else if (f.main && ttf().glyph_is_provided(f.main, code)) {
    font = f.main;
  } else if (f.icon && ttf().glyph_is_provided(f.icon, code)) {
    font = f.icon;
  }
  if (!font) {
    missing_[key] = true;
    return nullptr;
  }
  int min_x = 0, max_x = 0, min_y = 0, max_y = 0, advance = 0;
  ttf().glyph_metrics(font, code, &min_x, &max_x, &min_y, &max_y, &advance);
  Glyph g;
  g.advance = static_cast<float>(advance);
  SDL_Surface* rendered =
      code == U' ' ? nullptr : ttf().render_glyph(font, code, SDL_Color{255, 255, 255, 255});
  if (rendered) {
    SDL_Surface* surface = SDL_ConvertSurfaceFormat(rendered, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(rendered);
    if (surface) {
      // Keep only the inked part: the surface is a whole line tall.
      const auto* px = static_cast<const std::uint8_t*>(surface->pixels);
      int x0 = surface->w, y0 = surface->h, x1 = -1, y1 = -1;
      for (int y = 0; y < surface->h; ++y) {
        for (int x = 0; x < surface->w; ++x) {
          if (px[y * surface->pitch + x * 4 + 3] == 0) continue;
          x0 = std::min(x0, x);
          y0 = std::min(y0, y);
          x1 = std::max(x1, x);
          y1 = std::max(y1, y);
        }
      }
      const int w = x1 - x0 + 1, h = y1 - y0 + 1;
      int ax = 0, ay = 0;
      // The row under the glyph is its cleared border, which its quad's edge samples.
      if (x1 >= 0 && pack(w, h, ax, ay) && reach(ay + h + 1)) {
        // With a cleared texel on each side (the packing leaves a gap of one after each glyph,
        // and the texture's own edge needs none): the quad's edges sample half a texel beyond
        // the glyph, where a glyph from before the atlas started over may have left its ink.
        const int bx = std::max(ax - 1, 0), by = std::max(ay - 1, 0);
        const int bw = ax + w + 1 - bx, bh = ay + h + 1 - by;
        std::vector<std::uint8_t> alpha(static_cast<std::size_t>(bw) * bh, 0);
        for (int y = 0; y < h; ++y) {
          std::uint8_t* row = &alpha[static_cast<std::size_t>(y + ay - by) * bw + (ax - bx)];
          for (int x = 0; x < w; ++x) row[x] = px[(y + y0) * surface->pitch + (x + x0) * 4 + 3];
        }
        glBindTexture(GL_TEXTURE_2D, texture_);
        glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
        glTexSubImage2D(GL_TEXTURE_2D, 0, bx, by, bw, bh, GL_RED, GL_UNSIGNED_BYTE, alpha.data());
        const Vec2 texels(kSize, texture_height_);
        g.uv_min = Vec2(ax, ay) / texels;
        g.uv_max = Vec2(ax + w, ay + h) / texels;
        g.size = Vec2(w, h);
        float top = static_cast<float>(y0);
        // The icon font's line sits differently from the main face's: centre its glyphs on the
        // main face's line instead of trusting its ascent.
        if (font == f.icon && f.main) {
          const float line = static_cast<float>(ttf().font_height(f.main));
          top = (line - static_cast<float>(h)) * 0.5f;
        }
        g.offset = Vec2(static_cast<float>(x0), top);
      } else if (x1 >= 0) {
        SDL_FreeSurface(surface);
        dropped_ = true;  // atlas full: the frame is drawn again on a fresh one
        return nullptr;
      }
      SDL_FreeSurface(surface);
    }
  }
  return &glyphs_.emplace(key, g).first->second;
}

float GlyphAtlas::kerning(char32_t left, char32_t right, int pixel_size) {
  Face& f = face(pixel_size);
  if (!f.main) return 0;
  return static_cast<float>(ttf().kerning(f.main, left, right));
}

float GlyphAtlas::line_height(int pixel_size) {
  Face& f = face(pixel_size);
  return f.main ? static_cast<float>(ttf().font_line_skip(f.main)) : static_cast<float>(pixel_size);
}

}  // namespace engine
