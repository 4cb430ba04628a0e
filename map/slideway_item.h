#pragma once

#include <string_view>

#include "engine/core/math.h"
#include "engine/core/object.h"
#include "engine/render/material.h"
#include "map/base_map_item.h"
#include "map/level_item_message.h"

namespace pondrix {

// One square of the maze's path. It starts raised, in the colour of its class; the first time
// the piece touches it, it counts toward the win, sinks into the dent mesh in the player's
// colour (a copy of the dent template, made its first child then, plays the dent animation
// meanwhile and goes when it has played) and shows two bursts. Every later touch only shows the
// small burst again. A tile stays active on its board; a rebuild hands it back to the object
// pool, raised again, for a later board.
class SlidewayItem : public engine::Cloneable<SlidewayItem, BaseMapItem> {
 public:
  // The tag the ground cells' rays recognise tiles by.
  static constexpr std::string_view kTag = "Items";
  // Heights above the tile of the two bursts.
  static constexpr float kFirstEffectHeight = 0.86f;
  static constexpr float kEffectHeight = 1.0f;

  SlidewayItem() = default;

  // The level item the tile was built from; its type picks the starting colour.
  level_item_message m_message;
  // Set by the first touch and never cleared.
  bool is_active = false;
  // What plays the dent: a template outside the tile's tree, so that the copies of a tile carry
  // no dent of their own while untouched, in the pool or on a board (most of a copy's weight).
  engine::Handle<engine::GameObject> dent_template;

  // Called by the board builder once per tile, with its place under the board (local values).
  void init(const engine::Vec3& position, const engine::Quat& rotation, const engine::Vec3& scale,
            const level_item_message& message);
  // A touch of the piece; `first` exactly when the tile was not yet active.
  void active_slideway(bool first);
  // Takes the player's colour now (the tile under the piece, when the skin changes).
  void player_skin_change_update_color();
  // The dent animation has ended: the tile shows again, with the dent mesh.
  void animation_success();
  // Raised and untouched again, without what is left of a dent that played (or started to).
  void reset_to(const engine::GameObject& prefab) override;

  [[nodiscard]] const char* type_name() const override { return "SlidewayItem"; }
};

// The colour the piece paints with now; white when there is no piece.
[[nodiscard]] engine::Vec4 player_paint_color();

}  // namespace pondrix
