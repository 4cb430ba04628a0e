#pragma once

namespace engine {
class GameObject;
class Scene;
}  // namespace engine

namespace pondrix {

class MapController;
class ResourcesController;

struct BoardScene {
  ResourcesController* resources = nullptr;
  MapController* map = nullptr;
};

// Composes the board part of the game scene before it loads: the asset registry (with the
// templates, meshes and materials it hands out, and the skin table and skin icons), then the map
// controller. The registry comes first so that it is filled before anything else is created;
// the first board is built when the flow publishes Create_Map on its first frame. A hub already
// in the scene without a slideway colour table is given slideway_palette().
BoardScene add_board_to_scene(engine::Scene& scene);

// The loading curtain, as the content of the layer stack's "Loading" layer: the child of that
// name of `layers` (the LayerGroup's object) as laid out, or a plain one made here, inactive
// until the layer is opened. It gets its behaviour here, and a picture if it has none.
engine::GameObject& add_loading_curtain(engine::GameObject& layers);

}  // namespace pondrix
