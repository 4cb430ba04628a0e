#pragma once

#include "engine/core/math.h"
#include "engine/render/mesh.h"

namespace engine::mesh_builder {

// Procedural meshes with normals and uvs, wound for the left-handed world. Sizes are full sizes;
// every shape is centred on `center` unless said otherwise.

// A box with flat faces.
[[nodiscard]] MeshPtr box(const Vec3& size, const Vec3& center = {0, 0, 0});
// A box with rounded edges and corners of `radius` (clamped to half the smallest side), each
// rounding made of `segments` steps. Normals are smooth across the roundings.
[[nodiscard]] MeshPtr bevelled_box(const Vec3& size, float radius, int segments = 3,
                                   const Vec3& center = {0, 0, 0});
// The same without the face that looks down (and the lower half of the bottom roundings): for a
// box whose underside sits inside another or on the floor, where nobody sees it and a rasteriser
// would still pay for it.
[[nodiscard]] MeshPtr bevelled_box_open_below(const Vec3& size, float radius, int segments = 3,
                                              const Vec3& center = {0, 0, 0});
// Open below with straight sides down to the bottom edge, which has no rounding: for a box sunk
// in another by more than its radius, where every bottom rounding would be hidden anyway.
[[nodiscard]] MeshPtr bevelled_box_sunk(const Vec3& size, float radius, int segments = 3,
                                        const Vec3& center = {0, 0, 0});
// A flat rectangle in the x-y plane facing -z (toward a camera looking forward).
[[nodiscard]] MeshPtr quad(const Vec2& size, const Vec3& center = {0, 0, 0});
// A flat rectangle in the x-z plane facing up (+y); `size` is x by z.
[[nodiscard]] MeshPtr plane(const Vec2& size, const Vec3& center = {0, 0, 0});
[[nodiscard]] MeshPtr sphere(float radius, int segments = 24, int rings = 16,
                             const Vec3& center = {0, 0, 0});
// Upright (along y): a cylinder of `height` overall with hemispherical ends.
[[nodiscard]] MeshPtr capsule(float radius, float height, int segments = 24, int rings = 8,
                              const Vec3& center = {0, 0, 0});
// Upright, closed with flat caps.
[[nodiscard]] MeshPtr cylinder(float radius, float height, int segments = 24,
                               const Vec3& center = {0, 0, 0});

// Appends `part` transformed by `transform` to `into` as a sub-mesh of its own (for meshes drawn
// with several materials); with `merge` it joins the last sub-mesh instead.
void append(Mesh& into, const Mesh& part, const Mat4& transform = Mat4{1}, bool merge = false);
// Sets every vertex colour of `mesh`.
void paint(Mesh& mesh, const Vec4& color);

}  // namespace engine::mesh_builder
