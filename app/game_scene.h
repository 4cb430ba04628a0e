#pragma once

namespace engine {
class Scene;
}

namespace pondrix::app {

struct Options;

// Builds the game's scene: the objects and components the game starts with.
void build_game_scene(engine::Scene& scene, const Options& options);

}  // namespace pondrix::app
