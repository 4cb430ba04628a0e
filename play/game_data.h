#pragma once

// What the game reads from its asset folder before the scene is built: the designer values
// (assets/design) and the interface (assets/Pondrix/UI: sprites and layouts). Both are checked
// completely at start; a bad file stops the game with its one error line.

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "engine/core/game_object.h"
#include "engine/core/object.h"
#include "engine/ui/layout_loader.h"
#include "engine/ui/ui_library.h"
#include "framework/design_values.h"

namespace pondrix {

struct GameData {
  DesignValues design;
  engine::UiLibrary ui;
};

// The control types the game's layouts may name: the engine's, and the game's localization
// components (LanguageHelperWithText), which carry both languages' strings as data.
[[nodiscard]] engine::LayoutControls game_layout_controls();

// Reads the designer values and the interface under `assets`. Nothing, with the one line in
// `error`, when any file is bad.
[[nodiscard]] std::optional<GameData> load_game_data(const std::filesystem::path& assets,
                                                     std::string* error);

// Makes `data` what the game runs with: its designer values become design_values() and its
// interface game_ui().
void install_game_data(GameData data);

// The interface the scene is built from: the installed one, or (in tests and tools that build
// scenes without a start-up) the shipped folder, read once on first use. A shipped folder that
// does not load there is a broken build: the error is logged and the process aborts.
[[nodiscard]] const engine::UiLibrary& game_ui();

// The control of type T at `path` below `root`, or an empty handle: how composition hands the
// game's components their references into a built layout.
template <typename T>
[[nodiscard]] engine::Handle<T> ui_control(const engine::GameObject& root, std::string_view path) {
  engine::GameObject* object = root.find(path);
  T* control = object ? object->get_component<T>() : nullptr;
  return control ? engine::Handle<T>(*control) : engine::Handle<T>{};
}
[[nodiscard]] inline engine::Handle<engine::GameObject> ui_object(const engine::GameObject& root,
                                                                  std::string_view path) {
  engine::GameObject* object = root.find(path);
  return object ? engine::Handle<engine::GameObject>(*object)
                : engine::Handle<engine::GameObject>{};
}

}  // namespace pondrix
