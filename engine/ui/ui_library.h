#pragma once

#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <string_view>

#include "engine/ui/layout_loader.h"
#include "engine/ui/sprite_library.h"

namespace engine {

// Every interface file of a folder, read and checked at start: the sprite sheet
// (kSpriteFile) and each other *.json file as a layout, known by its file name without
// ".json" ("play" for play.json). One bad file fails the whole folder with its error line, so
// the game never runs with part of its interface.
class UiLibrary {
 public:
  static constexpr const char* kSpriteFile = "sprites.json";

  [[nodiscard]] static std::optional<UiLibrary> load(const std::filesystem::path& folder,
                                                     const LayoutControls& controls,
                                                     std::string* error);

  [[nodiscard]] const SpriteLibrary& sprites() const { return sprites_; }
  // The layout of that name, or null.
  [[nodiscard]] const Layout* layout(std::string_view name) const;
  [[nodiscard]] const std::map<std::string, Layout, std::less<>>& layouts() const {
    return layouts_;
  }

 private:
  SpriteLibrary sprites_;
  std::map<std::string, Layout, std::less<>> layouts_;
};

}  // namespace engine
