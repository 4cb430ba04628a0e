#pragma once

#include <functional>
#include <optional>
#include <string>

#include "engine/core/math.h"

namespace engine {
class GameObject;
class Scene;
}  // namespace engine

namespace pondrix::app {

// How a player gets out of a panel that opened by itself. Panels are recognised by what they
// show, not by which panel they are: a close button is any button marked as the back button; a
// free offer is a button named as one of the panels' free claims ("_ButtonGet", "_ButtonLuck"),
// or a box or card of a grid ("ContentObject", "ButtonObject") whose video mark is hidden. A
// panel with no close button yet shows its free offer first, so free offers come first.
enum class PanelExitKind { free_offer, close };

struct PanelExit {
  engine::GameObject* button = nullptr;
  PanelExitKind kind = PanelExitKind::close;
  engine::Vec2 centre{0, 0};  // where the tap lands
};

// The first button, free offers before close buttons, that a tap would press right now, among
// those `usable` accepts (the bot leaves out buttons it has pressed too often). Nothing when no
// panel is open or none of its ways out can be pressed.
[[nodiscard]] std::optional<PanelExit> find_panel_exit(
    engine::Scene& scene, const std::function<bool(const engine::GameObject&)>& usable);

// The panels whose close buttons show, by their paths ("Canvas/Layers/PH/Default"), for a
// message that says where a run stopped; empty when none shows.
[[nodiscard]] std::string open_panels(const engine::Scene& scene);

}  // namespace pondrix::app
