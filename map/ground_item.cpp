#include "map/ground_item.h"

#include <array>

#include "engine/core/game_object.h"
#include "engine/core/scene.h"
#include "engine/core/transform.h"
#include "engine/physics/collider.h"
#include "engine/render/mesh_filter.h"
#include "map/eight_axes.h"
#include "map/resources_controller.h"
#include "map/slideway_item.h"

namespace pondrix {
namespace {

void place(engine::Transform& t, const engine::Vec3& position, const engine::Quat& rotation,
           const engine::Vec3& scale) {
  t.set_local_position(position);
  t.set_local_rotation(rotation);
  t.set_local_scale(scale);
}

}  // namespace

void GroundItem::init_self_with_trigger(const engine::Vec3& position, const engine::Quat& rotation,
                                        const engine::Vec3& scale) {
  place(transform(), position, rotation, scale);
  four_axis_detection.emplace();
  // A fresh array is all zeros, which would read as Item in every direction.
  four_axis_detection->fill(Around_Type::Nil);
}

void GroundItem::init_self_with_default(const engine::Vec3& position, const engine::Quat& rotation,
                                        const engine::Vec3& scale) {
  place(transform(), position, rotation, scale);
}

void GroundItem::reset_to(const engine::GameObject& prefab) {
  four_axis_detection.reset();
  _str.clear();
  const auto* plain = prefab.get_component<engine::MeshFilter>();
  if (auto* filter = game_object().get_component<engine::MeshFilter>(); filter && plain) {
    filter->mesh = plain->mesh;
  }
}

engine::Vec3 GroundItem::get_axis(int count) const {
  return eight_axis(transform(), count);
}

engine::Vec3 GroundItem::get_euler_angle() const {
  const std::optional<GroundTile> tile = ground_tile(_str);
  return {0, tile ? static_cast<float>(tile->angle) : 0.0f, 0};
}

void GroundItem::update_mesh() {
  if (!four_axis_detection) return;
  engine::PhysicsWorld& physics = scene().service<engine::PhysicsWorld>();
  const engine::Transform& t = transform();
  const engine::Transform* parent = t.parent();
  if (!parent) {
    tile(physics, t.local_position(), t.local_rotation());
    return;
  }
  update_mesh(physics, parent->local_to_world(), parent->rotation());
}

void GroundItem::update_mesh(engine::PhysicsWorld& physics, const engine::Mat4& parent_world,
                             const engine::Quat& parent_rotation) {
  if (!four_axis_detection) return;
  // The world place as position() and rotation() work it out, from the parent's.
  const engine::Transform& t = transform();
  tile(physics, engine::Vec3(parent_world * engine::Vec4(t.local_position(), 1)),
       parent_rotation * t.local_rotation());
}

void GroundItem::tile(engine::PhysicsWorld& physics, const engine::Vec3& position,
                      const engine::Quat& turn) {
  const engine::Vec3 origin = position + engine::kUp * kRayHeight;
  // The cell's axes once for all eight directions (get_axis would walk up to them for each).
  const engine::Vec3 forward = turn * engine::kForward;
  const engine::Vec3 right = turn * engine::kRight;
  std::array<engine::Vec3, kAroundCount> directions;
  for (int i = 0; i < kAroundCount; ++i) {
    directions[static_cast<std::size_t>(i)] = eight_axis(forward, right, i);
  }
  // The eight rays leave from one point: the colliders around it are looked up once for all.
  std::array<const engine::Collider*, kAroundCount> hits{};
  physics.raycast_fan(origin, directions, kRayLength, _mask, engine::Triggers::include, hits);
  for (std::size_t i = 0; i < hits.size(); ++i) {
    Around_Type found = Around_Type::Nil;
    if (hits[i]) {
      const engine::GameObject& other = hits[i]->game_object();
      if (other.compare_tag(SlidewayItem::kTag)) {
        found = Around_Type::Item;
      } else if (other.name() == kTriggerCopyName) {
        found = Around_Type::Ground;
      }
    }
    (*four_axis_detection)[i] = found;
  }
  _str = neighbour_key(*four_axis_detection);
  // The entry is looked up once for the mesh and the turn.
  const std::optional<GroundTile> tile = ground_tile(*four_axis_detection);

  // Without the registry there is no mesh to give: the cell is then not drawn, as for a key
  // without an entry.
  const ResourcesController* resources = ResourcesController::Instance();
  engine::MeshPtr mesh =
      resources ? resources->get_ground_mesh(tile ? tile->mesh : std::string_view(_str)) : nullptr;
  if (auto* filter = game_object().get_component<engine::MeshFilter>())
    filter->mesh = std::move(mesh);
  transform().set_local_euler_angles({0, tile ? static_cast<float>(tile->angle) : 0.0f, 0});
}

}  // namespace pondrix
