#include "engine/render/mesh_builder.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include <glm/gtc/constants.hpp>

namespace engine::mesh_builder {

namespace {

constexpr float kPi = glm::pi<float>();

// Returns the new vertex's index, from which callers build their triangles.
std::uint32_t vertex(Mesh& m, const Vec3& p, const Vec3& n, const Vec2& uv) {
  m.positions.push_back(p);
  m.normals.push_back(n);
  m.uvs.push_back(uv);
  return static_cast<std::uint32_t>(m.positions.size() - 1);
}

// a, b, c, d clockwise seen from the front.
void quad_indices(Mesh& m, std::uint32_t a, std::uint32_t b, std::uint32_t c, std::uint32_t d) {
  m.indices.insert(m.indices.end(), {a, b, c, a, c, d});
}

// Surface coordinates along one axis of half size `h`: the flat middle plus `segments` steps of
// a rounding of `radius` at each end, spaced by equal angles (each face covers 45 degrees of the
// rounding, the neighbouring face the other 45).
std::vector<float> axis_stops(float h, float radius, int segments) {
  std::vector<float> stops;
  const float inner = h - radius;
  if (radius <= 0 || segments <= 0) return {-h, h};
  // From the outer edge inward. With h 1, radius 0.5 and 2 segments the two loops give -1, -0.707,
  // -0.5 and then 0.5, 0.707, 1.
  for (int k = segments; k >= 0; --k) {
    const float theta = (kPi / 4) * static_cast<float>(k) / static_cast<float>(segments);
    stops.push_back(-inner - radius * std::tan(theta));
  }
  for (int k = 0; k <= segments; ++k) {
    const float theta = (kPi / 4) * static_cast<float>(k) / static_cast<float>(segments);
    const float s = inner + radius * std::tan(theta);
    // When the radius takes up the whole half size, the flat middle has no width and both loops
    // reach 0. The second 0 is left out, or the grid would hold a strip of empty triangles.
    if (std::abs(s - stops.back()) > 1e-6f) stops.push_back(s);
  }
  return stops;
}

Vec3 axis_abs(const Vec3& v) {
  return glm::abs(v);
}

// What a box has below: a face and roundings, no face (the lower halves of the bottom
// roundings go with it), or no face and no bottom roundings at all (sides straight down).
enum class Below { closed, open, sunk };

MeshPtr rounded_box(const char* name, const Vec3& size, float radius, int segments,
                    const Vec3& center, Below below = Below::closed) {
  auto mesh = std::make_shared<Mesh>(name);
  const Vec3 half = glm::max(size * 0.5f, Vec3{0});
  radius = std::clamp(radius, 0.0f, std::min({half.x, half.y, half.z}));
  const Vec3 inner = half - Vec3{radius};
  // A sunk box's rounding core reaches down to its bottom, so nothing rounds there.
  const Vec3 inner_low = below == Below::sunk ? Vec3{inner.x, half.y, inner.z} : inner;
  struct Face {
    Vec3 n, u;
  };
  const Face faces[] = {{{0, 1, 0}, {0, 0, 1}},  {{0, -1, 0}, {0, 0, 1}}, {{1, 0, 0}, {0, 1, 0}},
                        {{-1, 0, 0}, {0, 1, 0}}, {{0, 0, 1}, {0, 1, 0}},  {{0, 0, -1}, {0, 1, 0}}};
  for (const Face& f : faces) {
    if (below != Below::closed && f.n.y < 0) continue;
    // Seen from the front: r to the right, u up, so that cross(u, r) = n.
    const Vec3 r = glm::cross(f.n, f.u);
    const float hr = glm::dot(axis_abs(r), half);
    const float hu = glm::dot(axis_abs(f.u), half);
    const float hn = glm::dot(axis_abs(f.n), half);
    const std::vector<float> sr = axis_stops(hr, radius, segments);
    std::vector<float> su = axis_stops(hu, radius, segments);
    if (below == Below::sunk && f.u.y > 0 && su.size() > 2) {
      // A side's rows start at the bottom: drop the bottom rounding's, keep one at the bottom.
      su.erase(su.begin(), su.begin() + segments);
      su.front() = -hu;
    }
    const auto first = static_cast<std::uint32_t>(mesh->positions.size());
    // Rows from the top (u = +hu) down, columns from the left.
    for (std::size_t j = 0; j < su.size(); ++j) {
      const float v = su[su.size() - 1 - j];
      for (const float s : sr) {
        const Vec3 p = s * r + v * f.u + hn * f.n;
        const Vec3 core = glm::clamp(p, -inner_low, inner);
        const Vec3 out = p - core;
        const float len = glm::length(out);
        const Vec3 n = len > 1e-7f ? out / len : f.n;
        const Vec3 pos = radius > 0 ? core + n * radius : p;
        const Vec2 uv{hr > 0 ? s / (2 * hr) + 0.5f : 0.5f, hu > 0 ? v / (2 * hu) + 0.5f : 0.5f};
        vertex(*mesh, pos + center, n, uv);
      }
    }
    const auto cols = static_cast<std::uint32_t>(sr.size());
    for (std::uint32_t j = 0; j + 1 < su.size(); ++j) {
      for (std::uint32_t i = 0; i + 1 < cols; ++i) {
        const std::uint32_t a = first + j * cols + i;
        quad_indices(*mesh, a, a + 1, a + cols + 1, a + cols);
      }
    }
  }
  mesh->mark_modified();
  return mesh;
}

// A surface of revolution about y from rings of (angle from the top, radius, height, normal).
struct Ring {
  float radius;
  float y;
  Vec3 normal_at_x;  // normal where the ring crosses +x; turned with the ring
  float v;
};

void lathe(Mesh& m, const std::vector<Ring>& rings, int segments) {
  const auto first = static_cast<std::uint32_t>(m.positions.size());
  const auto cols = static_cast<std::uint32_t>(segments + 1);
  for (const Ring& ring : rings) {
    for (int j = 0; j <= segments; ++j) {
      const float theta = 2 * kPi * static_cast<float>(j) / static_cast<float>(segments);
      const float c = std::cos(theta), s = std::sin(theta);
      const Vec3 n{ring.normal_at_x.x * c, ring.normal_at_x.y, ring.normal_at_x.x * s};
      vertex(m, {ring.radius * c, ring.y, ring.radius * s}, glm::normalize(n),
             {static_cast<float>(j) / static_cast<float>(segments), ring.v});
    }
  }
  // A ring of no radius is a pole: the quads that touch it are triangles, and their other half
  // has no area, which a rasteriser would still set up and cull.
  const auto pole = [](const Ring& ring) { return std::abs(ring.radius) < 1e-6f; };
  for (std::uint32_t i = 0; i + 1 < rings.size(); ++i) {
    const bool pole_above = pole(rings[i]);
    const bool pole_below = pole(rings[i + 1]);
    for (std::uint32_t j = 0; j < static_cast<std::uint32_t>(segments); ++j) {
      const std::uint32_t a = first + i * cols + j;
      // Going round raises theta (x toward z); going down the rings lowers y.
      if (!pole_above) m.indices.insert(m.indices.end(), {a, a + 1, a + cols + 1});
      if (!pole_below) m.indices.insert(m.indices.end(), {a, a + cols + 1, a + cols});
    }
  }
}

// Moves the finished shape, since lathe turns about the y axis itself. It also refreshes the
// bounds, so round shapes call it even for a centre of zero.
void offset(Mesh& m, const Vec3& center) {
  for (Vec3& p : m.positions) p += center;
  m.mark_modified();
}

}  // namespace

MeshPtr box(const Vec3& size, const Vec3& center) {
  return rounded_box("Box", size, 0, 0, center);
}

MeshPtr bevelled_box(const Vec3& size, float radius, int segments, const Vec3& center) {
  // With no segments the grid would have corners only, and pulling them in would give a smaller
  // sharp box instead of a bevel.
  return rounded_box("BevelledBox", size, radius, std::max(segments, 1), center);
}

MeshPtr bevelled_box_open_below(const Vec3& size, float radius, int segments, const Vec3& center) {
  return rounded_box("BevelledBox", size, radius, std::max(segments, 1), center, Below::open);
}

MeshPtr bevelled_box_sunk(const Vec3& size, float radius, int segments, const Vec3& center) {
  return rounded_box("BevelledBox", size, radius, std::max(segments, 1), center, Below::sunk);
}

MeshPtr quad(const Vec2& size, const Vec3& center) {
  auto m = std::make_shared<Mesh>("Quad");
  const float x = size.x * 0.5f, y = size.y * 0.5f;
  // Faces -z, toward a camera that looks along +z.
  const Vec3 n{0, 0, -1};
  const auto a = vertex(*m, center + Vec3{-x, y, 0}, n, {0, 1});
  const auto b = vertex(*m, center + Vec3{x, y, 0}, n, {1, 1});
  const auto c = vertex(*m, center + Vec3{x, -y, 0}, n, {1, 0});
  const auto d = vertex(*m, center + Vec3{-x, -y, 0}, n, {0, 0});
  quad_indices(*m, a, b, c, d);
  m->mark_modified();
  return m;
}

MeshPtr plane(const Vec2& size, const Vec3& center) {
  auto m = std::make_shared<Mesh>("Plane");
  // The second size runs along z, with the texture's top edge at +z.
  const float x = size.x * 0.5f, z = size.y * 0.5f;
  const Vec3 n{0, 1, 0};
  const auto a = vertex(*m, center + Vec3{-x, 0, z}, n, {0, 1});
  const auto b = vertex(*m, center + Vec3{x, 0, z}, n, {1, 1});
  const auto c = vertex(*m, center + Vec3{x, 0, -z}, n, {1, 0});
  const auto d = vertex(*m, center + Vec3{-x, 0, -z}, n, {0, 0});
  quad_indices(*m, a, b, c, d);
  m->mark_modified();
  return m;
}

MeshPtr sphere(float radius, int segments, int rings, const Vec3& center) {
  auto m = std::make_shared<Mesh>("Sphere");
  // Fewer than three sides enclose no volume, and two ring steps are needed to have an equator
  // between the poles.
  segments = std::max(segments, 3);
  rings = std::max(rings, 2);
  std::vector<Ring> list;
  // phi runs from the top pole to the bottom one. Each pole is a full ring of radius 0, so its
  // vertices share a place but keep their own texture coordinates.
  for (int i = 0; i <= rings; ++i) {
    const float phi = kPi * static_cast<float>(i) / static_cast<float>(rings);
    const Vec3 n{std::sin(phi), std::cos(phi), 0};
    list.push_back({radius * n.x, radius * n.y, n, 1 - static_cast<float>(i) / rings});
  }
  lathe(*m, list, segments);
  offset(*m, center);
  return m;
}

MeshPtr capsule(float radius, float height, int segments, int rings, const Vec3& center) {
  auto m = std::make_shared<Mesh>("Capsule");
  segments = std::max(segments, 3);
  rings = std::max(rings, 1);
  // The height includes both caps, so it can't be less than two radii: radius 1 with height 1
  // becomes height 2, which leaves no straight part and gives a sphere.
  height = std::max(height, 2 * radius);
  const float body = height * 0.5f - radius;
  std::vector<Ring> list;
  auto add = [&](float phi, float y_offset) {
    const Vec3 n{std::sin(phi), std::cos(phi), 0};
    const float y = radius * n.y + y_offset;
    list.push_back({radius * n.x, y, n, height > 0 ? y / height + 0.5f : 0.5f});
  };
  // Both halves add a ring at the equator, one at +body and one at -body, and the strip between
  // these two is the straight wall. With 4 rings per cap that makes 10 in all.
  for (int i = 0; i <= rings; ++i) add(kPi * 0.5f * static_cast<float>(i) / rings, body);
  for (int i = 0; i <= rings; ++i) add(kPi * 0.5f * (1 + static_cast<float>(i) / rings), -body);
  lathe(*m, list, segments);
  offset(*m, center);
  return m;
}

MeshPtr cylinder(float radius, float height, int segments, const Vec3& center) {
  auto m = std::make_shared<Mesh>("Cylinder");
  segments = std::max(segments, 3);
  const float h = height * 0.5f;
  // The wall's normals point sideways and the caps' up or down, so the caps need rim vertices of
  // their own to keep the edge sharp. With 8 segments that is 18 vertices for the wall and 10 for
  // each cap.
  lathe(*m, {{radius, h, {1, 0, 0}, 1}, {radius, -h, {1, 0, 0}, 0}}, segments);
  for (const float side : {1.0f, -1.0f}) {
    const Vec3 n{0, side, 0};
    const auto mid = vertex(*m, {0, side * h, 0}, n, {0.5f, 0.5f});
    const auto first = static_cast<std::uint32_t>(m->positions.size());
    for (int j = 0; j <= segments; ++j) {
      const float theta = 2 * kPi * static_cast<float>(j) / static_cast<float>(segments);
      const float c = std::cos(theta), s = std::sin(theta);
      vertex(*m, {radius * c, side * h, radius * s}, n, {0.5f + 0.5f * c, 0.5f + 0.5f * s});
    }
    for (std::uint32_t j = 0; j < static_cast<std::uint32_t>(segments); ++j) {
      // Seen from above, raising theta turns counter-clockwise; the top cap goes the other way.
      if (side > 0) {
        m->indices.insert(m->indices.end(), {mid, first + j + 1, first + j});
      } else {
        m->indices.insert(m->indices.end(), {mid, first + j, first + j + 1});
      }
    }
  }
  offset(*m, center);
  return m;
}

// Adds a transformed copy of `part` behind the vertices and indices already there. All of the
// part's triangles go into one range, whatever sub-meshes it had: either a new one or, with
// `merge`, the last one made longer.
void append(Mesh& into, const Mesh& part, const Mat4& transform, bool merge) {
  const auto base = static_cast<std::uint32_t>(into.positions.size());
  const std::size_t old_count = into.positions.size();
  const std::size_t new_count = old_count + part.positions.size();
  // Keep the optional arrays either absent on both sides or complete.
  auto fill = [&](auto& dst, const auto& src, auto fallback) {
    if (dst.empty() && src.empty()) return;
    // Pads the vertices that had no value before the part's are added: 4 vertices without colours
    // joined by 3 coloured ones give 4 white entries, then the 3. A source array of the wrong
    // length is replaced by the fallback.
    dst.resize(old_count, fallback);
    if (src.size() == part.positions.size()) {
      dst.insert(dst.end(), src.begin(), src.end());
    }
    dst.resize(new_count, fallback);
  };
  for (const Vec3& p : part.positions) into.positions.push_back(Vec3(transform * Vec4(p, 1)));
  // The inverse transpose keeps normals at right angles to the surface under uneven scaling, where
  // the plain matrix would tilt them. It needs a transform that can be inverted.
  const glm::mat3 normal_matrix = glm::transpose(glm::inverse(glm::mat3(transform)));
  std::vector<Vec3> turned;
  turned.reserve(part.normals.size());
  for (const Vec3& n : part.normals) {
    const Vec3 t = normal_matrix * n;
    const float len = glm::length(t);
    turned.push_back(len > 1e-12f ? t / len : Vec3{0, 1, 0});
  }
  fill(into.normals, turned, Vec3{0, 1, 0});
  fill(into.uvs, part.uvs, Vec2{0});
  fill(into.colors, part.colors, Vec4{1});

  // No sub-meshes means one range over every index, which would swallow the new part. Writing that
  // range down first keeps the old triangles on their material.
  if (into.submeshes.empty() && !into.indices.empty()) {
    into.submeshes.push_back({0, static_cast<std::uint32_t>(into.indices.size())});
  }
  const auto first = static_cast<std::uint32_t>(into.indices.size());
  // A mirroring transform turns front faces round; swap two corners to keep them in front.
  const bool mirrored = glm::determinant(glm::mat3(transform)) < 0;
  for (std::size_t i = 0; i + 2 < part.indices.size(); i += 3) {
    const std::uint32_t a = part.indices[i] + base;
    const std::uint32_t b = part.indices[i + 1] + base;
    const std::uint32_t c = part.indices[i + 2] + base;
    if (mirrored) {
      into.indices.insert(into.indices.end(), {a, c, b});
    } else {
      into.indices.insert(into.indices.end(), {a, b, c});
    }
  }
  const auto count = static_cast<std::uint32_t>(into.indices.size()) - first;
  // Counts on the last range ending where the old indices end. Joining 36 indices to 36 gives the
  // single range {0, 72}, or {0, 36} and {36, 36} without merging; an empty target gets a new
  // range either way.
  if (merge && !into.submeshes.empty()) {
    into.submeshes.back().index_count += count;
  } else {
    into.submeshes.push_back({first, count});
  }
  into.mark_modified();
}

// Gives one colour to each vertex present now and replaces earlier ones. Painting parts before
// they are appended lets one mesh hold several colours.
void paint(Mesh& mesh, const Vec4& color) {
  mesh.colors.assign(mesh.positions.size(), color);
  mesh.mark_modified();
}

}  // namespace engine::mesh_builder
