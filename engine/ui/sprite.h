#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/core/math.h"
#include "engine/render/texture.h"

namespace engine {

// How a sprite is drawn. Sprites are generated, not loaded: a shape the renderer draws as a
// smooth distance field, a glyph of the icon font, a region of a generated texture, or nothing
// of its own (a composite made only of layers).
//   rounded_rect  a rectangle with rounded corners (corner_radius)
//   ellipse       an ellipse filling the rectangle (a circle in a square)
//   ring          the ellipse's rim only, ring_width thick
//   icon          the icon font's glyph `icon`, fitted into the rectangle
//   texture       `uv_rect` of `texture`
//   none          only the layers
enum class SpriteShape { rounded_rect, ellipse, icon, texture, ring, none };

struct SpriteData;
using Sprite = std::shared_ptr<const SpriteData>;

// One part of a composite sprite (a coin: a gold disc, a darker ring, a glyph on top), drawn
// after the sprite's own shape, in order, inside `rect` of the element's rectangle.
struct SpriteLayer {
  Sprite sprite;
  // (x0, y0, x1, y1) as fractions of the element's rectangle, y up: (0, 0, 1, 1) covers it.
  Vec4 rect{0, 0, 1, 1};
  // Multiplies the image's colour for this layer (a white layer stays white on a tinted image
  // only if `keep_color` is set).
  Vec4 color{1, 1, 1, 1};
  // Draw with `color` alone, not tinted by the image (a white glyph on a coloured button).
  bool keep_color = false;
};

// A named picture. All lengths are canvas units; all colours multiply the image's colour
// (so one white sprite serves buttons of every colour) unless a field says otherwise. Atlas
// placement is the renderer's business; game code only passes sprites on.
struct SpriteData {
  std::string name;
  Vec2 size{0, 0};  // native size

  SpriteShape shape = SpriteShape::rounded_rect;
  // rounded_rect: corner radius (clamped to half the shorter side).
  float corner_radius = 0;
  // An inner outline of this width in `outline_color` (absolute, times the image's alpha).
  float outline_width = 0;
  Vec4 outline_color{0, 0, 0, 0.25f};
  // Multiplies the image's colour, from the top of the face to its bottom.
  Vec4 gradient_top{1, 1, 1, 1};
  Vec4 gradient_bottom{1, 1, 1, 1};
  // A soft drop shadow below the shape, this long (0: none), in `shadow_color` (absolute).
  float shadow = 0;
  Vec4 shadow_color{0.10f, 0.12f, 0.25f, 0.22f};
  // The candy lip: a band `lip_height` tall in `lip_color` below the face, as if the face were
  // a slab standing on a darker base. The face takes the rectangle's top minus the lip; while
  // the control is pressed (Graphic::state_press) the face sinks down onto the lip.
  float lip_height = 0;
  Vec4 lip_color{0.72f, 0.72f, 0.78f, 1};
  // A glossy highlight over the top `gloss_height` (fraction of the face) of the face, white at
  // `gloss` opacity fading downwards (0: none), inset by `gloss_inset` from the face's edge.
  float gloss = 0;
  float gloss_height = 0.45f;
  float gloss_inset = 4;
  // ring: the rim's thickness.
  float ring_width = 6;
  // icon: a code point of the icon font.
  char32_t icon = 0;
  // texture: the picture and the region of it, (u0, v0, u1, v1) with v from the top.
  TexturePtr texture;
  Vec4 uv_rect{0, 0, 1, 1};
  // Drawn over the shape, in order.
  std::vector<SpriteLayer> layers;
};

[[nodiscard]] inline Sprite make_sprite(std::string name, Vec2 size = {0, 0}) {
  SpriteData data;
  data.name = std::move(name);
  data.size = size;
  return std::make_shared<const SpriteData>(std::move(data));
}
[[nodiscard]] inline Sprite make_sprite(SpriteData data) {
  return std::make_shared<const SpriteData>(std::move(data));
}

}  // namespace engine
