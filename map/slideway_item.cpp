#include "map/slideway_item.h"

#include <string>
#include <utility>
#include <vector>

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/scene.h"
#include "engine/core/transform.h"
#include "engine/render/material.h"
#include "engine/render/material_variants.h"
#include "engine/render/mesh_filter.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/particle_renderer.h"
#include "engine/render/particle_system.h"
#include "framework/zorvane.h"
#include "map/board_templates.h"
#include "map/piece_link.h"
#include "map/resources_controller.h"
#include "play/game_controller.h"
#include "rewards/ad_controller.h"

namespace pondrix {
namespace {

// Both properties get the same colour, so neither keeps the value copied from the source material.
void set_both_colors(engine::Material& material, const engine::Vec4& color) {
  material.set_color(engine::Material::kHighlightColor, color);
  material.set_color(engine::Material::kColor, color);
}

// A pooled copy of effect `index` placed `height` above `position`, pointing up.
engine::GameObject* place_effect(int index, const engine::Vec3& position, float height) {
  ResourcesController* resources = ResourcesController::Instance();
  engine::GameObject* effect = resources ? resources->get_effect(index) : nullptr;
  if (!effect) return nullptr;
  effect->transform().set_position(position + engine::kUp * height);
  effect->transform().set_local_euler_angles({-90, 0, 0});
  return effect;
}

engine::MaterialPtr first_particle_material(const engine::GameObject& effect) {
  // This is the renderer's own material, not a copy, so a colour set on it outlasts the burst;
  // active_slideway therefore sets it again on each use.
  const auto* renderer = effect.get_component<engine::ParticleRenderer>();
  return renderer ? renderer->shared_material() : nullptr;
}

}  // namespace

engine::Vec4 player_paint_color() {
  return piece_link::get_my_color();
}

void SlidewayItem::init(const engine::Vec3& position, const engine::Quat& rotation,
                        const engine::Vec3& scale, const level_item_message& message) {
  m_message = message;
  transform().set_local_position(position);
  transform().set_local_rotation(rotation);
  transform().set_local_scale(scale);
  is_active = false;

  const ResourcesController* resources = ResourcesController::Instance();
  if (!resources) {
    engine::log_error("slideway tile '" + game_object().name() + "': no asset registry");
    return;
  }
  // Assignments that change nothing are left out here and below: with other threads running,
  // each shared pointer copied is two atomic counts, and a board reuses the same few hundred.
  if (auto* filter = game_object().get_component<engine::MeshFilter>();
      filter && filter->mesh != resources->map_cam_mesh) {
    filter->mesh = resources->map_cam_mesh;
  }
  auto* renderer = game_object().get_component<engine::MeshRenderer>();
  if (!renderer) return;
  const Zorvane* hub = Zorvane::Instance();
  const auto type = static_cast<std::size_t>(m_message.type);
  const bool typed = hub && type < hub->color_group.size();
  if (!typed) {
    engine::log_error("slideway tile '" + game_object().name() + "': no colour for type " +
                      std::to_string(type));
  }
  // Every tile of a type looks the same until it is touched: the tiles share one set of copies
  // of the raised tile's materials in the type's colour (without a colour, in their sources'),
  // and a tile that is recoloured alone copies its own first. A tile back from an earlier board
  // mostly has the set already.
  const std::vector<engine::MaterialPtr>& looks =
      scene().service<engine::MaterialVariants>().set_of(
          resources->map_item_material, 3,
          typed ? std::optional<engine::Vec4>(hub->color_group[type]) : std::nullopt);
  if (renderer->shared_materials() != looks) renderer->set_shared_materials(looks);
}

void SlidewayItem::active_slideway(bool first) {
  engine::log(game_object().name());
  is_active = true;
  const engine::Vec3 position = transform().position();
  if (first) {
    ADController::call_vibrate(10);
    // On the board's last tile this publishes the win before the tile changes below.
    if (GameController* flow = GameController::Instance()) flow->active_slideway();

    const engine::Vec4 color = player_paint_color();
    if (const ResourcesController* resources = ResourcesController::Instance()) {
      if (auto* filter = game_object().get_component<engine::MeshFilter>()) {
        filter->mesh = resources->map_dent_mesh;
      }
      if (auto* renderer = game_object().get_component<engine::MeshRenderer>()) {
        // Every tile painted in this colour shows the same two materials.
        renderer->set_shared_materials(scene().service<engine::MaterialVariants>().set_of(
            resources->map_dent_material, 2, color));
        // Hidden while the dent animation plays; the animation's end shows it again.
        renderer->set_enabled(false);
      }
    }
    if (const engine::GameObject* source = dent_template.get()) {
      engine::GameObject& dent = scene().instantiate(*source, &game_object());
      dent.set_name(source->name());
      dent.set_sibling_index(0);
      dent.set_active(true);
    }

    if (engine::GameObject* effect = place_effect(1, position, kFirstEffectHeight)) {
      if (const engine::MaterialPtr material = first_particle_material(*effect)) {
        set_both_colors(*material, color);
      }
      engine::GameObject* trail = effect->find("拖尾");
      if (auto* system = trail ? trail->get_component<engine::ParticleSystem>() : nullptr) {
        system->start_color = color;
      }
    }
  }
  if (engine::GameObject* effect = place_effect(0, position, kEffectHeight)) {
    if (const engine::MaterialPtr material = first_particle_material(*effect)) {
      material->set_color(engine::Material::kColor, player_paint_color());
    }
  }
}

// Paints without looking at is_active, so the caller must choose a tile that should already wear
// the player's colour.
void SlidewayItem::player_skin_change_update_color() {
  auto* renderer = game_object().get_component<engine::MeshRenderer>();
  if (!renderer) return;
  const engine::Vec4 color = player_paint_color();
  for (const engine::MaterialPtr& material : renderer->materials())
    set_both_colors(*material, color);
}

void SlidewayItem::animation_success() {
  if (auto* renderer = game_object().get_component<engine::MeshRenderer>()) {
    // Mesh and materials were swapped at the first touch, so showing the renderer is all that
    // remains.
    renderer->set_enabled(true);
  }
}

void SlidewayItem::reset_to(const engine::GameObject& prefab) {
  // Place, record and materials are the builder's to set, on every copy.
  const auto* raised = prefab.get_component<engine::MeshFilter>();
  if (auto* filter = game_object().get_component<engine::MeshFilter>();
      filter && raised && filter->mesh != raised->mesh) {
    filter->mesh = raised->mesh;
  }
  if (auto* renderer = game_object().get_component<engine::MeshRenderer>()) {
    renderer->set_enabled(true);
  }
  if (!is_active) return;
  is_active = false;
  // The first touch made the dent child, which removes itself when it has played: whatever is
  // left of it goes.
  for (std::size_t i = game_object().child_count(); i-- > 0;) {
    engine::GameObject* child = game_object().child(i);
    if (child->name() == kDentAnimationName) scene().destroy_immediate(*child);
  }
}

}  // namespace pondrix
