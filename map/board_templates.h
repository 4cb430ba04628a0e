#pragma once

// The board's templates, meshes and materials, made by code: the ground cells, one slideway tile
// per type, the two tile effects and the piece's mesh and skin materials. Everything here is the
// data the asset registry is given in the scene; nothing reads it but the registry.

#include <array>
#include <vector>

#include "engine/core/math.h"
#include "engine/core/object.h"
#include "engine/render/material.h"
#include "engine/render/mesh.h"
#include "engine/ui/sprite.h"
#include "map/player_skin.h"

namespace engine {
class GameObject;
class Scene;
}  // namespace engine

namespace pondrix {

class ResourcesController;

// Names of the two effect templates.
inline constexpr const char* kTouchEffectName = "Effect_Touch";
inline constexpr const char* kPaintEffectName = "Effect_Paint";
// The trail child of the paint effect, whose start colour a tile sets.
inline constexpr const char* kPaintTrailName = "拖尾";
// The template of what plays a tile's dent, whose copy is a touched tile's first child.
inline constexpr const char* kDentAnimationName = "Dent";

// The layers of the cell boxes: blocking cells and slideway tiles.
inline constexpr int kGroundLayer = 11;
inline constexpr int kSlidewayLayer = 12;

struct BoardAssets {
  std::vector<engine::Handle<engine::GameObject>> templates;
  std::vector<engine::Handle<engine::GameObject>> effects;
  std::vector<engine::MeshPtr> ground_meshes;
  std::vector<engine::MaterialPtr> item_materials;
  std::vector<engine::MaterialPtr> dent_materials;
  engine::MeshPtr dent_mesh;
  engine::MeshPtr raised_mesh;
  engine::MeshPtr piece_mesh;
  std::vector<engine::MaterialPtr> player_materials;
  engine::MaterialPtr ground_material;
};

// Soft colours of the 26 tile types, in type order: the hub's slideway colour table.
[[nodiscard]] const std::vector<engine::Vec4>& slideway_palette();
// Skin colours by skin index: white for skin 0 (which takes each level's colour), then the
// sixteen colours the piece paints with on skins 1 to 16.
[[nodiscard]] const std::array<engine::Vec4, 17>& skin_colors();

// Builds every template into `scene`'s template store and makes the meshes and materials.
[[nodiscard]] BoardAssets build_board_assets(engine::Scene& scene);
// Sets the registry's scene fields from `assets`.
void give_board_assets(ResourcesController& registry, const BoardAssets& assets);
// One round icon per skin of the table, named by its "use_texture", in the skin's colour.
[[nodiscard]] std::vector<engine::Sprite> make_skin_icons(const player_skin& skins);

}  // namespace pondrix
