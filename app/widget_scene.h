#pragma once

#include <string_view>

namespace engine {
class GameObject;
class Scene;
}  // namespace engine

namespace pondrix::app {

// Gives the interface's widgets their behaviour, as the layouts lay them out: the coin flight
// over the canvas, the reward dialog and coin templates, the settings panel and the developer's
// level door. `dev_open` ("settings", "door", "reward"; empty: none) is a developer's way to see
// a panel before the main screen has the buttons that open it: it opens a second after start.
void add_widgets(engine::Scene& scene, engine::GameObject& canvas, std::string_view dev_open);

}  // namespace pondrix::app
