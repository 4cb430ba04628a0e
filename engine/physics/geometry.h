#pragma once

// Shapes in world space and the exact tests the physics world is built on. Pure functions of
// their arguments, so that each can be checked on its own.
//
// Touching is not overlapping: a ray that only skims a surface and two shapes whose surfaces
// merely meet do not count. Both use the same margin, kSkin, so that neighbouring cells of a
// unit grid (which share faces, edges and corners) never see each other through a seam.

#include <algorithm>
#include <cmath>
#include <optional>

#include "engine/core/math.h"

namespace engine {

// Thickness below which a ray's path through a shape, or the overlap of two shapes, is taken as a
// touch and ignored. A thousandth of a cell is far below anything the game places on purpose.
inline constexpr float kSkin = 1e-4f;

// An axis-aligned box in world space.
struct Bounds {
  Vec3 min{0};
  Vec3 max{0};

  [[nodiscard]] bool intersects(const Bounds& other) const {
    return min.x <= other.max.x && other.min.x <= max.x && min.y <= other.max.y &&
           other.min.y <= max.y && min.z <= other.max.z && other.min.z <= max.z;
  }
  [[nodiscard]] Bounds merged(const Bounds& other) const {
    return {glm::min(min, other.min), glm::max(max, other.max)};
  }
  [[nodiscard]] Bounds moved(const Vec3& by) const { return {min + by, max + by}; }
};

// A collider's shape in world space: an oriented box (unit, orthogonal axes and half extents
// along them) or a sphere.
struct WorldShape {
  enum class Kind : unsigned char { box, sphere };

  Kind kind = Kind::box;
  Vec3 center{0};
  Vec3 axis[3] = {kRight, kUp, kForward};
  Vec3 half{0};
  float radius = 0;

  // A box of `size` around local `center` under `local_to_world`. Scale is folded into the half
  // extents; a shear (a rotated child of a non-uniformly scaled parent) is not represented.
  [[nodiscard]] static WorldShape box(const Mat4& local_to_world, const Vec3& center,
                                      const Vec3& size);
  // A sphere of `radius` around local `center`, scaled by the largest axis scale.
  [[nodiscard]] static WorldShape sphere(const Mat4& local_to_world, const Vec3& center,
                                         float radius);

  [[nodiscard]] Bounds bounds() const;
  // Closed: a point on the surface is inside.
  [[nodiscard]] bool contains(const Vec3& point) const;
  // For a box: whether a point given in its frame (see to_local) is inside, as `contains` has it.
  [[nodiscard]] bool box_holds(const Vec3& local) const {
    return std::abs(local.x) <= half.x && std::abs(local.y) <= half.y &&
           std::abs(local.z) <= half.z;
  }
  // World direction or offset into the box's frame.
  [[nodiscard]] Vec3 to_local(const Vec3& v) const {
    return {glm::dot(v, axis[0]), glm::dot(v, axis[1]), glm::dot(v, axis[2])};
  }
};

struct RayEntry {
  float distance = 0;
  Vec3 normal{0};
};

// Where a ray from `origin` along the unit `direction` enters `shape`: the distance to the
// surface and the outward normal there. Nothing when the origin lies inside (or on) the shape,
// when the shape lies behind the origin, or when the ray only skims it.
[[nodiscard]] std::optional<RayEntry> ray_entry(const WorldShape& shape, const Vec3& origin,
                                                const Vec3& direction);
// The same for a box, with the ray's origin `o` (outside the box) and its direction `d` given in
// the box's frame (WorldShape::to_local): for several rays from one origin, which is taken into
// the frame and checked once.
[[nodiscard]] std::optional<RayEntry> box_ray_entry(const WorldShape& box, const Vec3& o,
                                                    const Vec3& d);

// A ray prepared for quick tests against many bounds.
class RaySlabs {
 public:
  RaySlabs(const Vec3& origin, const Vec3& direction) : origin_(origin) {
    // A zero component becomes a huge finite slope, so that no product is ever 0 * infinity; a
    // ray then counts as inside a slab it runs along the boundary of, which only lets through
    // more candidates.
    for (int i = 0; i < 3; ++i) {
      inverse_[i] = direction[i] == 0 ? 1e30f : 1.0f / direction[i];
    }
  }
  // Whether the ray can meet `bounds` between distances 0 and `max_distance`. Conservative.
  [[nodiscard]] bool meets(const Bounds& bounds, float max_distance) const {
    return meets_offset(bounds.min - origin_, bounds.max - origin_, max_distance);
  }
  // The same for bounds given less the ray's origin, for rays from one origin.
  [[nodiscard]] bool meets_offset(const Vec3& min_offset, const Vec3& max_offset,
                                  float max_distance) const {
    const Vec3 a = min_offset * inverse_;
    const Vec3 b = max_offset * inverse_;
    const Vec3 near = glm::min(a, b);
    const Vec3 far = glm::max(a, b);
    const float t_in = std::max(std::max(near.x, near.y), std::max(near.z, 0.0f));
    const float t_out = std::min(std::min(far.x, far.y), std::min(far.z, max_distance));
    return t_in <= t_out;
  }

 private:
  Vec3 origin_;
  Vec3 inverse_;
};

// The part of a step during which two shapes overlap. Times run from 0 (the start of the step)
// to 1 (its end).
struct SweepOverlap {
  float enter = 0;
  float exit = 1;
  bool at_end = false;  // still overlapping at the end of the step
};

// `a` and `b` are given as they stand at the end of the step, with `a` having moved by
// `relative_motion` relative to `b` during it (a straight translation; orientation and size are
// those at the end). Exact for any pair of boxes and spheres: the overlapping times of two
// convex shapes in straight relative motion form one interval.
[[nodiscard]] std::optional<SweepOverlap> sweep_overlap(const WorldShape& a, const WorldShape& b,
                                                        const Vec3& relative_motion);

// The same for two axis-aligned rectangles given by centre and half size.
[[nodiscard]] std::optional<SweepOverlap> sweep_overlap_rects(const Vec2& a_center,
                                                              const Vec2& a_half,
                                                              const Vec2& b_center,
                                                              const Vec2& b_half,
                                                              const Vec2& relative_motion);

}  // namespace engine
