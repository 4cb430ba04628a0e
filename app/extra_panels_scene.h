#pragma once

#include <string_view>

namespace engine {
class GameObject;
class Scene;
}  // namespace engine

namespace pondrix {
class PlanManager;
}

namespace pondrix::app {

// The reward boxes, the online reward, the quick click, the skin offer, the share panel, the tip
// and about templates, and the developer's test panel (opened from the level door), built on the
// canvas with their designer references and handed to the manager. `dev_open` ("panels" or a
// panel's name; empty: none) opens one of them a second after start.
void add_extra_reward_panels(engine::Scene& scene, engine::GameObject& canvas, PlanManager& plan,
                             std::string_view dev_open);

}  // namespace pondrix::app
