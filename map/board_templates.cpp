#include "map/board_templates.h"

#include <memory>
#include <string>

#include "engine/anim/animator.h"
#include "engine/core/game_object.h"
#include "engine/core/scene.h"
#include "engine/physics/collider.h"
#include "engine/render/mesh_filter.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/particle_renderer.h"
#include "engine/render/particle_system.h"
#include "map/board_meshes.h"
#include "map/ground_item.h"
#include "map/ground_tiling.h"
#include "map/resources_controller.h"
#include "map/slideway_animation_clips.h"
#include "map/slideway_animation_helper.h"
#include "map/slideway_item.h"
#include "map/template_names.h"
#include "play/particle_system_auto_destory.h"

namespace pondrix {
namespace {

using engine::GameObject;
using engine::Vec3;
using engine::Vec4;

// Maps 0 to 255 channels onto 0 to 1 with full alpha: rgb(255, 214, 165) becomes about (1, 0.84,
// 0.65, 1). Values are not clamped, so the arguments must stay in that range.
Vec4 rgb(int r, int g, int b) {
  return {static_cast<float>(r) / 255.0f, static_cast<float>(g) / 255.0f,
          static_cast<float>(b) / 255.0f, 1};
}

engine::MaterialPtr lit(const Vec4& color, const Vec4& highlight, std::string name) {
  auto m = std::make_shared<engine::Material>(engine::shaders::lit, std::move(name));
  m->set_color(engine::Material::kColor, color);
  m->set_color(engine::Material::kHighlightColor, highlight);
  return m;
}

engine::MaterialPtr particles(const Vec4& color, std::string name) {
  auto m = std::make_shared<engine::Material>(engine::shaders::additive, std::move(name));
  m->blend = engine::BlendMode::additive;
  m->render_queue = 3000;
  m->set_color(engine::Material::kColor, color);
  m->set_color(engine::Material::kHighlightColor, color);
  return m;
}

// A unit box on `layer` whose bottom is at the cell's floor.
void add_cell_box(GameObject& object, bool trigger) {
  auto& box = object.add_component<engine::BoxCollider>();
  // Half the height of 1, so the box spans y 0 to 1, and x and z from −0.5 to 0.5: boxes in
  // neighbouring cells meet without a gap.
  box.center = {0, 0.5f, 0};
  box.size = Vec3{1};
  box.is_trigger = trigger;
}

// The caller may pass a null mesh: the auto-tiled template starts without one, since its shape
// depends on the neighbours a cell gets on the board.
GameObject& ground_template(engine::Scene& scene, std::string_view name, engine::MeshPtr mesh,
                            const engine::MaterialPtr& material) {
  GameObject& cell = scene.create_template(std::string(name));
  cell.set_layer(kGroundLayer);
  add_cell_box(cell, /*trigger=*/false);
  cell.add_component<engine::MeshFilter>().mesh = std::move(mesh);
  auto& renderer = cell.add_component<engine::MeshRenderer>();
  renderer.set_shared_material(material);
  renderer.cast_shadows = true;
  auto& item = cell.add_component<GroundItem>();
  // Not the collider's trigger flag, which is false for both ground templates. This one marks the
  // template that dresses itself from its neighbours, and it follows from the name alone.
  item.trigger = name == kGroundTriggerName;
  return cell;
}

// What a tile's first touch plays, copied as the tile's first child then: the same for every
// type. Inactive, so that its copy wakes once it is in place.
GameObject& dent_template(engine::Scene& scene, const BoardAssets& assets) {
  GameObject& dent = scene.create_template(kDentAnimationName);
  dent.set_active(false);
  dent.add_component<engine::Animator>().set_clips(
      std::make_shared<const engine::ClipTable>(build_slideway_animation_clips()));
  dent.add_component<SlidewayAnimationHelper>();
  GameObject& mesh = dent.create_child(SlidewayAnimationHelper::kDentChild);
  mesh.add_component<engine::MeshFilter>().mesh = assets.dent_mesh;
  mesh.add_component<engine::MeshRenderer>().set_shared_materials(assets.dent_materials);
  return dent;
}

GameObject& slideway_template(engine::Scene& scene, int type, const BoardAssets& assets,
                              GameObject& dent) {
  GameObject& tile = scene.create_template(slideway_template_name(type));
  tile.set_layer(kSlidewayLayer);
  tile.set_tag(std::string(SlidewayItem::kTag));
  add_cell_box(tile, /*trigger=*/true);
  tile.add_component<engine::MeshFilter>().mesh = assets.raised_mesh;
  tile.add_component<engine::MeshRenderer>().set_shared_materials(assets.item_materials);
  auto& item = tile.add_component<SlidewayItem>();
  item.type = static_cast<Type>(type);
  item.dent_template = dent;
  return tile;
}

// A one-shot burst pointing along the object's forward (the tiles turn it upward).
engine::ParticleSystem& burst(GameObject& object, int count, float speed, float size,
                              float lifetime, std::uint32_t seed) {
  // The whole count is emitted at time 0. Lifetime, speed and size are ranges below the given
  // maximum: the touch effect's speed of 2.4 gives 1.44 to 2.4, its lifetime of 0.45 gives 0.315
  // to 0.45. The duration equals the longest lifetime.
  auto& system = object.add_component<engine::ParticleSystem>();
  system.duration = lifetime;
  system.bursts = {{0, count}};
  system.start_lifetime = {lifetime * 0.7f, lifetime};
  system.start_speed = {speed * 0.6f, speed};
  system.start_size = {size * 0.7f, size};
  system.end_alpha = 0;
  system.end_size = 0.3f;
  system.cone_angle = 55;
  system.cone_radius = 0.25f;
  system.gravity_modifier = 0.4f;
  system.seed = seed;
  return system;
}

GameObject& touch_effect(engine::Scene& scene) {
  GameObject& fx = scene.create_template(kTouchEffectName);
  burst(fx, 10, 2.4f, 0.16f, 0.45f, 7);
  fx.add_component<engine::ParticleRenderer>().set_shared_material(
      particles({1, 1, 1, 0.8f}, "touch"));
  fx.add_component<ParticleSystemAutoDestory>();
  return fx;
}

GameObject& paint_effect(engine::Scene& scene) {
  GameObject& fx = scene.create_template(kPaintEffectName);
  burst(fx, 18, 3.2f, 0.22f, 0.6f, 11);
  fx.add_component<engine::ParticleRenderer>().set_shared_material(
      particles({1, 1, 1, 0.9f}, "paint"));
  GameObject& trail = fx.create_child(kPaintTrailName);
  // The streak is faster and thinner than the main burst, and its longest lifetime of 0.5 stays
  // under the root's 0.6. The angle and end size are set after burst(), which would otherwise
  // overwrite them with 55 and 0.3.
  engine::ParticleSystem& streak = burst(trail, 8, 4.5f, 0.1f, 0.5f, 13);
  streak.cone_angle = 30;
  streak.end_size = 0;
  trail.add_component<engine::ParticleRenderer>().set_shared_material(
      particles({1, 1, 1, 0.7f}, "paint trail"));
  fx.add_component<ParticleSystemAutoDestory>();
  return fx;
}

}  // namespace

// Built on the first call and kept for the rest of the run, so the returned reference stays valid.
const std::vector<engine::Vec4>& slideway_palette() {
  // Pastels bright enough to read as raised against the walls, distinct enough to tell types
  // apart; the painted colour of a skin always differs from them in saturation.
  static const std::vector<Vec4> palette = {
      rgb(255, 214, 165), rgb(202, 231, 193), rgb(189, 224, 254), rgb(255, 200, 221),
      rgb(230, 212, 255), rgb(255, 238, 173), rgb(180, 236, 226), rgb(255, 196, 178),
      rgb(214, 226, 166), rgb(196, 207, 255), rgb(246, 211, 238), rgb(207, 244, 207),
      rgb(255, 226, 200), rgb(199, 236, 246), rgb(238, 224, 203), rgb(221, 200, 240),
      rgb(253, 250, 190), rgb(198, 226, 214), rgb(255, 208, 200), rgb(208, 219, 236),
      rgb(240, 230, 240), rgb(222, 240, 186), rgb(255, 220, 235), rgb(190, 214, 230),
      rgb(236, 220, 180), rgb(212, 236, 255)};
  return palette;
}

// The position is the skin number, so entries must not be reordered. The length is part of the
// return type: adding a colour means changing the declaration too.
const std::array<engine::Vec4, 17>& skin_colors() {
  // The piece's own table: skin n paints in colour n.
  static const std::array<Vec4, 17> colors = {
      Vec4{1, 1, 1, 1},      rgb(0x33, 0x72, 0xf3), rgb(0xff, 0xf6, 0x03), rgb(0xba, 0x6f, 0xff),
      rgb(0x48, 0xa0, 0x32), rgb(0xee, 0x54, 0xb1), rgb(0x2c, 0x40, 0xd3), rgb(0x18, 0x9d, 0xea),
      rgb(0x9d, 0xd9, 0x81), rgb(0x8a, 0x4b, 0x22), rgb(0xda, 0xda, 0xda), rgb(0xf0, 0xf9, 0x64),
      rgb(0xff, 0xb3, 0x13), rgb(0x51, 0x00, 0x83), rgb(0xf8, 0x37, 0x00), rgb(0x02, 0xdb, 0xfb),
      rgb(0xff, 0xde, 0x00)};
  return colors;
}

BoardAssets build_board_assets(engine::Scene& scene) {
  BoardAssets a;
  for (const std::string_view name : kGroundMeshNames) {
    a.ground_meshes.push_back(board_meshes::ground(name));
  }
  a.ground_material = lit(rgb(172, 181, 234), rgb(208, 214, 250), "ground");
  a.raised_mesh = board_meshes::raised_tile();
  a.dent_mesh = board_meshes::dent_tile();
  a.piece_mesh = board_meshes::piece();
  // Three surfaces of a raised tile (base, body, pad) and two of a dent (body, pad); a tile
  // copies them and sets all their colours, so these only give the shading.
  a.item_materials = {lit(Vec4{1}, Vec4{1}, "tile base"), lit(Vec4{1}, Vec4{1}, "tile body"),
                      lit(Vec4{1}, Vec4{1}, "tile pad")};
  a.dent_materials = {lit(Vec4{1}, Vec4{1}, "dent body"), lit(Vec4{1}, Vec4{1}, "dent pad")};
  for (const Vec4& color : skin_colors()) {
    a.player_materials.push_back(lit(color, glm::mix(color, Vec4{1}, 0.35f), "skin"));
  }

  GameObject& trigger = ground_template(scene, kGroundTriggerName, nullptr, a.ground_material);
  GameObject& plain =
      ground_template(scene, kGroundDefaultName, board_meshes::ground_block(), a.ground_material);
  a.templates = {trigger, plain};
  GameObject& dent = dent_template(scene, a);
  for (int type = 0; type < kTypeCount; ++type) {
    a.templates.emplace_back(slideway_template(scene, type, a, dent));
  }
  a.effects = {touch_effect(scene), paint_effect(scene)};
  return a;
}

// Replaces whatever these registry fields held. The skin table text and the icons are not part of
// BoardAssets and are set separately by add_board_to_scene.
void give_board_assets(ResourcesController& registry, const BoardAssets& assets) {
  registry.all_child_prefab = assets.templates;
  registry.effects = assets.effects;
  registry.all_ground_mesh = assets.ground_meshes;
  registry.map_item_material = assets.item_materials;
  registry.map_dent_material = assets.dent_materials;
  registry.map_dent_mesh = assets.dent_mesh;
  registry.map_cam_mesh = assets.raised_mesh;
  registry.player_mesh = assets.piece_mesh;
  registry.player_materials = assets.player_materials;
}

// Gives one icon per skin entry, in table order, and an empty list for an empty table.
std::vector<engine::Sprite> make_skin_icons(const player_skin& skins) {
  std::vector<engine::Sprite> icons;
  for (std::size_t i = 0; i < skins.skin_data.size(); ++i) {
    engine::SpriteData icon;
    icon.name = skins.skin_data[i].use_texture;
    icon.size = {120, 120};
    icon.shape = engine::SpriteShape::rounded_rect;
    icon.corner_radius = 34;
    // Wraps round when the table has more skins than colours: with 17 colours, entry 17 takes
    // colour 0 again and entry 18 colour 1.
    const Vec4 color = skin_colors()[i % skin_colors().size()];
    icon.gradient_top = glm::mix(color, Vec4{1}, 0.3f);
    icon.gradient_bottom = color;
    icon.outline_width = 4;
    icon.shadow = 6;
    icons.push_back(engine::make_sprite(std::move(icon)));
  }
  return icons;
}

}  // namespace pondrix
