#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <unordered_set>
#include <utility>
#include <vector>

#include "engine/backends/sdl/gl.h"
#include "engine/backends/sdl/gl_resources.h"
#include "engine/backends/sdl/glyph_atlas.h"
#include "engine/backends/sdl/ui_renderer.h"
#include "engine/render/render_world.h"
#include "engine/render/texture.h"

namespace engine {

class Camera;
class Material;

struct GlRendererOptions {
  // Multisampling wanted; the driver's maximum caps it, 0 turns smoothing off.
  int msaa_samples = 4;
  // On a software rasteriser (Mesa's llvmpipe) multisampling costs four times the memory and
  // the resolve: the edges are smoothed by a post-process over the picture instead, unless this
  // asks for multisampling there too.
  bool msaa_in_software = false;
};

// Draws the render model with OpenGL ES 3.0: a soft gradient behind everything, meshes with
// half-Lambert light and the "_Color"/"_HColor" pair, blob shadows, particles as soft billboards,
// trails as ribbons, text meshes, then the interface on top. Cameras with a target texture draw
// into it first when something shows it (see Camera::target_texture), each through the layers of
// its culling mask. Each frame is drawn into an offscreen target (multisampled when the driver
// offers it) and resolved into a picture that stays readable until the next frame, for screenshots
// and screen captures, and is copied to the window by the backend. Every call needs the GL context
// current.
class GlRenderer final : public SceneRenderer {
 public:
  struct Stats {
    int draw_calls = 0;
    std::int64_t triangles = 0;
    int interface_draw_calls = 0;
  };

  [[nodiscard]] static std::shared_ptr<GlRenderer> create(const GlRendererOptions& options,
                                                          std::string& error);
  GlRenderer(const GlRenderer&) = delete;
  GlRenderer& operator=(const GlRenderer&) = delete;
  ~GlRenderer() override;

  // Pixel size of the picture; the backend passes the window's drawable size before each frame.
  void set_target_size(int width, int height);
  [[nodiscard]] int width() const { return width_; }
  [[nodiscard]] int height() const { return height_; }
  [[nodiscard]] int samples() const { return samples_; }
  // True when edges are smoothed by the post-process instead of by multisampling.
  [[nodiscard]] bool post_smoothing() const { return post_smoothing_; }

  void render(Scene& scene) override;
  // Readies, ahead of the first frame, what it would first wait for: the frame's targets, and the
  // software rasteriser's triangle set-up, which it compiles afresh in every run at the first
  // draw (some 4 ms) and every draw here shares. Draws nothing the first frame keeps. It also
  // links the effects' program, which the main screen does not draw: made here, beside the
  // start's other work, it costs the first frame nothing, and its memory is less than in the
  // middle of a run, where the first frame with an effect made it.
  void warm_up();
  // Runs `hook` on the drawing thread at the start of the next render, once.
  void before_next_drawing(std::function<void()> hook) { before_drawing_ = std::move(hook); }

  // The last picture drawn, RGBA rows from the top down. False before the first frame.
  [[nodiscard]] bool read_pixels(std::vector<std::uint8_t>& rgba, int& width, int& height) const;
  // Copies the last picture to the window's framebuffer, scaled to `width` x `height`.
  void blit_to_window(int width, int height) const;
  [[nodiscard]] const Stats& stats() const { return stats_; }

 private:
  GlRenderer() = default;
  bool init(const GlRendererOptions& options, std::string& error);
  bool ensure_targets();
  // The framebuffer the scene is drawn into.
  [[nodiscard]] GLuint scene_target() const;
  void release_targets();
  // One drawing of the scene into the targets (render draws it again when glyphs ran short).
  void draw_frame(Scene& scene);
  // Into the bound target of width x height pixels.
  void draw_camera(const Camera* camera, bool first, int width, int height);

  // A camera's own picture: drawn into a framebuffer of the texture's size, then read back into
  // the texture's pixels, so the interface (and a test) sees it as any other texture. The
  // picture lives in the texture, so cameras whose pictures are one size share one framebuffer
  // (the store's skin heads are many); one that no camera drew into for a while goes.
  static constexpr int kMaxTextureTarget = 2048;
  static constexpr std::int64_t kTargetIdleFrames = 120;
  struct TextureTarget {
    GLuint fbo = 0, color = 0, depth = 0;
    int width = 0, height = 0;
    std::int64_t last_frame = 0;
  };
  static void release(TextureTarget& target);
  TextureTarget* texture_target(int width, int height);
  void draw_into_texture(const Camera& camera);
  void draw_background(const Vec4& color);
  // One triangle over the whole target, from the bound program (no vertex data).
  void draw_screen_triangle() const;

  // One material slot of one item, as seen by a camera.
  struct MeshDraw {
    const RenderItem* item;
    const Material* material;
    std::size_t slot;
    float depth;
    int queue;
  };
  // What differs between the copies in one instanced draw.
  struct MeshInstance {
    Mat4 model;
    Vec4 color;  // "_Color"
    Vec4 high;   // "_HColor", or "_Color" without one; the rim light in its alpha when lit
  };
  // Consecutive draws of one mesh range in one state: instances_[instance_first ...].
  struct MeshRun {
    const RenderItem* item;
    const Material* material;
    std::size_t slot;
    std::size_t instance_first;
    std::size_t instance_count;
    float outline;
    bool whole_mesh = false;  // an outline: every index, in the state the caller set
  };
  // Appends the draws' instances to instances_ and returns their runs, in the draws' order.
  [[nodiscard]] std::vector<MeshRun> batch(const std::vector<MeshDraw>& draws);
  void draw_run(const MeshRun& run);

  struct EffectVertex {
    Vec3 position;
    Vec3 uv_kind;  // uv (-1..1 for shapes, atlas for glyphs), kind: 0 disc, 1 ribbon, 2 glyph
    Vec4 color;    // straight alpha
  };
  void draw_effects(const std::vector<EffectVertex>& vertices, bool additive);
  // The effects' program is built when a frame first has trails, particles or text on the
  // board to draw (few screens have them at the start, and each program costs the start some
  // 0.3 ms); false, logged once, if it cannot be.
  [[nodiscard]] bool effect_program_ready();

  GlResources resources_;
  GlyphAtlas atlas_;
  std::unique_ptr<UiRenderer> ui_;

  void smooth_into_picture();

  GLuint mesh_program_ = 0, background_program_ = 0, shadow_program_ = 0, effect_program_ = 0,
         smooth_program_ = 0, smooth_flat_program_ = 0, copy_program_ = 0;
  GLint smooth_texel_ = -1, smooth_flat_texel_ = -1;
  struct MeshUniforms {
    GLint view_proj, shading, has_texture, light_dir, light_color, ambient, camera_pos, outline;
  } mu_{};
  GLint bg_top_ = -1, bg_bottom_ = -1, bg_size_ = -1;
  GLint sh_view_proj_ = -1, sh_strength_ = -1;
  GLint fx_view_proj_ = -1;
  bool effect_program_failed_ = false;
  std::function<void()> before_drawing_;
  GLuint instance_vbo_ = 0;
  std::vector<MeshInstance> instances_;
  GLuint empty_vao_ = 0, quad_vao_ = 0, quad_vbo_ = 0, fx_vao_ = 0, fx_vbo_ = 0;
  GLuint shadow_vbo_ = 0;
  struct ShadowInstance {
    Vec4 center_radius;
    float depth_bias;  // toward the eye, in the depth buffer's 0 to 1
  };
  std::vector<ShadowInstance> shadows_;  // this camera's blob shadows

  int wanted_samples_ = 4;
  int samples_ = 0;
  int width_ = 0, height_ = 0;
  int target_width_ = 0, target_height_ = 0;
  GLuint msaa_fbo_ = 0, msaa_color_ = 0, msaa_depth_ = 0;
  GLuint resolve_fbo_ = 0, resolve_color_ = 0, resolve_depth_ = 0;
  bool software_ = false;  // Mesa's software rasteriser: one frame drawn at a time (see render)
  // With the post-process: the scene is drawn here, then smoothed into the picture above.
  bool post_smoothing_ = false;
  GLuint scene_fbo_ = 0, scene_color_ = 0, scene_depth_ = 0;
  bool drawn_ = false;
  // The atlas's texture grew after the scene drew text from it: the frame is drawn again.
  bool scene_glyphs_moved_ = false;
  std::int64_t frames_ = 0;
  Stats stats_;
  RenderSet set_;  // this frame's, gathered once for every camera and the interface
  std::vector<TextureTarget> texture_targets_;
  std::vector<std::uint8_t> readback_;  // rows from the bottom up, as GL reads them
  // Targets already reported as unusable, so a bad one is logged once, not every frame.
  std::unordered_set<const Texture*> warned_targets_;
};

}  // namespace engine
