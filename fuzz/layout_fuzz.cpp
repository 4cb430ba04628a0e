// An interface layout (assets/Pondrix/UI/*.json), checked against the shipped sprite sheet and
// the game's controls, and built into a scene when it passes.

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>

#include "engine/core/scene.h"
#include "engine/ui/layout_loader.h"
#include "engine/ui/sprite_library.h"
#include "fuzz/fuzz_support.h"
#include "play/game_data.h"

namespace {

const engine::SpriteLibrary* sprites = nullptr;
const engine::LayoutControls* controls = nullptr;

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  std::string error;
  static std::optional<engine::SpriteLibrary> shipped = engine::SpriteLibrary::load(
      std::filesystem::path(PONDRIX_SOURCE_DIR) / "assets/Pondrix/UI/sprites.json", &error);
  if (!shipped) std::abort();
  static const engine::LayoutControls game = pondrix::game_layout_controls();
  sprites = &*shipped;
  controls = &game;
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string error;
  const std::optional<engine::Layout> layout = engine::parse_layout(
      pondrix::fuzz::text_of(data, size), "fuzz.json", {*sprites, *controls}, &error);
  if (!layout) {
    if (error.empty()) std::abort();
    return 0;
  }
  // A checked layout always builds.
  engine::Scene scene;
  layout->build(scene);
  return 0;
}
