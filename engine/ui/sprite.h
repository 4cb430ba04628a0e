#pragma once

#include <memory>
#include <string>

#include "engine/core/math.h"
#include "engine/render/texture.h"

namespace engine {

// How a sprite is drawn. Sprites are generated, not loaded: a shape the renderer draws as a
// smooth distance field, a glyph of the icon font, or a region of a generated texture.
enum class SpriteShape { rounded_rect, ellipse, icon, texture };

// A named picture. Atlas placement is the renderer's business; game code only passes sprites on.
struct SpriteData {
  std::string name;
  Vec2 size{0, 0};  // native size in canvas units

  SpriteShape shape = SpriteShape::rounded_rect;
  // rounded_rect: corner radius in canvas units (clamped to half the shorter side).
  float corner_radius = 0;
  // An inner outline of this width (canvas units) in `outline_color`.
  float outline_width = 0;
  Vec4 outline_color{0, 0, 0, 0.25f};
  // Multiplies the image's colour, from the top of the shape to its bottom.
  Vec4 gradient_top{1, 1, 1, 1};
  Vec4 gradient_bottom{1, 1, 1, 1};
  // A soft drop shadow below the shape, this many canvas units long (0: none).
  float shadow = 0;
  // icon: a code point of the icon font.
  char32_t icon = 0;
  // texture: the picture and the region of it, (u0, v0, u1, v1) with v from the top.
  TexturePtr texture;
  Vec4 uv_rect{0, 0, 1, 1};
};
using Sprite = std::shared_ptr<const SpriteData>;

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
