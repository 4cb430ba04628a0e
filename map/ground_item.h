#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "engine/core/math.h"
#include "engine/physics/physics_world.h"
#include "map/base_map_item.h"
#include "map/ground_tiling.h"

namespace pondrix {

// A ground cell: a blocking square of the board. Cells built from "GroundTrigger" dress
// themselves once after the build: each looks in eight directions, classifies what it sees first
// and takes the mesh and turn the tiling table gives for the resulting key. Cells built from
// "GroundDefault" keep their template's mesh.
class GroundItem : public engine::Cloneable<GroundItem, BaseMapItem> {
 public:
  // Layers 11 (blocking cells) and 12 (slideway tiles).
  static constexpr engine::LayerMask kNeighbourMask = 6144;
  static constexpr float kRayLength = 100;
  // Rays leave from the middle of the cell's height, where every neighbour's box is.
  static constexpr float kRayHeight = 0.5f;
  // The name copies of the auto-tiled template carry; the rays know neighbours by it.
  static constexpr std::string_view kTriggerCopyName = "GroundTrigger(Clone)";

  // Present only on cells built as "GroundTrigger": it marks the cell for auto-tiling.
  std::optional<AroundArray> four_axis_detection;
  // The neighbour key of the last pass.
  std::string _str;
  // Fixed when the component is created.
  engine::LayerMask _mask = 0;

  // Both place the cell under its parent (the board) at the given local values.
  void init_self_with_trigger(const engine::Vec3& position, const engine::Quat& rotation,
                              const engine::Vec3& scale);
  void init_self_with_default(const engine::Vec3& position, const engine::Quat& rotation,
                              const engine::Vec3& scale);
  // The auto-tiling pass. The rays are aimed with the cell's rotation at the time of the pass,
  // which the pass then replaces: it is meant to run once per build.
  void update_mesh();
  // The same, for a pass over many cells under one parent: `physics` is the scene's, and
  // `parent_world` and `parent_rotation` are the parent's local_to_world() and rotation(),
  // worked out once for all of them.
  void update_mesh(engine::PhysicsWorld& physics, const engine::Mat4& parent_world,
                   const engine::Quat& parent_rotation);
  // Direction `count` of the key (0 forward, then clockwise), in the cell's frame, not
  // normalised; any value outside 0..7 gives direction 7.
  [[nodiscard]] engine::Vec3 get_axis(int count) const;
  // (0, a, 0) with a the table's angle for `_str`; (0, 0, 0) for a key without an entry.
  [[nodiscard]] engine::Vec3 get_euler_angle() const;
  // Untiled again, with the template's mesh.
  void reset_to(const engine::GameObject& prefab) override;

  [[nodiscard]] const char* type_name() const override { return "GroundItem"; }

 protected:
  void on_create() override { _mask = kNeighbourMask; }

 private:
  // The pass, for the cell at this world position and rotation.
  void tile(engine::PhysicsWorld& physics, const engine::Vec3& position, const engine::Quat& turn);
};

}  // namespace pondrix
