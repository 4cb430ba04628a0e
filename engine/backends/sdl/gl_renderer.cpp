/*
 * Draws a scene into an offscreen frame, which read_pixels copies out and blit_to_window shows.
 * render() sizes the targets, gathers cameras and mesh items, draws the cameras that have a target
 * texture, then the others by rising depth, and the interface on top, before multisampling is
 * resolved. Within a camera the order is opaque meshes, outlines, blob shadows, blended meshes,
 * effects: the later passes test against the depth the earlier ones wrote and inherit some of
 * their GL state. The GL context must be current throughout.
 */
#include "engine/backends/sdl/gl_renderer.h"

#include "engine/backends/sdl/text_layout.h"

#include <algorithm>
#include <cstring>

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

// The vertex arrays used with this program have to feed these four locations. The outline offset
// is added before u_model, so it is in the mesh's own units and grows with the object's scale.
constexpr const char* kMeshVertex = R"(
layout(location = 0) in vec3 a_position;
layout(location = 1) in vec3 a_normal;
layout(location = 2) in vec2 a_uv;
layout(location = 3) in vec4 a_color;
uniform mat4 u_model;
uniform mat4 u_view_proj;
uniform mat3 u_normal_matrix;
uniform float u_outline;
out vec3 v_world;
out vec3 v_normal;
out vec2 v_uv;
out vec4 v_color;
void main() {
  // An outline pass grows the mesh along its normals and draws only the back of the shell.
  vec4 world = u_model * vec4(a_position + a_normal * u_outline, 1.0);
  v_world = world.xyz;
  v_normal = u_normal_matrix * a_normal;
  v_uv = a_uv;
  v_color = a_color;
  gl_Position = u_view_proj * world;
}
)";

// Shading 0: soft lit; 1: flat colour; 2: vertical gradient "_HColor" (bottom) to "_Color" (top).
constexpr const char* kMeshFragment = R"(
uniform vec4 u_color;
uniform vec4 u_hcolor;
uniform int u_shading;
uniform bool u_has_texture;
uniform sampler2D u_texture;
uniform vec3 u_light_dir;
uniform vec3 u_light_color;
uniform vec3 u_ambient;
uniform vec3 u_camera_pos;
uniform float u_rim_light;
in vec3 v_world;
in vec3 v_normal;
in vec2 v_uv;
in vec4 v_color;
out vec4 o_color;
void main() {
  vec4 tex = u_has_texture ? texture(u_texture, vec2(v_uv.x, 1.0 - v_uv.y)) : vec4(1.0);
  if (u_shading == 1) {
    o_color = u_color * v_color * tex;
    return;
  }
  if (u_shading == 2) {
    o_color = mix(u_hcolor, u_color, clamp(v_uv.y, 0.0, 1.0)) * v_color * tex;
    return;
  }
  vec3 n = normalize(v_normal) * (gl_FrontFacing ? 1.0 : -1.0);
  vec3 l = normalize(u_light_dir);
  vec3 v = normalize(u_camera_pos - v_world);
  // Half-Lambert: light wraps round the sides instead of cutting to black.
  float wrap = dot(n, l) * 0.5 + 0.5;
  float diffuse = wrap * wrap;
  float up = smoothstep(0.35, 0.9, n.y);
  vec3 base = mix(u_color.rgb, u_hcolor.rgb, up) * v_color.rgb * tex.rgb;
  vec3 col = base * (u_ambient + u_light_color * diffuse * 0.75);
  float rim = pow(1.0 - clamp(dot(n, v), 0.0, 1.0), 3.0);
  col += mix(u_hcolor.rgb, vec3(1.0), 0.5) * rim * 0.16;
  col += vec3(u_rim_light) * pow(1.0 - clamp(dot(n, v), 0.0, 1.0), 2.0);
  vec3 h = normalize(l + v);
  col += u_light_color * pow(max(dot(n, h), 0.0), 48.0) * 0.10;
  o_color = vec4(col, u_color.a * v_color.a * tex.a);
}
)";

// Vertex ids 0, 1 and 2 give p = (0,0), (2,0) and (0,2), which land at (-1,-1), (3,-1) and (-1,3)
// in clip space. The screen is the part where p runs from 0 to 1, so v_uv needs no further
// scaling, and no vertex buffer is read.
constexpr const char* kBackgroundVertex = R"(
out vec2 v_uv;
void main() {
  // One triangle over the whole screen.
  vec2 p = vec2(float((gl_VertexID << 1) & 2), float(gl_VertexID & 2));
  v_uv = p;
  gl_Position = vec4(p * 2.0 - 1.0, 1.0, 1.0);
}
)";

// The glow adds at most 0.06 at its centre. At a corner the squared distance from the middle is
// 0.5, so the darkening there is 0.07 * 0.5 * 2 = 7%. The dither moves a colour by at most half an
// 8-bit step, enough to break up bands without visible grain.
constexpr const char* kBackgroundFragment = R"(
uniform vec3 u_top;
uniform vec3 u_bottom;
in vec2 v_uv;
out vec4 o_color;
void main() {
  float t = smoothstep(0.0, 1.0, v_uv.y);
  vec3 col = mix(u_bottom, u_top, t);
  // A faint glow in the upper middle and darker corners give the flat colour some depth.
  vec2 d = v_uv - vec2(0.5, 0.62);
  col += vec3(0.06) * (1.0 - smoothstep(0.0, 0.7, length(d)));
  col *= 1.0 - 0.07 * dot(v_uv - 0.5, v_uv - 0.5) * 2.0;
  // Dither against banding in the long gradient.
  float noise = fract(sin(dot(gl_FragCoord.xy, vec2(12.9898, 78.233))) * 43758.5453);
  col += (noise - 0.5) / 255.0;
  o_color = vec4(col, 1.0);
}
)";

// Lays the quad flat in the world's x-z plane. v_p keeps the unscaled corner, so the fragment
// shader measures a unit circle whatever the radius.
constexpr const char* kShadowVertex = R"(
layout(location = 0) in vec2 a_corner;
uniform mat4 u_view_proj;
uniform vec3 u_center;
uniform vec2 u_radius;
out vec2 v_p;
void main() {
  v_p = a_corner;
  gl_Position = u_view_proj * vec4(u_center + vec3(a_corner.x * u_radius.x, 0.0,
                                                   a_corner.y * u_radius.y), 1.0);
}
)";

// The colour is already multiplied by `a`, which is why the shadow pass blends with GL_ONE. At
// strength 0.35 the middle has alpha 0.35; at radius 0.575 the fade is 0.5 and alpha 0.0875; from
// radius 1 on it is 0, so the quad's corners do not show.
constexpr const char* kShadowFragment = R"(
uniform float u_strength;
in vec2 v_p;
out vec4 o_color;
void main() {
  float fade = 1.0 - smoothstep(0.15, 1.0, length(v_p));
  float a = u_strength * fade * fade;
  o_color = vec4(0.08 * a, 0.09 * a, 0.18 * a, a);
}
)";

// The third component of a_uv_kind picks the shape: 0 a disc, 1 a ribbon, 2 a glyph. The first two
// are disc coordinates from -1 to 1, the position across the ribbon in x, or atlas coordinates.
// Trails, particles and text can therefore share one vertex buffer and one draw call.
constexpr const char* kEffectVertex = R"(
layout(location = 0) in vec3 a_position;
layout(location = 1) in vec3 a_uv_kind;
layout(location = 2) in vec4 a_color;
uniform mat4 u_view_proj;
out vec3 v_uv_kind;
out vec4 v_color;
void main() {
  v_uv_kind = a_uv_kind;
  v_color = a_color;
  gl_Position = u_view_proj * vec4(a_position, 1.0);
}
)";

// Writes colour times alpha, so the same shader serves both blend functions in draw_effects. The
// three corners of a triangle carry the same kind, so interpolation leaves it whole, and the
// limits at 0.5 and 1.5 absorb rounding.
constexpr const char* kEffectFragment = R"(
uniform sampler2D u_glyphs;
in vec3 v_uv_kind;
in vec4 v_color;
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
  o_color = vec4(col * a, a);
}
)";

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

// Deletes GL names, so the context that made them must still be current when the last owner lets
// go.
GlRenderer::~GlRenderer() {
  release_targets();
  for (TextureTarget& t : texture_targets_) release(t);
  gl::delete_program(mesh_program_);
  gl::delete_program(background_program_);
  gl::delete_program(shadow_program_);
  gl::delete_program(effect_program_);
  gl::delete_vertex_array(empty_vao_);
  gl::delete_vertex_array(quad_vao_);
  gl::delete_buffer(quad_vbo_);
  gl::delete_vertex_array(fx_vao_);
  gl::delete_buffer(fx_vbo_);
}

bool GlRenderer::init(const GlRendererOptions& options, std::string& error) {
  wanted_samples_ = std::max(options.msaa_samples, 0);
  mesh_program_ = gl::build_program("mesh", kMeshVertex, kMeshFragment, error);
  if (!mesh_program_) return false;
  background_program_ =
      gl::build_program("background", kBackgroundVertex, kBackgroundFragment, error);
  if (!background_program_) return false;
  shadow_program_ = gl::build_program("shadow", kShadowVertex, kShadowFragment, error);
  if (!shadow_program_) return false;
  effect_program_ = gl::build_program("effect", kEffectVertex, kEffectFragment, error);
  if (!effect_program_) return false;

  auto at = [](GLuint p, const char* name) { return glGetUniformLocation(p, name); };
  // Filled by position: the order has to follow the members of mu_, and a swapped pair would still
  // compile. A uniform the driver optimised away gets -1, which glUniform calls ignore.
  mu_ = {at(mesh_program_, "u_model"),         at(mesh_program_, "u_view_proj"),
         at(mesh_program_, "u_normal_matrix"), at(mesh_program_, "u_color"),
         at(mesh_program_, "u_hcolor"),        at(mesh_program_, "u_shading"),
         at(mesh_program_, "u_has_texture"),   at(mesh_program_, "u_light_dir"),
         at(mesh_program_, "u_light_color"),   at(mesh_program_, "u_ambient"),
         at(mesh_program_, "u_camera_pos"),    at(mesh_program_, "u_outline"),
         at(mesh_program_, "u_rim_light")};
  // glUniform writes to the program in use, so each program is bound before its sampler is set.
  // The value stays with the program, and once is enough because the passes here bind their
  // texture to unit 0.
  glUseProgram(mesh_program_);
  glUniform1i(at(mesh_program_, "u_texture"), 0);
  bg_top_ = at(background_program_, "u_top");
  bg_bottom_ = at(background_program_, "u_bottom");
  sh_view_proj_ = at(shadow_program_, "u_view_proj");
  sh_center_ = at(shadow_program_, "u_center");
  sh_radius_ = at(shadow_program_, "u_radius");
  sh_strength_ = at(shadow_program_, "u_strength");
  fx_view_proj_ = at(effect_program_, "u_view_proj");
  glUseProgram(effect_program_);
  glUniform1i(at(effect_program_, "u_glyphs"), 0);

  // For the background triangle, which takes its corners from gl_VertexID: with this array bound,
  // no attributes set up for other passes are read.
  glGenVertexArrays(1, &empty_vao_);
  glGenVertexArrays(1, &quad_vao_);
  glGenBuffers(1, &quad_vbo_);
  glBindVertexArray(quad_vao_);
  glBindBuffer(GL_ARRAY_BUFFER, quad_vbo_);
  // Two triangles covering -1 to 1, six vertices in all, the count the shadow pass draws. The
  // pairs are used as x and z.
  const float corners[] = {-1, 1, 1, 1, 1, -1, -1, 1, 1, -1, -1, -1};
  glBufferData(GL_ARRAY_BUFFER, sizeof(corners), corners, GL_STATIC_DRAW);
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 2 * sizeof(float), nullptr);

  glGenVertexArrays(1, &fx_vao_);
  glGenBuffers(1, &fx_vbo_);
  glBindVertexArray(fx_vao_);
  glBindBuffer(GL_ARRAY_BUFFER, fx_vbo_);
  glEnableVertexAttribArray(0);
  // The vertex array remembers the buffer bound at this moment, so draw_effects can refill fx_vbo_
  // as often as it likes without setting the attributes again.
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

// Clearing drawn_ keeps read_pixels and blit_to_window from offering a new target that has nothing
// in it yet, and the zero size makes ensure_targets rebuild.
void GlRenderer::release_targets() {
  gl::delete_framebuffer(msaa_fbo_);
  gl::delete_renderbuffer(msaa_color_);
  gl::delete_renderbuffer(msaa_depth_);
  gl::delete_framebuffer(resolve_fbo_);
  gl::delete_texture(resolve_color_);
  gl::delete_renderbuffer(resolve_depth_);
  target_width_ = target_height_ = 0;
  drawn_ = false;
}

// Makes the targets fit the wanted size and keeps them while it stays the same. Without
// multisampling, drawing goes straight into the resolve texture, which then has its own depth.
// With it, drawing goes into multisampled renderbuffers and the resolve texture takes the finished
// colours alone.
bool GlRenderer::ensure_targets() {
  if (width_ <= 0 || height_ <= 0) return false;
  if (resolve_fbo_ && target_width_ == width_ && target_height_ == height_) return true;
  release_targets();
  GLint max_samples = 0;
  glGetIntegerv(GL_MAX_SAMPLES, &max_samples);
  // Asking for 8 where the driver offers 4 gives 4. One sample smooths nothing, so it counts as
  // none and spares the second target and the resolve.
  samples_ = std::min(wanted_samples_, static_cast<int>(max_samples));
  if (samples_ == 1) samples_ = 0;

  glGenFramebuffers(1, &resolve_fbo_);
  glBindFramebuffer(GL_FRAMEBUFFER, resolve_fbo_);
  glGenTextures(1, &resolve_color_);
  glBindTexture(GL_TEXTURE_2D, resolve_color_);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width_, height_, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, resolve_color_, 0);
  if (samples_ == 0) {
    glGenRenderbuffers(1, &resolve_depth_);
    glBindRenderbuffer(GL_RENDERBUFFER, resolve_depth_);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH24_STENCIL8, width_, height_);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER,
                              resolve_depth_);
  }
  if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
    log_error("render: the frame target is incomplete");
    release_targets();
    return false;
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
      // With no samples wanted, the call below takes the plain path, so it recurses once at most,
      // and later size changes do not try multisampling again.
      wanted_samples_ = 0;
      release_targets();
      return ensure_targets();
    }
  }
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  // Noted once everything is complete. After a failure the size stays 0, so the next frame tries
  // again.
  target_width_ = width_;
  target_height_ = height_;
  return true;
}

void GlRenderer::render(Scene& scene) {
  stats_ = {};
  if (!ensure_targets()) return;
  atlas_.begin_frame();

  std::vector<Camera*> cameras;
  collect_live(scene, cameras);
  // Cameras of equal depth keep the order in which they were collected, so overlapping views do
  // not swap from frame to frame.
  std::stable_sort(cameras.begin(), cameras.end(),
                   [](const Camera* a, const Camera* b) { return a->depth < b->depth; });
  // Gathered once and shared by the cameras of this frame; draw_camera filters the list by layer
  // for itself.
  items_.clear();
  collect_render_items(scene, items_);
  // Pictures first, so the interface can show this frame's (a preview in a raw image).
  for (const Camera* camera : cameras) {
    if (camera->target_texture) draw_into_texture(scene, *camera);
  }
  // Texture cameras have to leave the list before the loop below, where index 0 means the lowest
  // camera on screen, the one that paints the background.
  std::erase_if(cameras, [](const Camera* c) { return c->target_texture != nullptr; });
  // The entries hold weak references, so they do not keep a dropped texture alive; its GL names
  // are released here before the entry goes.
  std::erase_if(texture_targets_, [](TextureTarget& t) {
    if (!t.texture.expired()) return false;
    release(t);
    return true;
  });

  // draw_into_texture leaves framebuffer 0 and its own viewport behind, so both are set after the
  // pictures are done.
  glBindFramebuffer(GL_FRAMEBUFFER, samples_ > 0 ? msaa_fbo_ : resolve_fbo_);
  glViewport(0, 0, width_, height_);
  // glClear obeys the depth mask: with writes off, last frame's depth would survive and hide this
  // frame's meshes.
  glDepthMask(GL_TRUE);
  glClearColor(0, 0, 0, 1);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);

  if (cameras.empty()) {
    draw_background(Camera::kDefaultBackground);
  } else {
    const float aspect = static_cast<float>(width_) / static_cast<float>(height_);
    for (std::size_t i = 0; i < cameras.size(); ++i) {
      draw_camera(scene, cameras[i], i == 0, aspect);
    }
  }

  // Drawn before the resolve, so the interface is smoothed along with the scene and is part of
  // what read_pixels returns.
  ui_->draw(scene, Vec2(width_, height_));
  stats_.interface_draw_calls = ui_->draw_calls();

  if (samples_ > 0) {
    // A multisample resolve in ES 3.0 cannot scale or convert: both rectangles have the same size
    // and both colour buffers are GL_RGBA8.
    glBindFramebuffer(GL_READ_FRAMEBUFFER, msaa_fbo_);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, resolve_fbo_);
    glBlitFramebuffer(0, 0, width_, height_, 0, 0, width_, height_, GL_COLOR_BUFFER_BIT,
                      GL_NEAREST);
  }
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  drawn_ = true;
  if (++frames_ % 120 == 0) resources_.sweep();
}

void GlRenderer::release(TextureTarget& target) {
  gl::delete_framebuffer(target.fbo);
  gl::delete_renderbuffer(target.color);
  gl::delete_renderbuffer(target.depth);
  target.width = target.height = 0;
}

// Finds or makes the framebuffer for a texture, matched by identity. A resized texture gets new
// buffers in its old entry. The result points into texture_targets_, so use it before a later call
// can add an entry and move the others.
GlRenderer::TextureTarget* GlRenderer::texture_target(const TexturePtr& texture) {
  TextureTarget* target = nullptr;
  for (TextureTarget& t : texture_targets_) {
    if (t.texture.lock() == texture) target = &t;
  }
  if (!target) {
    texture_targets_.push_back({texture});
    target = &texture_targets_.back();
  }
  if (target->fbo && target->width == texture->width && target->height == texture->height) {
    return target;
  }
  release(*target);
  glGenFramebuffers(1, &target->fbo);
  glBindFramebuffer(GL_FRAMEBUFFER, target->fbo);
  glGenRenderbuffers(1, &target->color);
  glBindRenderbuffer(GL_RENDERBUFFER, target->color);
  glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, texture->width, texture->height);
  glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, target->color);
  glGenRenderbuffers(1, &target->depth);
  glBindRenderbuffer(GL_RENDERBUFFER, target->depth);
  glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH24_STENCIL8, texture->width, texture->height);
  glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER,
                            target->depth);
  const bool complete = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  if (!complete) {
    // The entry stays, emptied, so the next frame tries again from the start.
    release(*target);
    return nullptr;
  }
  target->width = texture->width;
  target->height = texture->height;
  return target;
}

// Renders one camera without multisampling, then copies the picture into the texture's own pixels.
// glReadPixels waits for the GPU to finish, so such a camera costs more than one on screen, and
// the cost grows with the size of its texture.
void GlRenderer::draw_into_texture(const Scene& scene, const Camera& camera) {
  const TexturePtr& texture = camera.target_texture;
  if (texture->width <= 0 || texture->height <= 0 || texture->width > kMaxTextureTarget ||
      texture->height > kMaxTextureTarget) {
    // insert() reports true the first time an address goes in, so a camera that fails frame after
    // frame logs once for its texture.
    if (warned_targets_.insert(texture.get()).second) {
      log_warning("render: camera '" + camera.game_object().name() + "' has a target of " +
                  std::to_string(texture->width) + "x" + std::to_string(texture->height) +
                  " pixels; it draws into targets of 1 to " + std::to_string(kMaxTextureTarget));
    }
    return;
  }
  TextureTarget* target = texture_target(texture);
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
  // Passing false for `first` skips the gradient: the picture keeps the plain background colour
  // cleared above, with its alpha, so it can be see-through.
  draw_camera(scene, &camera, false,
              static_cast<float>(target->width) / static_cast<float>(target->height));

  // Into the picture, rows from the top down as textures keep them.
  const std::size_t row = static_cast<std::size_t>(target->width) * 4;
  std::vector<std::uint8_t> bottom_up(row * static_cast<std::size_t>(target->height));
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadPixels(0, 0, target->width, target->height, GL_RGBA, GL_UNSIGNED_BYTE, bottom_up.data());
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  texture->pixels.resize(bottom_up.size());
  // GL hands over the bottom row first. With a height of 4, row 0 of the picture comes from row 3
  // of the read-back and row 3 from row 0.
  for (int y = 0; y < target->height; ++y) {
    std::memcpy(&texture->pixels[static_cast<std::size_t>(y) * row],
                &bottom_up[static_cast<std::size_t>(target->height - 1 - y) * row], row);
  }
  texture->mark_modified();
}

// Derives a gradient from one colour: the top goes 42% of the way to white, the bottom 60% of the
// way to a slightly darker, bluer shade. Mid grey 0.5 becomes 0.71 at the top and about (0.479,
// 0.47, 0.5) at the bottom.
void GlRenderer::draw_background(const Vec4& color) {
  const Vec3 c{color};
  const Vec3 top = glm::mix(c, Vec3{1}, 0.42f);
  const Vec3 bottom = glm::mix(c, c * Vec3{0.93f, 0.9f, 1.0f}, 0.6f);
  // With the depth test off no depth is written either, so the meshes that follow meet the cleared
  // value.
  glDisable(GL_DEPTH_TEST);
  glDisable(GL_BLEND);
  glDepthMask(GL_FALSE);
  glUseProgram(background_program_);
  glUniform3fv(bg_top_, 1, glm::value_ptr(top));
  glUniform3fv(bg_bottom_, 1, glm::value_ptr(bottom));
  glBindVertexArray(empty_vao_);
  glDrawArrays(GL_TRIANGLES, 0, 3);
  glBindVertexArray(0);
  glDepthMask(GL_TRUE);
  ++stats_.draw_calls;
}

void GlRenderer::draw_camera(const Scene& scene, const Camera* camera, bool first, float aspect) {
  if (first) {
    draw_background(camera->background_color);
  } else {
    // A later camera keeps the colours below it but starts with empty depth, so it draws over the
    // earlier ones however near their objects were.
    glClear(GL_DEPTH_BUFFER_BIT);
  }
  const auto seen = [camera](const Component& c) {
    return camera->draws_layer(c.game_object().layer());
  };
  const Mat4 view = camera->view_matrix();
  const Mat4 view_proj = camera->projection_matrix(aspect) * view;
  const Vec3 eye = camera->transform().position();
  // The three axes are used as unit lengths, for depth in world units and for the half sizes of
  // particles, so scale in the camera's transform must not stretch them.
  const Vec3 cam_forward = glm::normalize(camera->transform().forward());
  const Vec3 cam_right = glm::normalize(camera->transform().right());
  const Vec3 cam_up = glm::normalize(camera->transform().up());

  const Light* light = Light::main(scene);
  // The shader wants the direction toward the light, hence the minus sign. Without a light in the
  // scene fixed values stand in, so the meshes are still shaded.
  const Vec3 to_light = light ? -light->direction() : glm::normalize(Vec3{-0.35f, 1.0f, -0.55f});
  const Vec3 light_color = light ? light->color * light->intensity : Vec3{1.0f, 0.98f, 0.94f};
  const Vec3 ambient = light ? light->ambient : Vec3{0.42f, 0.45f, 0.52f};
  const float shadow_strength = light ? light->shadow_strength : 0.35f;

  // Opaque draws sorted by material to spare state changes; transparent ones far to near.
  struct Draw {
    // One material slot of one item: an item with three materials gives up to three draws. The
    // pointers reach into items_ and the materials, so a Draw does not outlive this call.
    const RenderItem* item;
    const Material* material;
    std::size_t slot;
    float depth;
    int queue;
  };
  std::vector<Draw> opaque, blended;
  for (const RenderItem& item : items_) {
    if (!seen(*item.renderer)) continue;
    const auto& mats = item.renderer->shared_materials();
    // Distance along the view direction to the object's origin, not in a straight line: with the
    // eye at 0 looking along +z, an origin at (3, 0, 4) has depth 4, not 5.
    const float depth = glm::dot(Vec3(item.world[3]) - eye, cam_forward);
    for (std::size_t i = 0; i < mats.size(); ++i) {
      // An empty slot is passed over while `i` still counts it, so the materials after it keep
      // their own submeshes.
      if (!mats[i]) continue;
      const Draw d{&item, mats[i].get(), i, depth, mats[i]->render_queue};
      (transparent(*mats[i]) ? blended : opaque).push_back(d);
    }
  }
  // The address as last key has no meaning as an order; it brings draws with the same material
  // together, so that draw() can skip setting it again. Queue and sorting order come first because
  // they are visible choices.
  std::stable_sort(opaque.begin(), opaque.end(), [](const Draw& a, const Draw& b) {
    if (a.queue != b.queue) return a.queue < b.queue;
    if (a.item->renderer->sorting_order != b.item->renderer->sorting_order) {
      return a.item->renderer->sorting_order < b.item->renderer->sorting_order;
    }
    return a.material < b.material;
  });
  // Blending depends on what is already there, so within a queue the farthest goes first; equal
  // depths keep the order of collection.
  std::stable_sort(blended.begin(), blended.end(), [](const Draw& a, const Draw& b) {
    if (a.queue != b.queue) return a.queue < b.queue;
    return a.depth > b.depth;
  });

  glUseProgram(mesh_program_);
  glUniformMatrix4fv(mu_.view_proj, 1, GL_FALSE, glm::value_ptr(view_proj));
  glUniform3fv(mu_.light_dir, 1, glm::value_ptr(to_light));
  glUniform3fv(mu_.light_color, 1, glm::value_ptr(light_color));
  glUniform3fv(mu_.ambient, 1, glm::value_ptr(ambient));
  glUniform3fv(mu_.camera_pos, 1, glm::value_ptr(eye));
  glUniform1f(mu_.outline, 0);
  glEnable(GL_DEPTH_TEST);
  // Less-or-equal lets a second material on the same triangles pass where the first has written
  // exactly the same depth.
  glDepthFunc(GL_LEQUAL);
  // Front faces wind clockwise in the left-handed world, and the view keeps that on screen.
  glFrontFace(GL_CW);
  glCullFace(GL_BACK);

  const Material* bound_material = nullptr;
  std::uint64_t bound_revision = ~0ull;
  const RenderItem* bound_item = nullptr;
  // Draws one slot and skips state that is already set, as remembered in the bound_ variables.
  // Code that changes the mesh uniforms or the vertex array in between has to reset those, or the
  // next draw keeps the wrong state.
  auto draw = [&](const Draw& d) {
    const Mesh& mesh = *d.item->filter->mesh;
    const GlResources::MeshBuffers& buffers = resources_.mesh(d.item->filter->mesh);
    if (d.item != bound_item) {
      glUniformMatrix4fv(mu_.model, 1, GL_FALSE, glm::value_ptr(d.item->world));
      // The inverse transpose keeps normals at right angles to the surface under uneven scale; the
      // fragment shader restores their length.
      const glm::mat3 normal_matrix = glm::transpose(glm::inverse(glm::mat3(d.item->world)));
      glUniformMatrix3fv(mu_.normal_matrix, 1, GL_FALSE, glm::value_ptr(normal_matrix));
      glUniform1f(mu_.rim_light, d.item->renderer->rim_light);
      glBindVertexArray(buffers.vao);
      bound_item = d.item;
    }
    // The revision is compared as well, so a material that changed since it was set is sent again
    // although its address is the same.
    if (d.material != bound_material || d.material->revision() != bound_revision) {
      const Material& m = *d.material;
      glUniform4fv(mu_.color, 1, glm::value_ptr(m.get_color(Material::kColor)));
      // Without a highlight colour the main one fills both places, which turns the gradient and
      // the tint on upward faces into a plain colour.
      glUniform4fv(mu_.hcolor, 1,
                   glm::value_ptr(m.has_color(Material::kHighlightColor)
                                      ? m.get_color(Material::kHighlightColor)
                                      : m.get_color(Material::kColor)));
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
      // Opaque draws run with blending disabled, so their function does not matter.
      if (transparent(m)) set_blend(m);
      bound_material = d.material;
      bound_revision = m.revision();
    }
    const SubMesh sub = mesh.submesh_for(d.slot);
    // Keeps the range inside the mesh: of 300 indices, a submesh from 240 with 90 is cut to 60,
    // and one that starts at 400 gives 0 and is skipped. The inner min stops the unsigned
    // subtraction from wrapping.
    const std::uint32_t count = std::min<std::uint32_t>(
        sub.index_count, static_cast<std::uint32_t>(mesh.indices.size()) -
                             std::min<std::uint32_t>(sub.first_index, mesh.indices.size()));
    if (count == 0) return;
    glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(count), GL_UNSIGNED_INT,
                   reinterpret_cast<const void*>(sub.first_index * sizeof(std::uint32_t)));
    ++stats_.draw_calls;
    stats_.triangles += count / 3;
  };

  glDisable(GL_BLEND);
  glDepthMask(GL_TRUE);
  // Opaque meshes go first to fill the depth buffer for everything after them.
  for (const Draw& d : opaque) draw(d);

  // Outlines: the back faces of a slightly grown shell, flat in a deeper shade of the object's
  // main colour, so the edge shows wherever the object meets a surface of its own colour.
  for (const RenderItem& item : items_) {
    // An outline takes its colour from the first material and covers the whole mesh in one draw,
    // whatever its submeshes.
    const MaterialPtr first = item.renderer->shared_material();
    if (item.renderer->outline_width <= 0 || !first || !seen(*item.renderer)) continue;
    const GlResources::MeshBuffers& buffers = resources_.mesh(item.filter->mesh);
    glUniformMatrix4fv(mu_.model, 1, GL_FALSE, glm::value_ptr(item.world));
    const glm::mat3 normal_matrix = glm::transpose(glm::inverse(glm::mat3(item.world)));
    glUniformMatrix3fv(mu_.normal_matrix, 1, GL_FALSE, glm::value_ptr(normal_matrix));
    glUniform1f(mu_.outline, item.renderer->outline_width);
    const Vec4 c = first->color();
    const Vec4 deep{Vec3(c) * 0.42f, 1};
    glUniform4fv(mu_.color, 1, glm::value_ptr(deep));
    glUniform1i(mu_.shading, 1);
    glUniform1i(mu_.has_texture, 0);
    glEnable(GL_CULL_FACE);
    // With front faces culled, what is left is the far side of the shell. The object's own depth
    // hides it except for the rim that sticks out past the silhouette.
    glCullFace(GL_FRONT);
    glBindVertexArray(buffers.vao);
    glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(item.filter->mesh->indices.size()),
                   GL_UNSIGNED_INT, nullptr);
    ++stats_.draw_calls;
    glCullFace(GL_BACK);
    // The blended meshes share this program and must not be grown. Forgetting the bound item and
    // material makes the next draw() send its uniforms and vertex array afresh.
    glUniform1f(mu_.outline, 0);
    bound_material = nullptr;
    bound_item = nullptr;
  }

  // Blob shadows: soft dark discs on the plane under each caster's lowest point.
  glBindVertexArray(0);
  // Blending on and depth writes off apply to the shadows and carry on through the blended meshes
  // and the effects, so this setup runs even when nothing casts a shadow. Since the discs write no
  // depth, overlapping ones darken each other instead of cutting each other off.
  glEnable(GL_BLEND);
  glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
  glDepthMask(GL_FALSE);
  glDisable(GL_CULL_FACE);
  glEnable(GL_POLYGON_OFFSET_FILL);
  // Pulls the discs slightly toward the viewer in depth. Together with the 0.01 lift below it
  // keeps them from flickering against a floor at the same height.
  glPolygonOffset(-1, -4);
  bool shadow_program_bound = false;
  for (const RenderItem& item : items_) {
    if (!item.renderer->cast_shadows || shadow_strength <= 0 || !seen(*item.renderer)) continue;
    if (!shadow_program_bound) {
      glUseProgram(shadow_program_);
      glUniformMatrix4fv(sh_view_proj_, 1, GL_FALSE, glm::value_ptr(view_proj));
      glUniform1f(sh_strength_, shadow_strength);
      glBindVertexArray(quad_vao_);
      shadow_program_bound = true;
    }
    // World-space bounds, so a turned or scaled object gets a fitting disc. Half extents of 1 by
    // 0.4 give a circle of radius 1.25: the longer side counts, with a margin for the soft edge.
    // The height comes from the caster itself; no floor is looked up.
    const MeshBounds b = item.filter->mesh->bounds.transformed(item.world);
    const float r = std::max(b.extents.x, b.extents.z) * 1.25f;
    const Vec3 centre{b.center.x, b.min().y + 0.01f, b.center.z};
    glUniform3fv(sh_center_, 1, glm::value_ptr(centre));
    glUniform2f(sh_radius_, r, r);
    glDrawArrays(GL_TRIANGLES, 0, 6);
    ++stats_.draw_calls;
  }
  glDisable(GL_POLYGON_OFFSET_FILL);

  if (!blended.empty()) {
    // Camera and light uniforms are still in the program from before. The shadow pass has changed
    // the culling and the vertex array, so the bound_ variables are cleared to have draw() set
    // them again.
    glUseProgram(mesh_program_);
    bound_material = nullptr;
    bound_item = nullptr;
    for (const Draw& d : blended) draw(d);
  }
  glBindVertexArray(0);

  // Trails: ribbons facing the camera, thinning and fading toward the tail.
  std::vector<EffectVertex> alpha_fx, additive_fx;
  std::vector<TrailRenderer*> trails;
  collect_live(scene, trails);
  for (const TrailRenderer* trail : trails) {
    if (!seen(*trail)) continue;
    std::vector<Vec3> points;
    std::vector<float> ages;
    for (const TrailPoint& p : trail->points()) {
      points.push_back(p.position);
      ages.push_back(trail->age_fraction(p));
    }
    // Ties the ribbon to the object's present position, at age 0, when the last recorded point
    // lies behind it. Without this the trail would lag by up to one recording step.
    if (trail->emitting && (points.empty() || points.back() != trail->head())) {
      points.push_back(trail->head());
      ages.push_back(0);
    }
    if (points.size() < 2) continue;
    // The direction across the ribbon at a point, at right angles to the path and to the view. The
    // path's direction is taken between the two neighbours, so adjoining segments share an edge
    // without a gap. Points that coincide fall back to the camera's up, and a path straight along
    // the view to its right, as a zero vector cannot be normalised.
    auto side_at = [&](std::size_t i) {
      const Vec3 a = points[i == 0 ? 0 : i - 1];
      const Vec3 b = points[std::min(i + 1, points.size() - 1)];
      Vec3 tangent = b - a;
      if (glm::length(tangent) < 1e-6f) tangent = cam_up;
      Vec3 side = glm::cross(glm::normalize(tangent), cam_forward);
      if (glm::length(side) < 1e-6f) side = cam_right;
      return glm::normalize(side);
    };
    // One quad for each pair of neighbours: 5 points make 4 quads, 24 vertices. The -1 and 1
    // across it are what the shader fades at the edges.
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
  std::vector<ParticleSystem*> systems;
  collect_live(scene, systems);
  for (const ParticleSystem* system : systems) {
    if (!seen(*system)) continue;
    const auto* pr = system->game_object().get_component<ParticleRenderer>();
    // A disabled renderer hides its system, while a system without one is still drawn: white tint,
    // normal blending, scale 1.
    if (pr && !pr->enabled()) continue;
    const MaterialPtr material = pr ? pr->shared_material() : nullptr;
    const Vec4 tint = material ? material->get_color(Material::kColor) : Vec4{1};
    const bool additive = material && (material->blend == BlendMode::additive ||
                                       material->shader == shaders::additive);
    const float scale = pr ? pr->size_scale : 1;
    auto& out = additive ? additive_fx : alpha_fx;
    for (const Particle& p : system->particles()) {
      // The size is a diameter: 0.2 at scale 1 gives a quad reaching 0.1 to each side along the
      // camera's right and up, so the disc faces the viewer.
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
  std::vector<TextMesh*> texts;
  collect_live(scene, texts);
  for (const TextMesh* text : texts) {
    if (text->text.empty() || !atlas_.ready()) continue;
    constexpr int kPixels = 64;
    // At character size 1 a pixel is 0.1 units, so text laid out at 64 pixels is about 6.4 units
    // high before the object's own scale.
    const float unit = text->character_size * 0.1f;  // world units per glyph pixel
    const TextLayout layout = layout_text(atlas_, text->text, kPixels, 0, 1);
    const Mat4 world = text->transform().local_to_world();
    const float half_height = layout.height() * 0.5f;
    for (const TextLayout::Placed& p : layout.glyphs) {
      const GlyphAtlas::Glyph& g = *p.glyph;
      // Lines are centred by their own widths: one 100 pixels wide starts at -50. The layout
      // counts y downward and the world upward, hence the subtraction below: in a block 64 high, 0
      // becomes 32 and 64 becomes -32.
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

  // The depth test is still on, so solid objects hide effects behind them. The alpha batch keeps
  // its order of trails, particles, text and is not sorted by distance. Additive light goes last,
  // where the order among its own triangles makes no difference to a sum.
  if (!alpha_fx.empty() || !additive_fx.empty()) {
    glUseProgram(effect_program_);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, atlas_.texture());
    glUniformMatrix4fv(fx_view_proj_, 1, GL_FALSE, glm::value_ptr(view_proj));
    draw_effects(alpha_fx, false);
    draw_effects(additive_fx, true);
  }
  // Leaves the state the next camera counts on: its depth clear does nothing while writes are off.
  glDepthMask(GL_TRUE);
  glDisable(GL_BLEND);
  glDisable(GL_CULL_FACE);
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

// Gives the last finished frame as tightly packed RGBA, top row first. Before the first frame, or
// after the targets were lost, it returns false and leaves the arguments alone. The size is that
// of the targets, which may differ from a newly set one.
bool GlRenderer::read_pixels(std::vector<std::uint8_t>& rgba, int& width, int& height) const {
  if (!drawn_ || !resolve_fbo_) return false;
  width = target_width_;
  height = target_height_;
  const std::size_t row = static_cast<std::size_t>(width) * 4;
  std::vector<std::uint8_t> bottom_up(row * static_cast<std::size_t>(height));
  glBindFramebuffer(GL_READ_FRAMEBUFFER, resolve_fbo_);
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, bottom_up.data());
  glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
  rgba.resize(bottom_up.size());
  for (int y = 0; y < height; ++y) {
    std::memcpy(&rgba[static_cast<std::size_t>(y) * row],
                &bottom_up[static_cast<std::size_t>(height - 1 - y) * row], row);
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
  glBindFramebuffer(GL_READ_FRAMEBUFFER, resolve_fbo_);
  // At equal size the pixels are copied exactly; otherwise the frame is stretched to fill the
  // window, each axis by itself: 800x600 into 1600x900 scales by 2 and 1.5.
  const bool same = width == target_width_ && height == target_height_;
  glBlitFramebuffer(0, 0, target_width_, target_height_, 0, 0, width, height, GL_COLOR_BUFFER_BIT,
                    same ? GL_NEAREST : GL_LINEAR);
  glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
}

}  // namespace engine
