/*
 * Loading and installing are separate: load_game_data returns a complete GameData or nothing, and
 * install_game_data moves its two halves to where the game reads them. The interface half sits in
 * the one slot behind installed_ui(), which game_ui() reads and fills itself when it is still
 * empty. Both ways of loading pass game_layout_controls(), so they accept the same control types.
 */
#include "play/game_data.h"

#include <cstdlib>
#include <memory>
#include <utility>

#include "engine/core/log.h"
#include "framework/language_helper_with_text.h"
#include "map/asset_file.h"
#include "map/resources_controller.h"

namespace pondrix {
namespace {

std::unique_ptr<engine::UiLibrary>& installed_ui() {
  static std::unique_ptr<engine::UiLibrary> ui;
  return ui;
}

engine::ControlBuild read_language_text(engine::ControlReader& r) {
  LanguageHelperWithText helper;
  r.string("CH", helper.CH, true);
  r.string("EN", helper.EN, true);
  // The closure keeps its own copy of the filled helper and attaches a clone per call, so built
  // objects don't share one component.
  return [helper](engine::GameObject& object, const engine::LayoutLinks&) {
    object.attach(helper.clone());
  };
}

}  // namespace

engine::LayoutControls game_layout_controls() {
  engine::LayoutControls controls = engine::engine_layout_controls();
  controls.add("LanguageHelperWithText", read_language_text);
  return controls;
}

std::optional<GameData> load_game_data(const std::filesystem::path& assets, std::string* error) {
  std::optional<DesignValues> design = load_design_values(design_dir(assets), error);
  if (!design) return std::nullopt;
  std::optional<engine::UiLibrary> ui =
      engine::UiLibrary::load(assets / "Pondrix" / "UI", game_layout_controls(), error);
  if (!ui) return std::nullopt;
  return GameData{std::move(*design), std::move(*ui)};
}

void install_game_data(GameData data) {
  set_design_values(std::move(data.design));
  // Replacing the slot destroys any earlier library, so references obtained from game_ui() before
  // this call dangle.
  installed_ui() = std::make_unique<engine::UiLibrary>(std::move(data.ui));
}

const engine::UiLibrary& game_ui() {
  std::unique_ptr<engine::UiLibrary>& ui = installed_ui();
  if (!ui) {
    std::string error;
    std::optional<engine::UiLibrary> shipped = engine::UiLibrary::load(
        default_asset_dir() / "Pondrix" / "UI",
        game_layout_controls(), &error);
    if (!shipped) {
      engine::log_error(error);
      std::abort();
    }
    ui = std::make_unique<engine::UiLibrary>(std::move(*shipped));
  }
  return *ui;
}

}  // namespace pondrix
