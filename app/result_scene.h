#pragma once

namespace engine {
class Scene;
}

namespace pondrix::app {

// The result screen (its animations, buttons, sweep and zones), the win's fireworks, the stamina
// window and the stamina counter with its countdown, attached to the layouts that
// build_play_scene built. Runs after it, before the scene loads.
void add_result_and_stamina(engine::Scene& scene);

}  // namespace pondrix::app
