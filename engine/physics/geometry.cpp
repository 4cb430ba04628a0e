#include "engine/physics/geometry.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace engine {
namespace {

constexpr double kTiny = 1e-12;

// The sweeps below run on u = 1 - t, so that u = 0 is the end of the step: the end state is then
// evaluated exactly as a motionless test of the next step would evaluate it, and a contact that
// holds at the end of one step cannot flicker out at the start of the next.
struct Span {
  double lo = 0;
  double hi = 1;
  bool end_inside = true;

  // Keeps the u for which |s_end - u * v| < reach.
  void clip(double s_end, double v, double reach) {
    if (reach <= 0) {
      lo = 1;
      hi = 0;
      end_inside = false;
      return;
    }
    if (!(std::abs(s_end) < reach)) end_inside = false;
    if (std::abs(v) < kTiny) {
      if (!(std::abs(s_end) < reach)) {
        lo = 1;
        hi = 0;
      }
      return;
    }
    double a = (s_end - reach) / v;
    double b = (s_end + reach) / v;
    if (a > b) std::swap(a, b);
    lo = std::max(lo, a);
    hi = std::min(hi, b);
  }

  [[nodiscard]] std::optional<SweepOverlap> result() const {
    if (!(lo < hi)) return std::nullopt;
    return SweepOverlap{static_cast<float>(1 - hi), end_inside ? 1.0f : static_cast<float>(1 - lo),
                        end_inside};
  }
};

float projected_radius(const WorldShape& box, const Vec3& axis) {
  return box.half.x * std::abs(glm::dot(box.axis[0], axis)) +
         box.half.y * std::abs(glm::dot(box.axis[1], axis)) +
         box.half.z * std::abs(glm::dot(box.axis[2], axis));
}

// Separating axes of two boxes: the overlapping times are those at which no axis separates them.
std::optional<SweepOverlap> sweep_boxes(const WorldShape& a, const WorldShape& b,
                                        const Vec3& motion) {
  const Vec3 offset = a.center - b.center;
  Span span;
  auto test = [&](Vec3 axis) {
    const float len = glm::length(axis);
    if (len < 1e-6f) return;  // parallel edges: the face axes already cover this direction
    axis /= len;
    span.clip(glm::dot(offset, axis), glm::dot(motion, axis),
              static_cast<double>(projected_radius(a, axis)) + projected_radius(b, axis) - kSkin);
  };
  for (const Vec3& axis : a.axis) test(axis);
  for (const Vec3& axis : b.axis) test(axis);
  for (const Vec3& ea : a.axis) {
    for (const Vec3& eb : b.axis) test(glm::cross(ea, eb));
  }
  return span.result();
}

// A sphere (centre `p_end` in the box's frame, moving by `d` in that frame) against a box of half
// extents `h`. The squared distance from the centre to the box is a convex piecewise quadratic in
// time, with pieces bounded where a coordinate crosses a face plane; each piece is solved exactly.
std::optional<SweepOverlap> sweep_sphere_box(const Vec3& p_end, const Vec3& d, const Vec3& h,
                                             double reach) {
  if (reach <= 0) return std::nullopt;
  const double r2 = reach * reach;
  std::array<double, 8> cuts{};
  std::size_t n = 0;
  cuts[n++] = 0;
  cuts[n++] = 1;
  for (int i = 0; i < 3; ++i) {
    if (std::abs(d[i]) < kTiny) continue;
    for (const double face : {static_cast<double>(h[i]), -static_cast<double>(h[i])}) {
      const double u = (p_end[i] - face) / d[i];
      if (u > 0 && u < 1) cuts[n++] = u;
    }
  }
  for (std::size_t i = 1; i < n; ++i) {  // at most eight values
    for (std::size_t j = i; j > 0 && cuts[j - 1] > cuts[j]; --j) std::swap(cuts[j - 1], cuts[j]);
  }

  auto distance2_at = [&](double u) {
    double sum = 0;
    for (int i = 0; i < 3; ++i) {
      const double q = p_end[i] - u * d[i];
      const double out = std::max(std::abs(q) - h[i], 0.0);
      sum += out * out;
    }
    return sum;
  };

  double lo = 2;
  double hi = -1;
  for (std::size_t k = 0; k + 1 < n; ++k) {
    const double a = cuts[k];
    const double b = cuts[k + 1];
    if (!(b > a)) continue;
    const double mid = 0.5 * (a + b);
    double qa = 0;
    double qb = 0;
    double qc = -r2;
    for (int i = 0; i < 3; ++i) {
      const double q = p_end[i] - mid * d[i];
      double face = 0;
      if (q > h[i]) {
        face = h[i];
      } else if (q < -h[i]) {
        face = -h[i];
      } else {
        continue;
      }
      const double rel = p_end[i] - face;
      qa += static_cast<double>(d[i]) * d[i];
      qb += -2.0 * d[i] * rel;
      qc += rel * rel;
    }
    double from = 0;
    double to = 0;
    if (qa < kTiny) {
      if (std::abs(qb) < kTiny) {
        if (!(qc < 0)) continue;
        from = a;
        to = b;
      } else {
        const double root = -qc / qb;
        from = qb > 0 ? a : std::max(a, root);
        to = qb > 0 ? std::min(b, root) : b;
      }
    } else {
      const double disc = qb * qb - 4 * qa * qc;
      if (disc <= 0) continue;
      const double s = std::sqrt(disc);
      from = std::max(a, (-qb - s) / (2 * qa));
      to = std::min(b, (-qb + s) / (2 * qa));
    }
    if (from < to) {
      lo = std::min(lo, from);
      hi = std::max(hi, to);
    }
  }
  if (!(lo < hi)) return std::nullopt;
  const bool end_inside = distance2_at(0) < r2;
  return SweepOverlap{static_cast<float>(1 - hi), end_inside ? 1.0f : static_cast<float>(1 - lo),
                      end_inside};
}

std::optional<SweepOverlap> sweep_spheres(const WorldShape& a, const WorldShape& b,
                                          const Vec3& motion) {
  const double reach = static_cast<double>(a.radius) + b.radius - kSkin;
  if (reach <= 0) return std::nullopt;
  const Vec3 s = a.center - b.center;
  const double qa = glm::dot(motion, motion);
  const double qb = -2.0 * glm::dot(s, motion);
  const double qc = static_cast<double>(glm::dot(s, s)) - reach * reach;
  const bool end_inside = qc < 0;
  double lo = 0;
  double hi = 1;
  if (qa < kTiny) {
    if (!end_inside) return std::nullopt;
  } else {
    const double disc = qb * qb - 4 * qa * qc;
    if (disc <= 0) return std::nullopt;
    const double root = std::sqrt(disc);
    lo = std::max(lo, (-qb - root) / (2 * qa));
    hi = std::min(hi, (-qb + root) / (2 * qa));
  }
  if (!(lo < hi)) return std::nullopt;
  return SweepOverlap{static_cast<float>(1 - hi), end_inside ? 1.0f : static_cast<float>(1 - lo),
                      end_inside};
}

// Whether x * x neither overflows nor loses bits below the normal range, so that its root is
// |x| exactly.
bool in_root_range(float x) {
  const float magnitude = std::abs(x);
  return magnitude > 1e-6f && magnitude < 1e18f;
}

}  // namespace

WorldShape WorldShape::box(const Mat4& m, const Vec3& center, const Vec3& size) {
  WorldShape s;
  s.kind = Kind::box;
  s.center = Vec3(m * Vec4(center, 1));
  Vec3 axes[3] = {Vec3(m[0]), Vec3(m[1]), Vec3(m[2])};
  const Vec3 fallback[3] = {kRight, kUp, kForward};
  // An unturned box (most of a board's, until its ground cells are tiled) has each axis along
  // its own unit axis. Then each axis's length is the magnitude of its one non-zero part (the
  // root of x * x is |x| exactly, in this range), and each axis comes out of the steps below
  // already of length 1 exactly: the roots, which make most of a box's cost, are not needed.
  const bool unturned = m[0][1] == 0 && m[0][2] == 0 && m[1][0] == 0 && m[1][2] == 0 &&
                        m[2][0] == 0 && m[2][1] == 0 && in_root_range(m[0][0]) &&
                        in_root_range(m[1][1]) && in_root_range(m[2][2]);
  for (int i = 0; i < 3; ++i) {
    const float scale = unturned ? std::abs(m[i][i]) : glm::length(axes[i]);
    s.half[i] = 0.5f * std::abs(size[i]) * scale;
    // Keep the axes orthonormal so that the frame change stays a rotation.
    Vec3 a = scale > 1e-12f ? axes[i] / scale : fallback[i];
    for (int j = 0; j < i; ++j) a -= s.axis[j] * glm::dot(s.axis[j], a);
    if (unturned) {
      s.axis[i] = a;
      continue;
    }
    const float len = glm::length(a);
    s.axis[i] = len > 1e-6f ? a / len : fallback[i];
  }
  return s;
}

WorldShape WorldShape::sphere(const Mat4& m, const Vec3& center, float radius) {
  WorldShape s;
  s.kind = Kind::sphere;
  s.center = Vec3(m * Vec4(center, 1));
  const float scale =
      std::max({glm::length(Vec3(m[0])), glm::length(Vec3(m[1])), glm::length(Vec3(m[2]))});
  s.radius = std::abs(radius) * scale;
  return s;
}

Bounds WorldShape::bounds() const {
  if (kind == Kind::sphere) return {center - Vec3(radius), center + Vec3(radius)};
  Vec3 extent{0};
  for (int i = 0; i < 3; ++i) extent += glm::abs(axis[i]) * half[i];
  return {center - extent, center + extent};
}

bool WorldShape::contains(const Vec3& point) const {
  const Vec3 offset = point - center;
  if (kind == Kind::sphere) return glm::dot(offset, offset) <= radius * radius;
  return box_holds(to_local(offset));
}

std::optional<RayEntry> ray_entry(const WorldShape& shape, const Vec3& origin,
                                  const Vec3& direction) {
  const Vec3 offset = origin - shape.center;
  if (shape.kind == WorldShape::Kind::sphere) {
    if (shape.contains(origin)) return std::nullopt;
    // The ray must pass through the sphere shrunk by the skin; the distance is to the full one.
    const float inner = shape.radius - kSkin;
    if (inner <= 0) return std::nullopt;
    const float b = glm::dot(offset, direction);
    const float c2 = glm::dot(offset, offset);
    const float disc_inner = b * b - (c2 - inner * inner);
    if (disc_inner <= 0 || -b + std::sqrt(disc_inner) <= 0) return std::nullopt;
    const float disc = b * b - (c2 - shape.radius * shape.radius);
    const float t = std::max(0.0f, -b - std::sqrt(std::max(disc, 0.0f)));
    const Vec3 at = origin + direction * t;
    const Vec3 n = at - shape.center;
    const float len = glm::length(n);
    return RayEntry{t, len > 0 ? n / len : -direction};
  }
  const Vec3 o = shape.to_local(offset);
  if (shape.box_holds(o)) return std::nullopt;
  return box_ray_entry(shape, o, shape.to_local(direction));
}

std::optional<RayEntry> box_ray_entry(const WorldShape& box, const Vec3& o, const Vec3& d) {
  const Vec3 inner = box.half - Vec3(kSkin);
  if (inner.x <= 0 || inner.y <= 0 || inner.z <= 0) return std::nullopt;
  // Slabs along the box's axes, for the box shrunk by the skin and for the box itself at once.
  // A ray counts only if it passes through the shrunk box: grazing an edge or a corner, or
  // running along a face, is no hit. It enters the box itself through the face of its last slab.
  float inner_in = -INFINITY;
  float inner_out = INFINITY;
  float t_in = -INFINITY;
  float t_out = INFINITY;
  int face = -1;
  for (int i = 0; i < 3; ++i) {
    if (std::abs(d[i]) < 1e-12f) {
      // Along the slabs: inside the shrunk ones, and so inside the box's own.
      if (o[i] < -inner[i] || o[i] > inner[i]) return std::nullopt;
      continue;
    }
    float a = (-inner[i] - o[i]) / d[i];
    float b = (inner[i] - o[i]) / d[i];
    if (a > b) std::swap(a, b);
    inner_in = std::max(inner_in, a);
    inner_out = std::min(inner_out, b);
    a = (-box.half[i] - o[i]) / d[i];
    b = (box.half[i] - o[i]) / d[i];
    if (a > b) std::swap(a, b);
    if (a > t_in) {
      t_in = a;
      face = i;
    }
    t_out = std::min(t_out, b);
  }
  if (!(inner_in < inner_out) || inner_out <= 0) return std::nullopt;
  if (!(t_in <= t_out) || face < 0) return std::nullopt;
  const Vec3 normal = box.axis[face] * (d[face] > 0 ? -1.0f : 1.0f);
  return RayEntry{std::max(t_in, 0.0f), normal};
}

std::optional<SweepOverlap> sweep_overlap(const WorldShape& a, const WorldShape& b,
                                          const Vec3& relative_motion) {
  using Kind = WorldShape::Kind;
  if (a.kind == Kind::box && b.kind == Kind::box) return sweep_boxes(a, b, relative_motion);
  if (a.kind == Kind::sphere && b.kind == Kind::sphere) {
    return sweep_spheres(a, b, relative_motion);
  }
  // Sphere against box, solved in the box's frame; the overlapping times do not depend on which
  // of the two is taken as the mover.
  const WorldShape& sphere = a.kind == Kind::sphere ? a : b;
  const WorldShape& box = a.kind == Kind::sphere ? b : a;
  const Vec3 motion = a.kind == Kind::sphere ? relative_motion : -relative_motion;
  return sweep_sphere_box(box.to_local(sphere.center - box.center), box.to_local(motion), box.half,
                          static_cast<double>(sphere.radius) - kSkin);
}

std::optional<SweepOverlap> sweep_overlap_rects(const Vec2& a_center, const Vec2& a_half,
                                                const Vec2& b_center, const Vec2& b_half,
                                                const Vec2& relative_motion) {
  const Vec2 offset = a_center - b_center;
  Span span;
  for (int i = 0; i < 2; ++i) {
    span.clip(offset[i], relative_motion[i],
              static_cast<double>(std::abs(a_half[i])) + std::abs(b_half[i]) - kSkin);
  }
  return span.result();
}

}  // namespace engine
