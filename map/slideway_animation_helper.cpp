/*
 * Ties the dent clip to its tile: creation binds the clip's end event, enabling paints the dent,
 * and the event gives the tile its renderer back.
 */
#include "map/slideway_animation_helper.h"

#include "engine/anim/animator.h"
#include "engine/core/game_object.h"
#include "engine/core/scene.h"
#include "engine/render/material.h"
#include "engine/render/mesh_renderer.h"
#include "map/slideway_animation_clips.h"
#include "map/slideway_item.h"

namespace pondrix {

void SlidewayAnimationHelper::on_create() {
  // Handlers are not copied with the animator: each tile's copy binds its own.
  if (auto* animator = game_object().get_component<engine::Animator>()) {
    // The handler holds a bare pointer to this component, which sits on the same object as the
    // animator.
    animator->on_event(kSlidewayAnimationSuccessEvent, [this] { on_animation_success(); });
  }
}

void SlidewayAnimationHelper::init() {
  if (engine::GameObject* dent = game_object().find(kDentChild)) {
    if (auto* renderer = dent->get_component<engine::MeshRenderer>()) {
      const engine::Vec4 color = player_paint_color();
      for (const engine::MaterialPtr& material : renderer->materials()) {
        material->set_color(engine::Material::kHighlightColor, color);
        material->set_color(engine::Material::kColor, color);
      }
    }
  }
  // A direct call of init on an inactive object also switches it on.
  game_object().set_active(true);
}

void SlidewayAnimationHelper::on_animation_success() {
  // The tile is told first, while this object can still reach its parent; the object goes even if
  // no tile is found.
  if (engine::GameObject* parent = game_object().parent()) {
    if (auto* tile = parent->get_component<SlidewayItem>()) tile->animation_success();
  }
  engine::destroy(game_object());
}

}  // namespace pondrix
