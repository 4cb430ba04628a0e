#pragma once

#include <memory>
#include <string>

#include "engine/core/math.h"

namespace engine {

// A named picture. Atlas placement is the renderer's business; game code only passes sprites on.
struct SpriteData {
  std::string name;
  Vec2 size{0, 0};  // native size in canvas units
};
using Sprite = std::shared_ptr<const SpriteData>;

[[nodiscard]] inline Sprite make_sprite(std::string name, Vec2 size = {0, 0}) {
  return std::make_shared<const SpriteData>(SpriteData{std::move(name), size});
}

}  // namespace engine
