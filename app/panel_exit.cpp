/*
 * Searches the buttons on show for a way out of a panel, and lists the panels that have a close
 * button showing. Both searches collect the buttons afresh from the scene on each call, so nothing
 * is remembered between calls and the answer follows the scene as it stands.
 */
#include "app/panel_exit.h"

#include <string_view>
#include <vector>

#include "app/player_input.h"
#include "engine/core/game_object.h"
#include "engine/core/scene.h"
#include "engine/ui/button.h"

namespace pondrix::app {
namespace {

constexpr std::string_view kFreeOfferNames[] = {"_ButtonGet", "_ButtonLuck"};

// Grids of boxes or cards: each child is one, and its child at `mark` is the video mark shown
// on those that only a video opens.
struct OfferGrid {
  std::string_view name;
  std::size_t mark;
};
// The marks are child indexes counted from 0: the third child of a box under "ContentObject", the
// first under "ButtonObject".
constexpr OfferGrid kOfferGrids[] = {{"ContentObject", 2}, {"ButtonObject", 0}};

bool is_free_offer(const engine::GameObject& object) {
  for (const std::string_view name : kFreeOfferNames) {
    if (object.name() == name) return true;
  }
  const engine::GameObject* grid = object.parent();
  if (!grid) return false;
  for (const OfferGrid& g : kOfferGrids) {
    if (grid->name() != g.name) continue;
    // The count is tested before the child is fetched; an item too short to have a mark counts as
    // free.
    const engine::GameObject* mark = object.child_count() > g.mark ? object.child(g.mark) : nullptr;
    return !mark || !mark->active_self();
  }
  return false;
}

std::vector<engine::Button*> shown_buttons(const engine::Scene& scene) {
  std::vector<engine::Button*> out;
  for (const auto& root : scene.roots()) {
    if (root->active_self()) root->get_components_in_children(out, false);
  }
  return out;
}

}  // namespace

std::optional<PanelExit> find_panel_exit(
    engine::Scene& scene, const std::function<bool(const engine::GameObject&)>& usable) {
  std::optional<PanelExit> close;
  for (engine::Button* button : shown_buttons(scene)) {
    engine::GameObject& object = button->game_object();
    const bool free = is_free_offer(object);
    if (!free && !button->back_button) continue;
    // Once a close button is held, later ones are skipped, but the loop goes on because a free
    // offer may still follow. With close A, close B and free C, all pressable, C is returned;
    // without C, A is.
    if (!free && close) continue;
    engine::Vec2 centre{0, 0};
    // An empty refusal means the tap would land, and centre then goes into the result.
    if (!tap_refusal(scene, &object, object.name(), &centre).empty()) continue;
    if (usable && !usable(object)) continue;
    const PanelExit exit{&object, free ? PanelExitKind::free_offer : PanelExitKind::close, centre};
    if (free) return exit;
    close = exit;
  }
  return close;
}

std::string open_panels(const engine::Scene& scene) {
  std::string out;
  for (engine::Button* button : shown_buttons(scene)) {
    if (!button->back_button) continue;
    const engine::GameObject* panel = button->game_object().parent();
    out += (out.empty() ? "" : ", ") + path_of(panel ? *panel : button->game_object());
  }
  return out;
}

}  // namespace pondrix::app
