#pragma once

namespace engine {
class Scene;
}

namespace pondrix::app {

// Builds the game's scene: the objects and components the game starts with.
void build_game_scene(engine::Scene& scene);

}  // namespace pondrix::app
