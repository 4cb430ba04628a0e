#include "engine/backends/sdl/gl_renderer.h"

#include "engine/backends/sdl/text_layout.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <initializer_list>
#include <string>
#include <tuple>
#include <utility>

#include <glm/gtc/type_ptr.hpp>

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/scene.h"
#include "engine/core/transform.h"
#include "engine/render/camera.h"
#include "engine/render/light.h"
#include "engine/render/material.h"
#include "engine/render/mesh_filter.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/particle_renderer.h"
#include "engine/render/particle_system.h"
#include "engine/render/text_mesh.h"
#include "engine/render/trail_renderer.h"

namespace engine {

namespace {

// Meshes are drawn instanced: each instance brings its world matrix and its material's two
// colours (the second's alpha carrying the rim light where the shading reads no alpha from it),
// so every copy of a mesh that shares the rest of its state (the whole board's tiles, each painted
// its own colour) is one draw.
//
// The fragment inputs fill whole vectors: a software rasteriser keeps interpolation planes for
// every input of every triangle it bins, four channels each, however few the input uses, so the
// world position and the normal carry the uv in their fourth channels.
//
// Every program here reads one layout of fragment inputs: the fragment's depth, three
// interpolated vectors and two flat ones, each vector read whole. Mesa's software rasteriser
// compiles a triangle set-up for every distinct layout and polygon offset, afresh in every run
// (some 3 ms each in the first frame), and with one layout and no offset anywhere all of the
// game's draws share one, the board's effects (trails, particles, text) included. A program with
// less to pass fills the rest with zeros (kZeros) and adds them to its colour (kSpareInputs); the
// mesh, the effects and the interface add a test of the depth that never holds.
constexpr const char* kMeshVertex = R"(
layout(location = 0) in vec3 a_position;
layout(location = 1) in vec3 a_normal;
layout(location = 2) in vec2 a_uv;
layout(location = 3) in vec4 a_color;
layout(location = 4) in vec4 i_model0;
layout(location = 5) in vec4 i_model1;
layout(location = 6) in vec4 i_model2;
layout(location = 7) in vec4 i_model3;
layout(location = 8) in vec4 i_color;
layout(location = 9) in vec4 i_hcolor;
uniform mat4 u_view_proj;
uniform float u_outline;
out vec4 v_world_u;   // xyz: the world position; w: the uv's u
out vec4 v_normal_v;  // xyz: the world normal; w: the uv's v
out vec4 v_color;
flat out vec4 v_main;
flat out vec4 v_high;  // rgb: "_HColor"; a: its alpha, or the rim light when lit
void main() {
  mat4 model = mat4(i_model0, i_model1, i_model2, i_model3);
  // An outline pass grows the mesh along its normals and draws only the back of the shell.
  vec4 world = model * vec4(a_position + a_normal * u_outline, 1.0);
  // The cofactor matrix is the inverse transpose times the determinant: normals stay
  // perpendicular under any scale, and the sign keeps them outward on a mirrored object.
  mat3 m = mat3(model);
  mat3 cofactor = mat3(cross(m[1], m[2]), cross(m[2], m[0]), cross(m[0], m[1]));
  v_world_u = vec4(world.xyz, a_uv.x);
  v_normal_v = vec4(cofactor * a_normal * sign(dot(m[0], cofactor[0])), a_uv.y);
  v_color = a_color;
  v_main = i_color;
  v_high = i_hcolor;
  gl_Position = u_view_proj * world;
}
)";

// Zeros for the spare inputs of the layout, each a test of its own that never holds (a vertex's
// index is never below -k - 1): the linker drops an output it can tell is a constant and merges
// two that hold the same value, so every spare channel takes a zeros() of another k.
constexpr const char* kZeros = R"(
vec4 zeros(float k) {
  return vec4(lessThan(vec4(float(gl_VertexID)), -vec4(k + 1.0, k + 2.0, k + 3.0, k + 4.0)));
}
)";

// The inputs of a program that passes one vector: its place (the screen's 0 to 1, or a shadow's
// disc) in the first one's xy, and the depth bias of a shadow in the flat one's x; every other
// channel is zero. spare_inputs() is the exact zero they sum to.
constexpr const char* kSpareOutputs = R"(
out vec4 v_place;
out vec4 v_spare0;
out vec4 v_spare1;
flat out vec4 v_flat;
flat out vec4 v_spare2;
void pass_place(vec2 place, float bias) {
  vec4 z0 = zeros(0.0);
  vec4 z1 = zeros(4.0);
  v_place = vec4(place, z0.xy);
  v_spare0 = zeros(8.0);
  v_spare1 = zeros(12.0);
  v_flat = vec4(bias, z0.zw, z1.x);
  v_spare2 = zeros(16.0);
}
void pass_place(vec2 place) { pass_place(place, zeros(20.0).x); }
)";

constexpr const char* kSpareInputs = R"(
in vec4 v_place;
in vec4 v_spare0;
in vec4 v_spare1;
flat in vec4 v_flat;
flat in vec4 v_spare2;
#define v_uv v_place.xy
float spare_inputs() {
  return v_place.z + v_place.w + dot(v_spare0 + v_spare1 + v_spare2, vec4(1.0)) +
         v_flat.y + v_flat.z + v_flat.w + float(gl_FragCoord.z > 2.0);
}
)";

// Shading 0: soft lit; 1: flat colour; 2: vertical gradient "_HColor" (bottom) to "_Color" (top).
constexpr const char* kMeshFragment = R"(
uniform int u_shading;
uniform bool u_has_texture;
uniform sampler2D u_texture;
uniform vec3 u_light_dir;
uniform vec3 u_light_color;
uniform vec3 u_ambient;
uniform vec3 u_camera_pos;
in vec4 v_world_u;
in vec4 v_normal_v;
in vec4 v_color;
flat in vec4 v_main;
flat in vec4 v_high;
out vec4 o_color;
vec4 shade() {
  vec2 uv = vec2(v_world_u.w, v_normal_v.w);
  vec4 tex = u_has_texture ? texture(u_texture, vec2(uv.x, 1.0 - uv.y)) : vec4(1.0);
  if (u_shading == 1) return v_main * v_color * tex;
  if (u_shading == 2) return mix(v_high, v_main, clamp(uv.y, 0.0, 1.0)) * v_color * tex;
  vec3 n = normalize(v_normal_v.xyz) * (gl_FrontFacing ? 1.0 : -1.0);
  vec3 l = normalize(u_light_dir);
  vec3 v = normalize(u_camera_pos - v_world_u.xyz);
  // Half-Lambert: light wraps round the sides instead of cutting to black.
  float wrap = dot(n, l) * 0.5 + 0.5;
  float diffuse = wrap * wrap;
  float up = smoothstep(0.35, 0.9, n.y);
  vec3 base = mix(v_main.rgb, v_high.rgb, up) * v_color.rgb * tex.rgb;
  vec3 col = base * (u_ambient + u_light_color * diffuse * 0.75);
  float rim = pow(1.0 - clamp(dot(n, v), 0.0, 1.0), 3.0);
  col += mix(v_high.rgb, vec3(1.0), 0.5) * rim * 0.16;
  col += vec3(v_high.a) * pow(1.0 - clamp(dot(n, v), 0.0, 1.0), 2.0);
  vec3 h = normalize(l + v);
  col += u_light_color * pow(max(dot(n, h), 0.0), 48.0) * 0.10;
  return vec4(col, v_main.a * v_color.a * tex.a);
}
void main() {
  o_color = shade();
  o_color.a += float(gl_FragCoord.z > 2.0);  // zero: a depth is never above 1
}
)";

// One triangle over the whole screen, at the depth range's middle (see smooth_into_picture).
constexpr const char* kBackgroundVertex = R"(
void main() {
  vec2 p = vec2(float((gl_VertexID << 1) & 2), float(gl_VertexID & 2));
  pass_place(p);
  gl_Position = vec4(p * 2.0 - 1.0, 0.0, 1.0);
}
)";

// The dither reads the pixel's centre from v_uv and the target's size (the interpolated place is
// well within half a pixel of the centre).
constexpr const char* kBackgroundFragment = R"(
uniform vec3 u_top;
uniform vec3 u_bottom;
uniform vec2 u_size;
out vec4 o_color;
void main() {
  float t = smoothstep(0.0, 1.0, v_uv.y);
  vec3 col = mix(u_bottom, u_top, t);
  // A faint glow in the upper middle and darker corners give the flat colour some depth.
  vec2 d = v_uv - vec2(0.5, 0.62);
  col += vec3(0.06) * (1.0 - smoothstep(0.0, 0.7, length(d)));
  col *= 1.0 - 0.07 * dot(v_uv - 0.5, v_uv - 0.5) * 2.0;
  // Dither against banding in the long gradient.
  vec2 pixel = floor(v_uv * u_size) + 0.5;
  float noise = fract(sin(dot(pixel, vec2(12.9898, 78.233))) * 43758.5453);
  col += (noise - 0.5) / 255.0;
  o_color = vec4(col, 1.0 + spare_inputs() + v_flat.x);
}
)";

// The finished picture onto the window, one texel per pixel when the sizes agree. Drawn rather
// than blitted: a software rasteriser compiles its blit shaders afresh in every run, where a
// program of ours comes out of the driver's shader cache.
constexpr const char* kCopyFragment = R"(
uniform sampler2D u_picture;
out vec4 o_color;
void main() { o_color = vec4(texture(u_picture, v_uv).rgb, 1.0 + spare_inputs() + v_flat.x); }
)";

// Edge smoothing over the finished scene for renderers without cheap multisampling: where the
// luma changes sharply, the pixel is blended along the edge (across the gradient's normal), by
// as far as the edge's slope says; flat areas and fine detail keep their own pixel. It is drawn in
// two passes that share the test for a flat neighbourhood (kSmoothTaps): the first keeps flat
// pixels as they are and marks the others in the depth buffer, the second smooths only the
// marked ones. A software rasteriser runs every branch of a shader for every pixel, but skips a
// block of pixels that all fail the depth test, so most of the picture costs five taps, not 17.
constexpr const char* kSmoothTaps = R"(
uniform sampler2D u_scene;
uniform vec2 u_texel;
out vec4 o_color;
float luma(vec3 c) { return dot(c, vec3(0.299, 0.587, 0.114)); }
vec3 at(vec2 offset) { return texture(u_scene, v_uv + offset * u_texel).rgb; }
// The pixel and the lumas of it and its four neighbours, their least and greatest.
struct Cross {
  vec3 middle;
  float lm, ln, ls, le, lw, lo, hi;
};
Cross cross_here() {
  Cross c;
  c.middle = at(vec2(0.0));
  c.lm = luma(c.middle);
  c.ln = luma(at(vec2(0.0, 1.0)));
  c.ls = luma(at(vec2(0.0, -1.0)));
  c.le = luma(at(vec2(1.0, 0.0)));
  c.lw = luma(at(vec2(-1.0, 0.0)));
  c.lo = min(c.lm, min(min(c.ln, c.ls), min(c.le, c.lw)));
  c.hi = max(c.lm, max(max(c.ln, c.ls), max(c.le, c.lw)));
  return c;
}
bool flat_here(Cross c) { return c.hi - c.lo < max(0.03, c.hi * 0.1); }
)";

// The first pass: every pixel as it is; the depth 0 where it is flat, 1 where it is to be
// smoothed.
constexpr const char* kSmoothFlatFragment = R"(
void main() {
  Cross c = cross_here();
  o_color = vec4(c.middle, 1.0 + spare_inputs() + v_flat.x);
  gl_FragDepth = flat_here(c) ? 0.0 : 1.0;
}
)";

constexpr const char* kSmoothFragment = R"(
void main() {
  Cross c = cross_here();
  vec3 middle = c.middle;
  float lm = c.lm, ln = c.ln, ls = c.ls, le = c.le, lw = c.lw, lo = c.lo, hi = c.hi;
  float spare = spare_inputs() + v_flat.x;
  if (flat_here(c)) {
    o_color = vec4(middle, 1.0 + spare);
    return;
  }
  float lne = luma(at(vec2(1.0, 1.0)));
  float lnw = luma(at(vec2(-1.0, 1.0)));
  float lse = luma(at(vec2(1.0, -1.0)));
  float lsw = luma(at(vec2(-1.0, -1.0)));
  lo = min(lo, min(min(lne, lnw), min(lse, lsw)));
  hi = max(hi, max(max(lne, lnw), max(lse, lsw)));
  // Along the edge: perpendicular to the luma gradient seen through the corners.
  vec2 along = vec2((lsw + lse) - (lnw + lne), (lnw + lsw) - (lne + lse));
  float damp = max((lne + lnw + lse + lsw) * 0.03125, 0.0078125);
  along = clamp(along / (min(abs(along.x), abs(along.y)) + damp), vec2(-8.0), vec2(8.0));
  vec3 near = 0.5 * (at(along * (-1.0 / 6.0)) + at(along * (1.0 / 6.0)));
  vec3 far = 0.5 * near + 0.25 * (at(along * -0.5) + at(along * 0.5));
  // The wider blend may cross into another edge; then the narrow one is the safer.
  float lf = luma(far);
  vec3 col = lf < lo || lf > hi ? near : far;
  // A line a pixel thin has no edge to follow: it is softened toward its neighbourhood by as
  // much as it stands out from it (four bilinear taps make a 3 x 3 tent).
  float around = ((ln + ls + le + lw) * 2.0 + (lne + lnw + lse + lsw)) / 12.0;
  float stands_out = smoothstep(0.0, 1.0, clamp(abs(around - lm) / (hi - lo), 0.0, 1.0));
  vec3 tent = 0.25 * (at(vec2(0.5, 0.5)) + at(vec2(-0.5, 0.5)) + at(vec2(0.5, -0.5)) +
                      at(vec2(-0.5, -0.5)));
  o_color = vec4(mix(col, tent, stands_out * stands_out * 0.75), 1.0 + spare);
}
)";

// Every blob shadow of a camera is one instanced draw: each instance brings its centre, radius
// and depth bias.
constexpr const char* kShadowVertex = R"(
layout(location = 0) in vec2 a_corner;
layout(location = 1) in vec4 i_center_radius;
layout(location = 2) in float i_depth_bias;
uniform mat4 u_view_proj;
void main() {
  pass_place(a_corner, i_depth_bias);
  float r = i_center_radius.w;
  gl_Position = u_view_proj * vec4(i_center_radius.xyz + vec3(a_corner.x * r, 0.0,
                                                              a_corner.y * r), 1.0);
}
)";

// The shadows lie on the ground under their casters: pulled toward the eye by their bias so that
// they win against the ground they touch. The depth is the rasteriser's own, so the sum is the one
// its polygon offset would make.
constexpr const char* kShadowFragment = R"(
uniform float u_strength;
out vec4 o_color;
void main() {
  float fade = 1.0 - smoothstep(0.15, 1.0, length(v_uv));
  float a = u_strength * fade * fade;
  o_color = vec4(0.08 * a, 0.09 * a, 0.18 * a, a + spare_inputs());
  gl_FragDepth = gl_FragCoord.z + v_flat.x;
}
)";

constexpr const char* kEffectVertex = R"(
layout(location = 0) in vec3 a_position;
layout(location = 1) in vec3 a_uv_kind;
layout(location = 2) in vec4 a_color;
uniform mat4 u_view_proj;
out vec4 v_uv_kind;  // xyz: the place in the effect and its kind; w: zero
out vec4 v_color;
out vec4 v_spare0;
flat out vec4 v_spare1;
flat out vec4 v_spare2;
void main() {
  v_uv_kind = vec4(a_uv_kind, zeros(0.0).x);
  v_color = a_color;
  v_spare0 = zeros(4.0);
  v_spare1 = zeros(8.0);
  v_spare2 = zeros(12.0);
  gl_Position = u_view_proj * vec4(a_position, 1.0);
}
)";

constexpr const char* kEffectFragment = R"(
uniform sampler2D u_glyphs;
in vec4 v_uv_kind;
in vec4 v_color;
in vec4 v_spare0;
flat in vec4 v_spare1;
flat in vec4 v_spare2;
out vec4 o_color;
void main() {
  float a;
  vec3 col = v_color.rgb;
  if (v_uv_kind.z < 0.5) {
    float r = length(v_uv_kind.xy);
    if (r > 1.0) discard;
    a = pow(1.0 - smoothstep(0.0, 1.0, r), 1.4);
    col = mix(col, vec3(1.0), 0.35 * (1.0 - smoothstep(0.0, 0.45, r)));
  } else if (v_uv_kind.z < 1.5) {
    a = 1.0 - smoothstep(0.5, 1.0, abs(v_uv_kind.x));
  } else {
    a = texture(u_glyphs, v_uv_kind.xy).r;
  }
  a *= v_color.a;
  float spare = v_uv_kind.w + dot(v_spare0 + v_spare1 + v_spare2, vec4(1.0)) +
                float(gl_FragCoord.z > 2.0);
  o_color = vec4(col * a, a + spare);
}
)";

// What a polygon offset of (-1, -4) pulls a shadow toward the eye by on the software
// rasteriser's 24-bit depth buffer: the steepest change of its plane's depth per pixel, and eight
// of the buffer's steps, in the single precision it adds them in. The plane's slope is the same
// everywhere on it, worked out at the shadow's centre.
float shadow_depth_bias(const Mat4& view_proj, const Vec3& centre, int width, int height) {
  const glm::dmat4 vp(view_proj);
  const glm::dvec4 c = vp * glm::dvec4(glm::dvec3(centre), 1.0);
  // The window position's change with the plane's x and z (the view-projection's first and
  // third columns), from the perspective divide's quotient rule and the viewport's scale.
  const glm::dvec3 scale{width * 0.5, height * 0.5, 0.5};
  const auto along = [&c, &scale](const glm::dvec4& d) {
    return (glm::dvec3(d) * c.w - glm::dvec3(c) * d.w) / (c.w * c.w) * scale;
  };
  const glm::dvec3 a = along(vp[0]), b = along(vp[2]);
  const double det = a.x * b.y - b.x * a.y;
  const float units = static_cast<float>(-4.0 * (1.0 / ((1 << 24) - 1)) * 2.0);
  if (std::abs(det) < 1e-12) return units;  // seen edge on: no pixels to pull
  const double dzdx = (a.z * b.y - b.z * a.y) / det;
  const double dzdy = (a.x * b.z - b.x * a.z) / det;
  const float slope = static_cast<float>(std::max(std::abs(dzdx), std::abs(dzdy)));
  return units + -slope;
}

// These numbers are the branches of u_shading in kMeshFragment and have to change together with
// them. Additive materials count as flat, so the scene's light does not alter a glow.
int shading_of(const Material& m) {
  if (m.shader == shaders::unlit || m.shader == shaders::additive) return 1;
  if (m.shader == shaders::gradient) return 2;
  return 0;
}

// The additive shader makes a material transparent even when its blend mode says opaque. set_blend
// tests for the same shader, so a material sorted as blended also gets the matching function.
bool transparent(const Material& m) {
  return m.blend != BlendMode::opaque || m.shader == shaders::additive;
}

// What a material sets besides its colours: draws whose keys are equal can share one draw.
auto state_key(const Material& m) {
  return std::make_tuple(shading_of(m), m.main_texture.get(), m.double_sided, m.blend,
                         m.shader == shaders::additive);
}

// The six planes of a view-projection's clip volume, inside where dot(plane, (p, 1)) >= 0.
struct Frustum {
  std::array<Vec4, 6> planes;
};

Frustum frustum_of(const Mat4& view_proj) {
  const auto row = [&view_proj](int r) {
    return Vec4{view_proj[0][r], view_proj[1][r], view_proj[2][r], view_proj[3][r]};
  };
  const Vec4 x = row(0), y = row(1), z = row(2), w = row(3);
  return {{w + x, w - x, w + y, w - y, w + z, w - z}};
}

// Whether any of the item's world box can be in view; its outline's growth counts.
bool in_view(const Frustum& frustum, const RenderItem& item) {
  MeshBounds box = item.filter->mesh->bounds.transformed(item.world);
  if (item.renderer->outline_width > 0) {
    const glm::mat3 m(item.world);
    const float scale = std::max({glm::length(m[0]), glm::length(m[1]), glm::length(m[2])});
    box.extents += Vec3(item.renderer->outline_width * scale);
  }
  for (const Vec4& p : frustum.planes) {
    const Vec3 n{p};
    if (glm::dot(n, box.center) + p.w < -glm::dot(glm::abs(n), box.extents)) return false;
  }
  return true;
}

// A framebuffer drawing into a new texture of that size, bound; the texture filters linearly
// and clamps, for the copy to the window and the smoothing's taps.
void colour_target(GLuint& fbo, GLuint& texture, int width, int height) {
  glGenFramebuffers(1, &fbo);
  glBindFramebuffer(GL_FRAMEBUFFER, fbo);
  glGenTextures(1, &texture);
  glBindTexture(GL_TEXTURE_2D, texture);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, texture, 0);
}

// A depth and stencil buffer for the bound framebuffer.
void depth_target(GLuint& buffer, int width, int height) {
  glGenRenderbuffers(1, &buffer);
  glBindRenderbuffer(GL_RENDERBUFFER, buffer);
  glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH24_STENCIL8, width, height);
  glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER, buffer);
}

// The mesh shader writes colour not yet multiplied by alpha, so the source factor is GL_SRC_ALPHA
// here, where the shadow and effect passes use GL_ONE.
void set_blend(const Material& m) {
  if (m.blend == BlendMode::additive || m.shader == shaders::additive) {
    glBlendFunc(GL_SRC_ALPHA, GL_ONE);
  } else {
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
  }
}

}  // namespace

// When init fails, the half-built renderer goes out of scope and its destructor frees what had
// been made; the delete helpers skip ids that are 0.
std::shared_ptr<GlRenderer> GlRenderer::create(const GlRendererOptions& options,
                                               std::string& error) {
  std::shared_ptr<GlRenderer> r(new GlRenderer());
  if (!r->init(options, error)) return nullptr;
  return r;
}

GlRenderer::~GlRenderer() {
  release_targets();
  for (TextureTarget& t : texture_targets_) release(t);
  gl::delete_program(mesh_program_);
  gl::delete_program(background_program_);
  gl::delete_program(shadow_program_);
  gl::delete_program(effect_program_);
  gl::delete_program(smooth_program_);
  gl::delete_program(smooth_flat_program_);
  gl::delete_program(copy_program_);
  gl::delete_vertex_array(empty_vao_);
  gl::delete_vertex_array(quad_vao_);
  gl::delete_buffer(quad_vbo_);
  gl::delete_buffer(shadow_vbo_);
  gl::delete_vertex_array(fx_vao_);
  gl::delete_buffer(fx_vbo_);
  gl::delete_buffer(instance_vbo_);
}

bool GlRenderer::init(const GlRendererOptions& options, std::string& error) {
  wanted_samples_ = std::max(options.msaa_samples, 0);
  mesh_program_ = gl::build_program("mesh", kMeshVertex, kMeshFragment, error);
  if (!mesh_program_) return false;
  // The programs that pass one vector, in the shared layout of inputs.
  const auto one_vector = [&error](const char* name, const char* vertex,
                                   std::initializer_list<const char*> fragment) {
    std::string fragment_source = kSpareInputs;
    for (const char* part : fragment) fragment_source += part;
    return gl::build_program(name, (std::string(kZeros) + kSpareOutputs + vertex).c_str(),
                             fragment_source.c_str(), error);
  };
  background_program_ = one_vector("background", kBackgroundVertex, {kBackgroundFragment});
  if (!background_program_) return false;
  shadow_program_ = one_vector("shadow", kShadowVertex, {kShadowFragment});
  if (!shadow_program_) return false;
  smooth_program_ = one_vector("smooth", kBackgroundVertex, {kSmoothTaps, kSmoothFragment});
  if (!smooth_program_) return false;
  smooth_flat_program_ =
      one_vector("smooth flat", kBackgroundVertex, {kSmoothTaps, kSmoothFlatFragment});
  if (!smooth_flat_program_) return false;
  copy_program_ = one_vector("copy", kBackgroundVertex, {kCopyFragment});
  if (!copy_program_) return false;
  glUseProgram(copy_program_);
  glUniform1i(glGetUniformLocation(copy_program_, "u_picture"), 0);
  smooth_texel_ = glGetUniformLocation(smooth_program_, "u_texel");
  smooth_flat_texel_ = glGetUniformLocation(smooth_flat_program_, "u_texel");
  for (const GLuint program : {smooth_program_, smooth_flat_program_}) {
    glUseProgram(program);
    glUniform1i(glGetUniformLocation(program, "u_scene"), 0);
  }
  {
    const auto* name = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
    const std::string renderer = name ? name : "";
    software_ = renderer.find("llvmpipe") != std::string::npos ||
                renderer.find("softpipe") != std::string::npos ||
                renderer.find("swrast") != std::string::npos;
  }
  if (wanted_samples_ > 0 && !options.msaa_in_software && software_) {
    post_smoothing_ = true;
    wanted_samples_ = 0;
  }

  auto at = [](GLuint p, const char* name) { return glGetUniformLocation(p, name); };
  mu_ = {at(mesh_program_, "u_view_proj"),   at(mesh_program_, "u_shading"),
         at(mesh_program_, "u_has_texture"), at(mesh_program_, "u_light_dir"),
         at(mesh_program_, "u_light_color"), at(mesh_program_, "u_ambient"),
         at(mesh_program_, "u_camera_pos"),  at(mesh_program_, "u_outline")};
  glUseProgram(mesh_program_);
  glUniform1i(at(mesh_program_, "u_texture"), 0);
  bg_top_ = at(background_program_, "u_top");
  bg_bottom_ = at(background_program_, "u_bottom");
  bg_size_ = at(background_program_, "u_size");
  sh_view_proj_ = at(shadow_program_, "u_view_proj");
  sh_strength_ = at(shadow_program_, "u_strength");

  glGenBuffers(1, &instance_vbo_);
  glGenVertexArrays(1, &empty_vao_);
  glGenVertexArrays(1, &quad_vao_);
  glGenBuffers(1, &quad_vbo_);
  glBindVertexArray(quad_vao_);
  glBindBuffer(GL_ARRAY_BUFFER, quad_vbo_);
  const float corners[] = {-1, 1, 1, 1, 1, -1, -1, 1, 1, -1, -1, -1};
  glBufferData(GL_ARRAY_BUFFER, sizeof(corners), corners, GL_STATIC_DRAW);
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 2 * sizeof(float), nullptr);
  glGenBuffers(1, &shadow_vbo_);
  glBindBuffer(GL_ARRAY_BUFFER, shadow_vbo_);
  glEnableVertexAttribArray(1);
  glVertexAttribPointer(1, 4, GL_FLOAT, GL_FALSE, sizeof(ShadowInstance),
                        reinterpret_cast<const void*>(offsetof(ShadowInstance, center_radius)));
  glVertexAttribDivisor(1, 1);
  glEnableVertexAttribArray(2);
  glVertexAttribPointer(2, 1, GL_FLOAT, GL_FALSE, sizeof(ShadowInstance),
                        reinterpret_cast<const void*>(offsetof(ShadowInstance, depth_bias)));
  glVertexAttribDivisor(2, 1);

  glGenVertexArrays(1, &fx_vao_);
  glGenBuffers(1, &fx_vbo_);
  glBindVertexArray(fx_vao_);
  glBindBuffer(GL_ARRAY_BUFFER, fx_vbo_);
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(EffectVertex),
                        reinterpret_cast<const void*>(offsetof(EffectVertex, position)));
  glEnableVertexAttribArray(1);
  glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, sizeof(EffectVertex),
                        reinterpret_cast<const void*>(offsetof(EffectVertex, uv_kind)));
  glEnableVertexAttribArray(2);
  glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, sizeof(EffectVertex),
                        reinterpret_cast<const void*>(offsetof(EffectVertex, color)));
  glBindVertexArray(0);

  std::string text_error;
  if (!atlas_.init(text_error)) log_error(text_error);  // no text, but still a picture
  ui_ = std::make_unique<UiRenderer>(resources_, atlas_);
  return ui_->init(error);
}

// Just notes the size, with a minimised window's zero raised to 1. The targets follow at the next
// render(); until then read_pixels still gives the old frame at its old size.
void GlRenderer::set_target_size(int width, int height) {
  width_ = std::max(width, 1);
  height_ = std::max(height, 1);
}

void GlRenderer::release_targets() {
  gl::delete_framebuffer(msaa_fbo_);
  gl::delete_renderbuffer(msaa_color_);
  gl::delete_renderbuffer(msaa_depth_);
  gl::delete_framebuffer(resolve_fbo_);
  gl::delete_texture(resolve_color_);
  gl::delete_renderbuffer(resolve_depth_);
  gl::delete_framebuffer(scene_fbo_);
  gl::delete_texture(scene_color_);
  gl::delete_renderbuffer(scene_depth_);
  target_width_ = target_height_ = 0;
  drawn_ = false;
}

bool GlRenderer::ensure_targets() {
  if (width_ <= 0 || height_ <= 0) return false;
  if (resolve_fbo_ && target_width_ == width_ && target_height_ == height_) return true;
  release_targets();
  GLint max_samples = 0;
  glGetIntegerv(GL_MAX_SAMPLES, &max_samples);
  samples_ = std::min(wanted_samples_, static_cast<int>(max_samples));
  if (samples_ == 1) samples_ = 0;

  colour_target(resolve_fbo_, resolve_color_, width_, height_);
  if (samples_ == 0 && !post_smoothing_) depth_target(resolve_depth_, width_, height_);
  if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
    log_error("render: the frame target is incomplete");
    release_targets();
    return false;
  }
  if (post_smoothing_) {
    colour_target(scene_fbo_, scene_color_, width_, height_);
    depth_target(scene_depth_, width_, height_);
    glBindFramebuffer(GL_FRAMEBUFFER, resolve_fbo_);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER,
                              scene_depth_);
    glBindFramebuffer(GL_FRAMEBUFFER, scene_fbo_);
    if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
      // Smoothing is a nicety: draw without it rather than not at all.
      log_warning("render: the smoothing target is incomplete, drawing without it");
      post_smoothing_ = false;
      release_targets();
      return ensure_targets();
    }
  }
  if (samples_ > 0) {
    glGenFramebuffers(1, &msaa_fbo_);
    glBindFramebuffer(GL_FRAMEBUFFER, msaa_fbo_);
    glGenRenderbuffers(1, &msaa_color_);
    glBindRenderbuffer(GL_RENDERBUFFER, msaa_color_);
    glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples_, GL_RGBA8, width_, height_);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, msaa_color_);
    glGenRenderbuffers(1, &msaa_depth_);
    glBindRenderbuffer(GL_RENDERBUFFER, msaa_depth_);
    glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples_, GL_DEPTH24_STENCIL8, width_,
                                     height_);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER,
                              msaa_depth_);
    if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
      // Multisampling is a nicety: draw without it rather than not at all.
      log_warning("render: multisampled target refused, drawing without it");
      wanted_samples_ = 0;
      release_targets();
      return ensure_targets();
    }
  }
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  target_width_ = width_;
  target_height_ = height_;
  return true;
}

GLuint GlRenderer::scene_target() const {
  return samples_ > 0 ? msaa_fbo_ : (post_smoothing_ ? scene_fbo_ : resolve_fbo_);
}

void GlRenderer::warm_up() {
  if (!ensure_targets()) return;
  glBindFramebuffer(GL_FRAMEBUFFER, scene_target());
  glViewport(0, 0, width_, height_);
  draw_background(Camera::kDefaultBackground);
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  stats_ = {};
  (void)effect_program_ready();
}

void GlRenderer::render(Scene& scene) {
  if (before_drawing_) {
    atlas_.open_faces();  // beside what the hook may wait for
    std::exchange(before_drawing_, nullptr)();
  }
  if (!ensure_targets()) return;
  // A software rasteriser keeps a finished scene's binned triangles (some 300 bytes each) until
  // it reuses that scene's slot, and takes a new slot whenever all of its own are still drawing.
  // A frame begun while the last frame's copy to the window was still being drawn could land the
  // board's scene in a slot of its own, and two boards' worth of triangles then stayed. Waiting
  // for the last frame first keeps it to one. The frame waits for its own scene twice anyway,
  // where the smoothing and the copy read what was drawn before them. The first frame has no
  // last one to wait for.
  if (software_ && drawn_) glFinish();
  atlas_.begin_frame();
  draw_frame(scene);
  // A frame that ran out of glyph room is drawn again on the emptied atlas, so no text shows with
  // letters missing (once: the second drawing begins on an empty atlas), and one whose scene drew
  // text before the atlas's texture grew is drawn again on it.
  while (atlas_.start_over_if_dropped() || std::exchange(scene_glyphs_moved_, false)) {
    draw_frame(scene);
  }
  drawn_ = true;
  if (++frames_ % 120 == 0) resources_.sweep();
}

void GlRenderer::draw_frame(Scene& scene) {
  stats_ = {};

  collect_render_set(scene, set_);
  std::vector<Camera*> cameras = set_.cameras;
  std::stable_sort(cameras.begin(), cameras.end(),
                   [](const Camera* a, const Camera* b) { return a->depth < b->depth; });
  // Pictures first, so the interface can show this frame's (a preview in a raw image); one that
  // nothing shows keeps its last drawing until something does.
  for (const Camera* camera : cameras) {
    if (camera->target_texture && set_.shows(camera->target_texture.get())) {
      draw_into_texture(*camera);
    }
  }
  std::erase_if(cameras, [](const Camera* c) { return c->target_texture != nullptr; });
  std::erase_if(texture_targets_, [this](TextureTarget& t) {
    if (frames_ - t.last_frame < kTargetIdleFrames) return false;
    release(t);
    return true;
  });

  glBindFramebuffer(GL_FRAMEBUFFER, scene_target());
  glViewport(0, 0, width_, height_);
  glDepthMask(GL_TRUE);
  glClearColor(0, 0, 0, 1);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);

  if (cameras.empty()) {
    draw_background(Camera::kDefaultBackground);
  } else {
    for (std::size_t i = 0; i < cameras.size(); ++i) {
      draw_camera(cameras[i], i == 0, width_, height_);
    }
  }

  // The scene goes to the rasteriser's threads now (a software one draws nothing before a
  // flush), and the interface is laid out, its glyphs made, while they draw it. The interface
  // smooths its own shapes and glyphs, so it goes over the smoothed scene.
  glFlush();
  // A texture of the atlas that grew moves every glyph's coordinates. One that grew for the
  // scene's own text has the whole frame drawn again (see render); one that grew while the
  // interface was laid out needs only the interface laid out again on it, unless the scene drew
  // text from the atlas before: drawing the scene twice made those frames the run's slowest.
  scene_glyphs_moved_ = atlas_.grew_during_frame();
  ui_->prepare(set_.canvases, Vec2(width_, height_));
  while (atlas_.grew_during_frame()) {
    if (!set_.texts.empty()) {
      scene_glyphs_moved_ = true;
      break;
    }
    ui_->prepare(set_.canvases, Vec2(width_, height_));
  }
  if (post_smoothing_) smooth_into_picture();
  ui_->draw();
  stats_.interface_draw_calls = ui_->draw_calls();

  if (samples_ > 0) {
    glBindFramebuffer(GL_READ_FRAMEBUFFER, msaa_fbo_);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, resolve_fbo_);
    glBlitFramebuffer(0, 0, width_, height_, 0, 0, width_, height_, GL_COLOR_BUFFER_BIT,
                      GL_NEAREST);
  }
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

void GlRenderer::smooth_into_picture() {
  // The picture borrows the scene's depth buffer, whose depths are spent by now, to mark the
  // pixels to smooth (see kSmoothTaps).
  glBindFramebuffer(GL_FRAMEBUFFER, resolve_fbo_);
  glDisable(GL_BLEND);
  glDisable(GL_CULL_FACE);
  glActiveTexture(GL_TEXTURE0);
  glBindTexture(GL_TEXTURE_2D, scene_color_);
  const Vec2 texel{1.0f / static_cast<float>(width_), 1.0f / static_cast<float>(height_)};
  glEnable(GL_DEPTH_TEST);
  glDepthFunc(GL_ALWAYS);
  glDepthMask(GL_TRUE);
  glUseProgram(smooth_flat_program_);
  glUniform2f(smooth_flat_texel_, texel.x, texel.y);
  draw_screen_triangle();
  // The screen's triangle lies at the depth range's middle: in front of the marked pixels' 1,
  // behind the flat ones' 0.
  glDepthFunc(GL_LEQUAL);
  glDepthMask(GL_FALSE);
  glUseProgram(smooth_program_);
  glUniform2f(smooth_texel_, texel.x, texel.y);
  draw_screen_triangle();
  glDisable(GL_DEPTH_TEST);
  glDepthMask(GL_TRUE);
  stats_.draw_calls += 2;
}

void GlRenderer::release(TextureTarget& target) {
  gl::delete_framebuffer(target.fbo);
  gl::delete_renderbuffer(target.color);
  gl::delete_renderbuffer(target.depth);
  target.width = target.height = 0;
}

GlRenderer::TextureTarget* GlRenderer::texture_target(int width, int height) {
  for (TextureTarget& t : texture_targets_) {
    if (t.width == width && t.height == height) {
      t.last_frame = frames_;
      return &t;
    }
  }
  TextureTarget target;
  glGenFramebuffers(1, &target.fbo);
  glBindFramebuffer(GL_FRAMEBUFFER, target.fbo);
  glGenRenderbuffers(1, &target.color);
  glBindRenderbuffer(GL_RENDERBUFFER, target.color);
  glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, width, height);
  glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, target.color);
  glGenRenderbuffers(1, &target.depth);
  glBindRenderbuffer(GL_RENDERBUFFER, target.depth);
  glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH24_STENCIL8, width, height);
  glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER,
                            target.depth);
  const bool complete = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  if (!complete) {
    release(target);
    return nullptr;
  }
  target.width = width;
  target.height = height;
  target.last_frame = frames_;
  texture_targets_.push_back(target);
  return &texture_targets_.back();
}

void GlRenderer::draw_into_texture(const Camera& camera) {
  const TexturePtr& texture = camera.target_texture;
  if (texture->width <= 0 || texture->height <= 0 || texture->width > kMaxTextureTarget ||
      texture->height > kMaxTextureTarget) {
    if (warned_targets_.insert(texture.get()).second) {
      log_warning("render: camera '" + camera.game_object().name() + "' has a target of " +
                  std::to_string(texture->width) + "x" + std::to_string(texture->height) +
                  " pixels; it draws into targets of 1 to " + std::to_string(kMaxTextureTarget));
    }
    return;
  }
  TextureTarget* target = texture_target(texture->width, texture->height);
  if (!target) {
    if (warned_targets_.insert(texture.get()).second) {
      log_error("render: no drawing target for camera '" + camera.game_object().name() + "'");
    }
    return;
  }
  glBindFramebuffer(GL_FRAMEBUFFER, target->fbo);
  glViewport(0, 0, target->width, target->height);
  glDepthMask(GL_TRUE);
  const Vec4 clear = camera.background_color;
  glClearColor(clear.r, clear.g, clear.b, clear.a);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  draw_camera(&camera, false, target->width, target->height);

  // Into the picture, rows from the top down as textures keep them.
  const std::size_t row = static_cast<std::size_t>(target->width) * 4;
  readback_.resize(row * static_cast<std::size_t>(target->height));
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadPixels(0, 0, target->width, target->height, GL_RGBA, GL_UNSIGNED_BYTE, readback_.data());
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  texture->pixels.resize(readback_.size());
  for (int y = 0; y < target->height; ++y) {
    std::memcpy(&texture->pixels[static_cast<std::size_t>(y) * row],
                &readback_[static_cast<std::size_t>(target->height - 1 - y) * row], row);
  }
  texture->mark_modified();
}

void GlRenderer::draw_background(const Vec4& color) {
  const Vec3 c{color};
  const Vec3 top = glm::mix(c, Vec3{1}, 0.42f);
  const Vec3 bottom = glm::mix(c, c * Vec3{0.93f, 0.9f, 1.0f}, 0.6f);
  glDisable(GL_DEPTH_TEST);
  glDisable(GL_BLEND);
  glDepthMask(GL_FALSE);
  glUseProgram(background_program_);
  glUniform3fv(bg_top_, 1, glm::value_ptr(top));
  glUniform3fv(bg_bottom_, 1, glm::value_ptr(bottom));
  glUniform2f(bg_size_, static_cast<float>(width_), static_cast<float>(height_));
  draw_screen_triangle();
  glDepthMask(GL_TRUE);
  ++stats_.draw_calls;
}

void GlRenderer::draw_camera(const Camera* camera, bool first, int width, int height) {
  if (first) {
    draw_background(camera->background_color);
  } else {
    glClear(GL_DEPTH_BUFFER_BIT);
  }
  const auto seen = [camera](const Component& c) {
    return camera->draws_layer(c.game_object().layer());
  };
  const Mat4 view = camera->view_matrix();
  const float aspect = static_cast<float>(width) / static_cast<float>(height);
  const Mat4 view_proj = camera->projection_matrix(aspect) * view;
  const Vec3 eye = camera->transform().position();
  const Vec3 cam_forward = glm::normalize(camera->transform().forward());
  const Vec3 cam_right = glm::normalize(camera->transform().right());
  const Vec3 cam_up = glm::normalize(camera->transform().up());

  const Light* light = set_.light;
  const Vec3 to_light = light ? -light->direction() : glm::normalize(Vec3{-0.35f, 1.0f, -0.55f});
  const Vec3 light_color = light ? light->color * light->intensity : Vec3{1.0f, 0.98f, 0.94f};
  const Vec3 ambient = light ? light->ambient : Vec3{0.42f, 0.45f, 0.52f};
  const float shadow_strength = light ? light->shadow_strength : 0.35f;

  // Opaque draws sorted by state and then mesh, so that each run of one mesh in one state is a
  // single instanced draw; transparent ones far to near, where only neighbours in that order
  // share a draw (instances draw in order, so the blending comes out the same).
  const Frustum frustum = frustum_of(view_proj);
  std::vector<MeshDraw> opaque, blended;
  for (const RenderItem& item : set_.items) {
    if (!seen(*item.renderer) || !in_view(frustum, item)) continue;
    const auto& mats = item.renderer->shared_materials();
    const float depth = glm::dot(Vec3(item.world[3]) - eye, cam_forward);
    for (std::size_t i = 0; i < mats.size(); ++i) {
      if (!mats[i]) continue;
      const MeshDraw d{&item, mats[i].get(), i, depth, mats[i]->render_queue};
      (transparent(*mats[i]) ? blended : opaque).push_back(d);
    }
  }
  std::stable_sort(opaque.begin(), opaque.end(), [](const MeshDraw& a, const MeshDraw& b) {
    const auto key = [](const MeshDraw& d) {
      return std::make_tuple(d.queue, d.item->renderer->sorting_order, state_key(*d.material),
                             d.item->filter->mesh->id(), d.slot);
    };
    return key(a) < key(b);
  });
  std::stable_sort(blended.begin(), blended.end(), [](const MeshDraw& a, const MeshDraw& b) {
    if (a.queue != b.queue) return a.queue < b.queue;
    return a.depth > b.depth;
  });

  instances_.clear();
  const std::vector<MeshRun> opaque_runs = batch(opaque);
  const std::vector<MeshRun> blended_runs = batch(blended);
  // Outlines: the back faces of a slightly grown shell, flat in a deeper shade of the object's
  // main colour, so the edge shows wherever the object meets a surface of its own colour.
  std::vector<MeshRun> outline_runs;
  for (const RenderItem& item : set_.items) {
    const MaterialPtr first = item.renderer->shared_material();
    if (item.renderer->outline_width <= 0 || !first || !seen(*item.renderer) ||
        !in_view(frustum, item)) {
      continue;
    }
    const Vec4 deep{Vec3(first->color()) * 0.42f, 1};
    MeshRun run{&item, first.get(), 0, instances_.size(), 1, item.renderer->outline_width};
    run.whole_mesh = true;
    outline_runs.push_back(run);
    instances_.push_back({item.world, deep, deep});
  }
  if (!instances_.empty()) {
    glBindBuffer(GL_ARRAY_BUFFER, instance_vbo_);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(instances_.size() * sizeof(MeshInstance)),
                 instances_.data(), GL_STREAM_DRAW);
  }

  glUseProgram(mesh_program_);
  glUniformMatrix4fv(mu_.view_proj, 1, GL_FALSE, glm::value_ptr(view_proj));
  glUniform3fv(mu_.light_dir, 1, glm::value_ptr(to_light));
  glUniform3fv(mu_.light_color, 1, glm::value_ptr(light_color));
  glUniform3fv(mu_.ambient, 1, glm::value_ptr(ambient));
  glUniform3fv(mu_.camera_pos, 1, glm::value_ptr(eye));
  glUniform1f(mu_.outline, 0);
  glEnable(GL_DEPTH_TEST);
  glDepthFunc(GL_LEQUAL);
  // Front faces wind clockwise in the left-handed world, and the view keeps that on screen.
  glFrontFace(GL_CW);
  glCullFace(GL_BACK);

  glDisable(GL_BLEND);
  glDepthMask(GL_TRUE);
  for (const MeshRun& run : opaque_runs) draw_run(run);

  if (!outline_runs.empty()) {
    glEnable(GL_CULL_FACE);
    glCullFace(GL_FRONT);
    glUniform1i(mu_.shading, 1);
    glUniform1i(mu_.has_texture, 0);
    for (const MeshRun& run : outline_runs) {
      glUniform1f(mu_.outline, run.outline);
      draw_run(run);
    }
    glCullFace(GL_BACK);
    glUniform1f(mu_.outline, 0);
  }

  // Blob shadows: soft dark discs on the plane under each caster's lowest point.
  glBindVertexArray(0);
  shadows_.clear();
  if (shadow_strength > 0) {
    for (const RenderItem& item : set_.items) {
      if (!item.renderer->cast_shadows || !seen(*item.renderer)) continue;
      const MeshBounds b = item.filter->mesh->bounds.transformed(item.world);
      const float r = std::max(b.extents.x, b.extents.z) * 1.25f;
      const Vec3 centre{b.center.x, b.min().y + 0.01f, b.center.z};
      shadows_.push_back({Vec4(centre, r), shadow_depth_bias(view_proj, centre, width, height)});
    }
  }
  glEnable(GL_BLEND);
  glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
  glDepthMask(GL_FALSE);
  glDisable(GL_CULL_FACE);
  if (!shadows_.empty()) {
    glUseProgram(shadow_program_);
    glUniformMatrix4fv(sh_view_proj_, 1, GL_FALSE, glm::value_ptr(view_proj));
    glUniform1f(sh_strength_, shadow_strength);
    glBindBuffer(GL_ARRAY_BUFFER, shadow_vbo_);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(shadows_.size() * sizeof(ShadowInstance)),
                 shadows_.data(), GL_STREAM_DRAW);
    glBindVertexArray(quad_vao_);
    glDrawArraysInstanced(GL_TRIANGLES, 0, 6, static_cast<GLsizei>(shadows_.size()));
    ++stats_.draw_calls;
    stats_.triangles += static_cast<std::int64_t>(shadows_.size()) * 2;
  }

  if (!blended_runs.empty()) {
    glUseProgram(mesh_program_);
    for (const MeshRun& run : blended_runs) draw_run(run);
  }
  glBindVertexArray(0);

  // Trails: ribbons facing the camera, thinning and fading toward the tail.
  std::vector<EffectVertex> alpha_fx, additive_fx;
  const std::vector<TrailRenderer*>& trails = set_.trails;
  for (const TrailRenderer* trail : trails) {
    if (!seen(*trail)) continue;
    std::vector<Vec3> points;
    std::vector<float> ages;
    for (const TrailPoint& p : trail->points()) {
      points.push_back(p.position);
      ages.push_back(trail->age_fraction(p));
    }
    if (trail->emitting && (points.empty() || points.back() != trail->head())) {
      points.push_back(trail->head());
      ages.push_back(0);
    }
    if (points.size() < 2) continue;
    auto side_at = [&](std::size_t i) {
      const Vec3 a = points[i == 0 ? 0 : i - 1];
      const Vec3 b = points[std::min(i + 1, points.size() - 1)];
      Vec3 tangent = b - a;
      if (glm::length(tangent) < 1e-6f) tangent = cam_up;
      Vec3 side = glm::cross(glm::normalize(tangent), cam_forward);
      if (glm::length(side) < 1e-6f) side = cam_right;
      return glm::normalize(side);
    };
    for (std::size_t i = 0; i + 1 < points.size(); ++i) {
      const Vec3 s0 = side_at(i) * (trail->width_at(ages[i]) * 0.5f);
      const Vec3 s1 = side_at(i + 1) * (trail->width_at(ages[i + 1]) * 0.5f);
      const Vec4 c0 = trail->color_at(ages[i]);
      const Vec4 c1 = trail->color_at(ages[i + 1]);
      const EffectVertex a{points[i] - s0, {-1, 0, 1}, c0}, b{points[i] + s0, {1, 0, 1}, c0};
      const EffectVertex c{points[i + 1] + s1, {1, 0, 1}, c1},
          d{points[i + 1] - s1, {-1, 0, 1}, c1};
      alpha_fx.insert(alpha_fx.end(), {a, b, c, a, c, d});
    }
  }

  // Particles: camera-facing discs tinted by the particle renderer's first material.
  const std::vector<ParticleSystem*>& systems = set_.particle_systems;
  for (const ParticleSystem* system : systems) {
    if (!seen(*system)) continue;
    const auto* pr = system->game_object().get_component<ParticleRenderer>();
    if (pr && !pr->enabled()) continue;
    const MaterialPtr material = pr ? pr->shared_material() : nullptr;
    const Vec4 tint = material ? material->get_color(Material::kColor) : Vec4{1};
    const bool additive = material && (material->blend == BlendMode::additive ||
                                       material->shader == shaders::additive);
    const float scale = pr ? pr->size_scale : 1;
    auto& out = additive ? additive_fx : alpha_fx;
    for (const Particle& p : system->particles()) {
      const float h = p.size * scale * 0.5f;
      if (h <= 0) continue;
      const Vec4 c = p.color * tint;
      const Vec3 r = cam_right * h, u = cam_up * h;
      const EffectVertex a{p.position - r + u, {-1, 1, 0}, c}, b{p.position + r + u, {1, 1, 0}, c};
      const EffectVertex cc{p.position + r - u, {1, -1, 0}, c},
          d{p.position - r - u, {-1, -1, 0}, c};
      out.insert(out.end(), {a, b, cc, a, cc, d});
    }
  }
  // Text in the scene: glyphs in the object's x-y plane, read from its -z side, centred on it.
  const std::vector<TextMesh*>& texts = set_.texts;
  for (const TextMesh* text : texts) {
    if (text->text.empty() || !atlas_.ready()) continue;
    constexpr int kPixels = 64;
    const float unit = text->character_size * 0.1f;  // world units per glyph pixel
    const TextLayout layout = layout_text(atlas_, text->text, kPixels, 0, 1);
    const Mat4 world = text->transform().local_to_world();
    const float half_height = layout.height() * 0.5f;
    for (const TextLayout::Placed& p : layout.glyphs) {
      const GlyphAtlas::Glyph& g = *p.glyph;
      const float left = p.pen.x + g.offset.x - layout.line_widths[p.line] * 0.5f;
      const float top = half_height - (p.pen.y + g.offset.y);
      auto corner = [&](float x, float y) { return Vec3(world * Vec4(x * unit, y * unit, 0, 1)); };
      const Vec4 c = text->color;
      const EffectVertex a{corner(left, top), {g.uv_min.x, g.uv_min.y, 2}, c};
      const EffectVertex b{corner(left + g.size.x, top), {g.uv_max.x, g.uv_min.y, 2}, c};
      const EffectVertex cc{
          corner(left + g.size.x, top - g.size.y), {g.uv_max.x, g.uv_max.y, 2}, c};
      const EffectVertex d{corner(left, top - g.size.y), {g.uv_min.x, g.uv_max.y, 2}, c};
      alpha_fx.insert(alpha_fx.end(), {a, b, cc, a, cc, d});
    }
  }

  if ((!alpha_fx.empty() || !additive_fx.empty()) && effect_program_ready()) {
    glUseProgram(effect_program_);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, atlas_.texture());
    glUniformMatrix4fv(fx_view_proj_, 1, GL_FALSE, glm::value_ptr(view_proj));
    draw_effects(alpha_fx, false);
    draw_effects(additive_fx, true);
  }
  glDepthMask(GL_TRUE);
  glDisable(GL_BLEND);
  glDisable(GL_CULL_FACE);
}

bool GlRenderer::effect_program_ready() {
  if (effect_program_ || effect_program_failed_) return effect_program_ != 0;
  std::string error;
  effect_program_ = gl::build_program(
      "effect", (std::string(kZeros) + kEffectVertex).c_str(), kEffectFragment, error);
  // The last of the renderer's programs: the driver may let go of its shader compiler. A program
  // that missed the cache had it build its tables of built-in functions, some 7 MB that the
  // process would otherwise keep; a start whose programs all came from the cache built none.
  glReleaseShaderCompiler();
  if (!effect_program_) {
    log_error("render: no trails, particles or text on the board: " + error);
    effect_program_failed_ = true;
    return false;
  }
  fx_view_proj_ = glGetUniformLocation(effect_program_, "u_view_proj");
  glUseProgram(effect_program_);
  glUniform1i(glGetUniformLocation(effect_program_, "u_glyphs"), 0);
  return true;
}

std::vector<GlRenderer::MeshRun> GlRenderer::batch(const std::vector<MeshDraw>& draws) {
  std::vector<MeshRun> runs;
  for (const MeshDraw& d : draws) {
    const Material& m = *d.material;
    const Vec4 color = m.get_color(Material::kColor);
    Vec4 high =
        m.has_color(Material::kHighlightColor) ? m.get_color(Material::kHighlightColor) : color;
    // Lit shading reads no alpha from the highlight colour: its rim light rides there.
    if (shading_of(m) == 0) high.a = d.item->renderer->rim_light;
    MeshRun* last = runs.empty() ? nullptr : &runs.back();
    if (!last || last->item->filter->mesh != d.item->filter->mesh || last->slot != d.slot ||
        state_key(*last->material) != state_key(m)) {
      runs.push_back({d.item, d.material, d.slot, instances_.size(), 0, 0});
      last = &runs.back();
    }
    ++last->instance_count;
    instances_.push_back({d.item->world, color, high});
  }
  return runs;
}

void GlRenderer::draw_run(const MeshRun& run) {
  const Mesh& mesh = *run.item->filter->mesh;
  std::uint32_t first = 0;
  auto count = static_cast<std::uint32_t>(mesh.indices.size());
  if (!run.whole_mesh) {
    const SubMesh sub = mesh.submesh_for(run.slot);
    first = std::min<std::uint32_t>(sub.first_index, count);
    count = std::min(sub.index_count, count - first);
  }
  if (count == 0 || run.instance_count == 0) return;
  const GlResources::MeshBuffers& buffers = resources_.mesh(run.item->filter->mesh);
  glBindVertexArray(buffers.vao);
  glBindBuffer(GL_ARRAY_BUFFER, instance_vbo_);
  // The mesh's own attributes are 0-3; the instance's follow, one step per instance.
  const std::size_t base = run.instance_first * sizeof(MeshInstance);
  const auto attribute = [base](GLuint index, GLint size, std::size_t offset) {
    glEnableVertexAttribArray(index);
    glVertexAttribPointer(index, size, GL_FLOAT, GL_FALSE, sizeof(MeshInstance),
                          reinterpret_cast<const void*>(base + offset));
    glVertexAttribDivisor(index, 1);
  };
  for (GLuint c = 0; c < 4; ++c) {
    attribute(4 + c, 4, offsetof(MeshInstance, model) + c * sizeof(Vec4));
  }
  attribute(8, 4, offsetof(MeshInstance, color));
  attribute(9, 4, offsetof(MeshInstance, high));
  if (!run.whole_mesh) {
    // Outline runs set their own state; a material's run sets the material's.
    const Material& m = *run.material;
    glUniform1i(mu_.shading, shading_of(m));
    const GLuint texture = resources_.texture(m.main_texture);
    glUniform1i(mu_.has_texture, texture ? 1 : 0);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, texture);
    if (m.double_sided) {
      glDisable(GL_CULL_FACE);
    } else {
      glEnable(GL_CULL_FACE);
    }
    if (transparent(m)) set_blend(m);
  }
  glDrawElementsInstanced(GL_TRIANGLES, static_cast<GLsizei>(count), GL_UNSIGNED_INT,
                          reinterpret_cast<const void*>(first * sizeof(std::uint32_t)),
                          static_cast<GLsizei>(run.instance_count));
  ++stats_.draw_calls;
  stats_.triangles += static_cast<std::int64_t>(count / 3) * run.instance_count;
}

void GlRenderer::draw_effects(const std::vector<EffectVertex>& vertices, bool additive) {
  if (vertices.empty()) return;
  glEnable(GL_BLEND);
  // The shader has already multiplied colour by alpha. Adding it to the whole destination gives a
  // glow; adding it to what alpha leaves over gives ordinary transparency.
  glBlendFunc(GL_ONE, additive ? GL_ONE : GL_ONE_MINUS_SRC_ALPHA);
  glDepthMask(GL_FALSE);
  glDisable(GL_CULL_FACE);
  glBindVertexArray(fx_vao_);
  glBindBuffer(GL_ARRAY_BUFFER, fx_vbo_);
  // Replacing the whole store lets the driver hand out fresh memory instead of waiting for an
  // earlier draw that still reads the old one.
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertices.size() * sizeof(EffectVertex)),
               vertices.data(), GL_STREAM_DRAW);
  glDrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(vertices.size()));
  glBindVertexArray(0);
  ++stats_.draw_calls;
  stats_.triangles += static_cast<std::int64_t>(vertices.size() / 3);
}

bool GlRenderer::read_pixels(std::vector<std::uint8_t>& rgba, int& width, int& height) const {
  if (!drawn_ || !resolve_fbo_) return false;
  width = target_width_;
  height = target_height_;
  const std::size_t row = static_cast<std::size_t>(width) * 4;
  rgba.resize(row * static_cast<std::size_t>(height));
  glBindFramebuffer(GL_READ_FRAMEBUFFER, resolve_fbo_);
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
  glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
  // GL reads bottom row first: turned over in place, a row at a time, so that a 4 MB picture
  // costs no second 4 MB.
  std::vector<std::uint8_t> swap(row);
  for (int top = 0, bottom = height - 1; top < bottom; ++top, --bottom) {
    std::uint8_t* a = &rgba[static_cast<std::size_t>(top) * row];
    std::uint8_t* b = &rgba[static_cast<std::size_t>(bottom) * row];
    std::memcpy(swap.data(), a, row);
    std::memcpy(a, b, row);
    std::memcpy(b, swap.data(), row);
  }
  return true;
}

void GlRenderer::blit_to_window(int width, int height) const {
  glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
  glViewport(0, 0, width, height);
  if (!drawn_ || !resolve_fbo_) {
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    return;
  }
  glDisable(GL_DEPTH_TEST);
  glDisable(GL_BLEND);
  glDisable(GL_CULL_FACE);
  glDisable(GL_SCISSOR_TEST);
  glUseProgram(copy_program_);
  glActiveTexture(GL_TEXTURE0);
  glBindTexture(GL_TEXTURE_2D, resolve_color_);
  draw_screen_triangle();
}

void GlRenderer::draw_screen_triangle() const {
  glBindVertexArray(empty_vao_);
  glDrawArrays(GL_TRIANGLES, 0, 3);
  glBindVertexArray(0);
}

}  // namespace engine
