#pragma once

namespace engine {
class GameObject;
class Scene;
}  // namespace engine

namespace pondrix::app {

// Gives the "Store" layer its behaviour: the store controller and its pages, the tile template,
// a head for every skin (the piece drawn in that skin), the skin preview the store shows and its
// buttons. The layer is left active, so the store builds its grid on the first frame and hides.
void add_store(engine::Scene& scene, engine::GameObject& canvas);

}  // namespace pondrix::app
