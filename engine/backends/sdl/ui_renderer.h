#pragma once

#include <string>
#include <vector>

#include "engine/backends/sdl/gl.h"
#include "engine/backends/sdl/gl_resources.h"
#include "engine/backends/sdl/glyph_atlas.h"
#include "engine/backends/sdl/text_layout.h"
#include "engine/ui/rect_transform.h"

namespace engine {

class Canvas;
class GameObject;
class Graphic;
class Image;
class InputField;
class RawImage;
class Scene;
class Text;
struct SpriteData;

// Draws the scene's canvases over the 3D picture: images as smooth distance-field shapes with
// gradients, outlines and soft shadows, icon glyphs, textures, and text from the glyph atlas. One
// batch per texture change; everything in hierarchy order.
class UiRenderer {
 public:
  UiRenderer(GlResources& resources, GlyphAtlas& atlas);
  UiRenderer(const UiRenderer&) = delete;
  UiRenderer& operator=(const UiRenderer&) = delete;
  ~UiRenderer();

  [[nodiscard]] bool init(std::string& error);
  // Lays the live `canvases` (in scene order) out for a target of `pixels` size, uploading the
  // glyphs and pictures they show, and draws nothing: it can run while the rasteriser still
  // draws the picture the interface goes over.
  void prepare(std::vector<Canvas*> canvases, const Vec2& pixels);
  // Draws what prepare laid out into the bound framebuffer.
  void draw();
  [[nodiscard]] int draw_calls() const { return draw_calls_; }

 private:
  struct Vertex {
    Vec2 position;  // canvas units
    Vec2 local;     // shape units, from the shape's centre
    Vec2 half;      // half the shape's size
    Vec4 params;    // corner radius, outline width (or blur), mode, fill amount
    Vec4 color;
    Vec4 outline;
    Vec2 uv;
  };
  enum Mode { kShape = 0, kEllipse = 1, kGlyph = 2, kTexture = 3, kShadow = 4, kRing = 5 };

  void walk(const GameObject& object, const LayoutFrame& parent, float alpha, bool root);
  // A text laid out in its rectangle (the size best fit picked), canvas units.
  struct TextBlock {
    TextLayout layout;
    int px = 0;         // glyph pixel size
    float unit = 1;     // canvas units per pixel
    Vec2 anchor{0.5f};  // alignment fractions
    float top = 0;      // the block's top edge
  };

  void draw_image(const Image& image, const LayoutFrame& frame, float alpha);
  // A sprite in `r` (null: a plain rectangle), its face sunk by `press` onto its lip; layers
  // recurse with `depth`.
  void draw_sprite(const SpriteData* sprite, const LayoutFrame& frame, Rect r, const Vec4& color,
                   float fill, float press, int depth);
  void draw_raw_image(const RawImage& raw, const LayoutFrame& frame, float alpha);
  void draw_text(const Text& text, const LayoutFrame& frame, float alpha);
  // The focused field's caret and the underline of the IME's composition.
  void draw_caret(const InputField& field, const LayoutFrame& frame, float alpha);
  [[nodiscard]] TextBlock text_block(const Text& text, const Rect& r);
  [[nodiscard]] float line_left(const TextBlock& b, const Rect& r, int line) const;
  // Scissor on (x0, y0, x1, y1 pixels) or off; flushes first.
  void set_clip(bool on, const glm::ivec4& box);
  // A quad covering `outer` (local units of `frame`) for a shape of `shape` inside it.
  void quad(const LayoutFrame& frame, const Rect& outer, const Rect& shape, const Vec4& params,
            const Vec4& top, const Vec4& bottom, const Vec4& outline, const Vec4& uv);
  // The GL name of `texture`, uploaded first when it changed.
  [[nodiscard]] GLuint picture(const TexturePtr& texture);
  void use_texture(GLuint texture);
  void flush();

  GlResources& resources_;
  GlyphAtlas& atlas_;
  GLuint program_ = 0, vao_ = 0, vbo_ = 0;
  GLint u_canvas_ = -1;
  // A change of state or a draw, in the order the walk asked for them.
  struct Step {
    enum class Kind { canvas, texture, clip, draw } kind;
    Vec2 canvas_size{0};   // canvas: its size in units
    GLuint texture = 0;    // texture: the picture on unit 1
    bool clip_on = false;  // clip: scissor on, to `clip` (x0, y0, x1, y1 pixels)
    glm::ivec4 clip{0};
    std::size_t first = 0, count = 0;  // draw: vertices_[first, first + count)
  };
  std::vector<Step> steps_;
  std::vector<Vertex> vertices_;
  std::size_t flushed_ = 0;  // vertices_ already in a draw step
  bool prepared_ = false;    // prepare found a canvas
  GLuint bound_texture_ = 0;
  Vec2 canvas_size_{0};
  float pixels_per_unit_ = 1;
  int draw_calls_ = 0;
  bool warned_no_text_ = false;
  bool clipping_ = false;
  glm::ivec4 clip_{0};
};

}  // namespace engine
