#pragma once

// Named sprite definitions read from data (sprites.json): every picture of the interface is a
// shape the renderer draws (rounded rectangles with gradients, outlines and soft shadows,
// circles, icon-font glyphs), so there are no image files and everything stays sharp at any
// size. Layouts refer to sprites by name.
//
// File format: {"sprites": [ {"name": "...", fields...}, ... ]}; see assets/Pondrix/UI/README.md.
// Reading is strict: an unknown field, a wrong type, a value out of range, a duplicate or unknown
// name is one error line naming the file and the sprite, and nothing of the file is taken.

#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <string_view>

#include "engine/ui/sprite.h"

namespace engine {

class SpriteLibrary {
 public:
  // The sprite of that name, or empty.
  [[nodiscard]] Sprite find(std::string_view name) const;
  [[nodiscard]] std::size_t size() const { return sprites_.size(); }
  [[nodiscard]] const std::map<std::string, Sprite, std::less<>>& sprites() const {
    return sprites_;
  }
  // Adds or replaces a sprite made by code (a texture region, a test's shape).
  void add(Sprite sprite);

  // Reads a sprite file's text; `label` names the file in the error line.
  [[nodiscard]] static std::optional<SpriteLibrary> parse(std::string_view text,
                                                          const std::string& label,
                                                          std::string* error);
  [[nodiscard]] static std::optional<SpriteLibrary> load(const std::filesystem::path& file,
                                                         std::string* error);

 private:
  std::map<std::string, Sprite, std::less<>> sprites_;
};

}  // namespace engine
