#include "play/board_camera.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

#include "engine/core/game_object.h"
#include "engine/render/camera.h"
#include "engine/render/mesh.h"
#include "engine/render/mesh_filter.h"
#include "engine/ui/canvas.h"
#include "engine/ui/pointer_input.h"
#include "map/map_controller.h"

namespace pondrix {

namespace {

using MeshList = std::vector<std::pair<const engine::MeshFilter*, const engine::Mesh*>>;

void grow_by_box(std::optional<WorldBox>& box, const WorldBox& part) {
  if (!box) {
    box = part;
  } else {
    box->min = glm::min(box->min, part.min);
    box->max = glm::max(box->max, part.max);
  }
}

// Grows `box` by the mesh of `object` alone, seen through its world matrix `world`; notes the
// mesh filter met in `filters`.
void grow_by_own_mesh(const engine::GameObject& object, const engine::Mat4& world,
                      std::optional<WorldBox>& box, MeshList* filters) {
  // An object holds at most one mesh.
  const auto* filter = object.get_component<engine::MeshFilter>();
  if (filter && filters) filters->emplace_back(filter, filter->mesh.get());
  if (filter && filter->mesh && !filter->mesh->positions.empty()) {
    const engine::MeshBounds& b = filter->mesh->bounds;
    for (int corner = 0; corner < 8; ++corner) {
      const engine::Vec3 local{(corner & 1) ? b.max().x : b.min().x,
                               (corner & 2) ? b.max().y : b.min().y,
                               (corner & 4) ? b.max().z : b.min().z};
      const engine::Vec3 p(world * engine::Vec4(local, 1));
      grow_by_box(box, WorldBox{p, p});
    }
  }
}

// Grows `box` by the meshes of `object` and its active children. Each object's world matrix is
// its parent's times its own, carried down the walk: asking each mesh for its own world matrix
// would walk up to the board again for every one of them.
void grow_by_meshes(const engine::GameObject& object, const engine::Mat4& world,
                    std::optional<WorldBox>& box, MeshList* filters) {
  grow_by_own_mesh(object, world, box, filters);
  for (std::size_t i = 0; i < object.child_count(); ++i) {
    const engine::GameObject& child = *object.child(i);
    if (child.active_self()) {
      grow_by_meshes(child, world * child.transform().local_matrix(), box, filters);
    }
  }
}

bool same_meshes(const MeshList& filters) {
  return std::all_of(filters.begin(), filters.end(),
                     [](const auto& f) { return f.first->mesh.get() == f.second; });
}

}  // namespace

std::optional<WorldBox> mesh_bounds(const engine::GameObject& root) {
  std::optional<WorldBox> box;
  if (root.active_in_hierarchy()) grow_by_meshes(root, root.transform().local_to_world(), box, nullptr);
  return box;
}

std::optional<WorldBox> BoardCamera::board_box(const engine::GameObject& board) {
  // The camera reframes every frame, but from one frame to the next only a tile or two of the
  // board changes (a dent plays, a mesh is swapped). Each child's share of the box follows from
  // the board's world matrix, the child's subtree (transforms, active flags, children,
  // components: its version) and the meshes its filters hold, which the version does not see;
  // meshes themselves are shared data, never changed once built. A share is measured again only
  // when one of these changed. Minimum and maximum are exact, so the union of the shares is the
  // box one walk over the whole board gives.
  if (!board.active_in_hierarchy()) return std::nullopt;
  const engine::Mat4 world = board.transform().local_to_world();
  if (board_.get() != &board || board_world_ != world) {
    board_ = engine::Handle<engine::GameObject>(const_cast<engine::GameObject*>(&board));
    board_world_ = world;
    shares_.clear();
  }
  std::optional<WorldBox> box;
  grow_by_own_mesh(board, world, box, nullptr);
  shares_.resize(board.child_count());
  for (std::size_t i = 0; i < board.child_count(); ++i) {
    engine::GameObject* child = board.child(i);
    Share& share = shares_[i];
    const bool unchanged = share.child.get() == child &&
                           share.version == child->subtree_version() &&
                           share.active == child->active_self() && same_meshes(share.meshes);
    if (!unchanged) {
      share.child = engine::Handle<engine::GameObject>(child);
      share.version = child->subtree_version();
      share.active = child->active_self();
      share.meshes.clear();
      share.box.reset();
      if (share.active) {
        grow_by_meshes(*child, world * child->transform().local_matrix(), share.box,
                       &share.meshes);
      }
    }
    if (share.box) grow_by_box(box, *share.box);
  }
  return box;
}

engine::Vec3 framing_position(const engine::Camera& camera, const WorldBox& box, float aspect,
                              const FramingMargins& margins) {
  // In the camera's axes (right r, up u, forward f) with the camera at centre + a r + b u - d f,
  // a corner p at (px, py, pz) from the box centre is seen at px - a across, py - b up and
  // pz + d deep. Staying inside the margins is, per corner, linear in a, b and d:
  //   lo_x (pz + d) <= px - a <= hi_x (pz + d), and the same for y with b,
  // so the nearest d that leaves room for some a and b has a closed form per axis.
  const engine::Quat rotation = camera.transform().rotation();
  const engine::Vec3 r = rotation * engine::Vec3{1, 0, 0};
  const engine::Vec3 u = rotation * engine::Vec3{0, 1, 0};
  const engine::Vec3 f = rotation * engine::Vec3{0, 0, 1};
  const engine::Vec3 centre = (box.min + box.max) * 0.5f;
  const float t = std::tan(glm::radians(camera.field_of_view) * 0.5f);
  const float hi_x = (1 - 2 * margins.side) * t * aspect;
  const float lo_x = -hi_x;
  const float hi_y = (1 - 2 * margins.top) * t;
  const float lo_y = -(1 - 2 * margins.bottom) * t;

  constexpr float kHuge = std::numeric_limits<float>::max();
  float x_hi_max = -kHuge, x_lo_min = kHuge, y_hi_max = -kHuge, y_lo_min = kHuge;
  std::vector<engine::Vec3> corners;
  for (int corner = 0; corner < 8; ++corner) {
    const engine::Vec3 p{(corner & 1) ? box.max.x : box.min.x, (corner & 2) ? box.max.y : box.min.y,
                         (corner & 4) ? box.max.z : box.min.z};
    const engine::Vec3 d = p - centre;
    const engine::Vec3 local{glm::dot(d, r), glm::dot(d, u), glm::dot(d, f)};
    corners.push_back(local);
    x_hi_max = std::max(x_hi_max, local.x - hi_x * local.z);
    x_lo_min = std::min(x_lo_min, local.x - lo_x * local.z);
    y_hi_max = std::max(y_hi_max, local.y - hi_y * local.z);
    y_lo_min = std::min(y_lo_min, local.y - lo_y * local.z);
  }
  float depth =
      std::max((x_hi_max - x_lo_min) / (hi_x - lo_x), (y_hi_max - y_lo_min) / (hi_y - lo_y));
  // Never inside the box or against the near plane.
  float nearest = 0;
  for (const engine::Vec3& c : corners) nearest = std::max(nearest, -c.z);
  depth = std::max(depth, nearest + camera.near_clip + 0.5f);
  // Each offset in the middle of the range the depth leaves it.
  const float a = 0.5f * ((x_hi_max - hi_x * depth) + (x_lo_min - lo_x * depth));
  const float b = 0.5f * ((y_hi_max - hi_y * depth) + (y_lo_min - lo_y * depth));
  return centre + a * r + b * u - depth * f;
}

void BoardCamera::on_late_update() {
  const MapController* map = MapController::Instance();
  const engine::GameObject* board = map ? map->current_board() : nullptr;
  auto* camera = game_object().get_component<engine::Camera>();
  if (!board || !camera) return;
  const std::optional<WorldBox> box = board_box(*board);
  if (!box) return;
  // The window's shape when there is one (a resized window reframes), else the reference's.
  engine::Vec2 screen = engine::Canvas::kReferenceResolution;
  if (const auto* input = scene().find_service<engine::PointerInput>();
      input && input->screen_size().x > 0 && input->screen_size().y > 0) {
    screen = input->screen_size();
  }
  const float shape = aspect > 0 ? aspect : screen.x / screen.y;
  transform().set_position(framing_position(*camera, *box, shape, margins));
}

}  // namespace pondrix
