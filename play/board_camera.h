#pragma once

#include <cstdint>
#include <optional>
#include <utility>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/core/object.h"

namespace engine {
class Camera;
class GameObject;
class MeshFilter;
class Mesh;
}  // namespace engine

namespace pondrix {

// A box in world space (the board's meshes, walls included).
struct WorldBox {
  engine::Vec3 min{0, 0, 0};
  engine::Vec3 max{0, 0, 0};
};

// Room kept free at each edge of the view, as fractions of its width (sides) or height (top,
// bottom). The top leaves the counters, the header buttons and the step card clear.
struct FramingMargins {
  float side = 0.05f;
  float top = 0.235f;
  float bottom = 0.06f;
};

// On the main camera: keeps the whole current board (every mesh below the map controller's
// board, walls and ground included) inside the view with the margins, looking at it from the
// camera's own direction with the level's field of view. The camera stands still while a board
// is played; it moves only when a new board (or a new window shape) needs another place.
class BoardCamera : public engine::Cloneable<BoardCamera> {
 public:
  FramingMargins margins;
  // Width / height of the view; 0: the window's (the interface canvas's reference shape
  // without a window).
  float aspect = 0;

  [[nodiscard]] const char* type_name() const override { return "BoardCamera"; }

 protected:
  void on_late_update() override;

 private:
  // Each child of the board's share of the board's box as last measured, and what it was
  // measured from.
  struct Share {
    engine::Handle<engine::GameObject> child;
    std::uint64_t version = 0;
    bool active = false;
    std::vector<std::pair<const engine::MeshFilter*, const engine::Mesh*>> meshes;
    std::optional<WorldBox> box;
  };
  [[nodiscard]] std::optional<WorldBox> board_box(const engine::GameObject& board);

  engine::Handle<engine::GameObject> board_;
  engine::Mat4 board_world_{1};
  std::vector<Share> shares_;
};

// The world box around every active mesh below `root`; nothing when there is none.
[[nodiscard]] std::optional<WorldBox> mesh_bounds(const engine::GameObject& root);

// The position from which `camera`, keeping its rotation and field of view, sees all of `box`
// inside the margins of a view of `aspect`, as close as it can: the box fills the margins on one
// axis and is centred on the other.
[[nodiscard]] engine::Vec3 framing_position(const engine::Camera& camera, const WorldBox& box,
                                            float aspect, const FramingMargins& margins);

}  // namespace pondrix
