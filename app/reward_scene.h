#pragma once

namespace engine {
class Scene;
}

namespace pondrix::app {

struct Options;

// The reward backbone of the game's scene: the manager's designer values and server (--caps-url
// over the designer's URL), the stand-alone switch beside it, and the no-network overlay.
// Runs after build_play_scene, before the scene loads.
void add_reward_backbone(engine::Scene& scene, const Options& options);

}  // namespace pondrix::app
