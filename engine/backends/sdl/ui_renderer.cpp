#include "engine/backends/sdl/ui_renderer.h"

#include <algorithm>
#include <cmath>

#include "engine/backends/sdl/text_layout.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/scene.h"
#include "engine/render/render_world.h"
#include "engine/ui/canvas.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"

namespace engine {

namespace {

constexpr const char* kVertex = R"(
layout(location = 0) in vec2 a_position;
layout(location = 1) in vec2 a_local;
layout(location = 2) in vec2 a_half;
layout(location = 3) in vec4 a_params;
layout(location = 4) in vec4 a_color;
layout(location = 5) in vec4 a_outline;
layout(location = 6) in vec2 a_uv;
uniform vec2 u_canvas;
out vec2 v_local;
out vec2 v_half;
out vec4 v_params;
out vec4 v_color;
out vec4 v_outline;
out vec2 v_uv;
void main() {
  v_local = a_local;
  v_half = a_half;
  v_params = a_params;
  v_color = a_color;
  v_outline = a_outline;
  v_uv = a_uv;
  gl_Position = vec4(a_position / u_canvas * 2.0 - 1.0, 0.0, 1.0);
}
)";

constexpr const char* kFragment = R"(
uniform sampler2D u_glyphs;
uniform sampler2D u_texture;
in vec2 v_local;
in vec2 v_half;
in vec4 v_params;
in vec4 v_color;
in vec4 v_outline;
in vec2 v_uv;
out vec4 o_color;

float round_rect(vec2 p, vec2 h, float r) {
  vec2 q = abs(p) - h + r;
  return length(max(q, 0.0)) + min(max(q.x, q.y), 0.0) - r;
}
float ellipse(vec2 p, vec2 h) {
  // Distance to an ellipse, first order: exact for circles, close enough for soft edges.
  vec2 k = p / max(h, vec2(1e-4));
  float l = length(k);
  vec2 g = k / max(h, vec2(1e-4));
  return (l - 1.0) * l / max(length(g), 1e-4);
}

void main() {
  int mode = int(v_params.z + 0.5);
  vec4 c = v_color;
  if (mode == 2) {
    c.a *= texture(u_glyphs, v_uv).r;
  } else if (mode == 4) {
    float d = round_rect(v_local, v_half, v_params.x);
    float blur = max(v_params.y, 1e-3);
    c.a *= 1.0 - smoothstep(-blur, blur, d);
  } else {
    float d = (mode == 1 || mode == 5) ? ellipse(v_local, v_half)
                                       : round_rect(v_local, v_half, v_params.x);
    if (mode == 5) {
      // A ring: the band of width params.y just inside the ellipse's edge.
      float w = max(v_params.y, 1e-3);
      d = abs(d + w * 0.5) - w * 0.5;
    }
    float aa = max(fwidth(d), 1e-4);
    if (mode == 3) c *= texture(u_texture, v_uv);
    if (v_params.y > 0.0 && mode != 5) {
      float inner = clamp(0.5 - (d + v_params.y) / aa, 0.0, 1.0);
      c = mix(vec4(v_outline.rgb, v_outline.a * v_color.a), c, inner);
    }
    c.a *= clamp(0.5 - d / aa, 0.0, 1.0);
  }
  if (v_params.w < 1.0) {
    // Radial fill from the top, clockwise.
    float a = atan(v_local.x, v_local.y);
    float f = a / 6.28318531 + (a < 0.0 ? 1.0 : 0.0);
    if (f > v_params.w) discard;
  }
  o_color = vec4(c.rgb * c.a, c.a);
}
)";

}  // namespace

UiRenderer::UiRenderer(GlResources& resources, GlyphAtlas& atlas)
    : resources_(resources), atlas_(atlas) {}

UiRenderer::~UiRenderer() {
  gl::delete_program(program_);
  gl::delete_vertex_array(vao_);
  gl::delete_buffer(vbo_);
}

bool UiRenderer::init(std::string& error) {
  program_ = gl::build_program("interface", kVertex, kFragment, error);
  if (!program_) return false;
  u_canvas_ = glGetUniformLocation(program_, "u_canvas");
  glUseProgram(program_);
  glUniform1i(glGetUniformLocation(program_, "u_glyphs"), 0);
  glUniform1i(glGetUniformLocation(program_, "u_texture"), 1);
  glGenVertexArrays(1, &vao_);
  glGenBuffers(1, &vbo_);
  glBindVertexArray(vao_);
  glBindBuffer(GL_ARRAY_BUFFER, vbo_);
  const struct {
    int size;
    std::size_t offset;
  } attributes[] = {{2, offsetof(Vertex, position)}, {2, offsetof(Vertex, local)},
                    {2, offsetof(Vertex, half)},     {4, offsetof(Vertex, params)},
                    {4, offsetof(Vertex, color)},    {4, offsetof(Vertex, outline)},
                    {2, offsetof(Vertex, uv)}};
  for (GLuint i = 0; i < std::size(attributes); ++i) {
    glEnableVertexAttribArray(i);
    glVertexAttribPointer(i, attributes[i].size, GL_FLOAT, GL_FALSE, sizeof(Vertex),
                          reinterpret_cast<const void*>(attributes[i].offset));
  }
  glBindVertexArray(0);
  return true;
}

void UiRenderer::draw(const Scene& scene, const Vec2& pixels) {
  draw_calls_ = 0;
  // Only canvases at the top of an interface tree; nested ones draw as part of their parent.
  const std::vector<Canvas*> canvases = canvases_in_draw_order(scene);
  if (canvases.empty()) return;

  glUseProgram(program_);
  glBindVertexArray(vao_);
  glActiveTexture(GL_TEXTURE0);
  glBindTexture(GL_TEXTURE_2D, atlas_.texture());
  glDisable(GL_DEPTH_TEST);
  glDisable(GL_CULL_FACE);
  glDepthMask(GL_FALSE);
  glEnable(GL_BLEND);
  glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
  bound_texture_ = 0;
  for (const Canvas* canvas : canvases) {
    canvas_size_ = canvas->size_for(pixels);
    pixels_per_unit_ = canvas->scale_factor(pixels);
    glUniform2f(u_canvas_, canvas_size_.x, canvas_size_.y);
    walk(canvas->game_object(), canvas_root_frame(canvas_size_), 1, true);
    flush();
  }
  glBindVertexArray(0);
  glDepthMask(GL_TRUE);
}

void UiRenderer::walk(const GameObject& object, const LayoutFrame& parent, float alpha, bool root) {
  if (!object.active_self()) return;
  // The canvas's own rectangle is the window's.
  const LayoutFrame frame = root ? parent : child_frame(parent, object);
  if (const auto* group = object.get_component<CanvasGroup>(); group && group->enabled()) {
    alpha *= std::clamp(group->alpha, 0.0f, 1.0f);
  }
  if (alpha <= 0.001f) return;
  if (const auto* image = object.get_component<Image>(); image && image->enabled()) {
    draw_image(*image, frame, alpha);
  }
  if (const auto* text = object.get_component<Text>(); text && text->enabled()) {
    draw_text(*text, frame, alpha);
  }
  for (std::size_t i = 0; i < object.child_count(); ++i) {
    walk(*object.child(i), frame, alpha, false);
  }
}

void UiRenderer::quad(const LayoutFrame& frame, const Rect& outer, const Rect& shape,
                      const Vec4& params, const Vec4& top, const Vec4& bottom, const Vec4& outline,
                      const Vec4& uv) {
  const Vec2 centre = shape.center();
  const Vec2 half = shape.size * 0.5f;
  const Vec2 lo = outer.min, hi = outer.max();
  // Corners clockwise from the top left, as two triangles.
  const Vec2 corners[4] = {{lo.x, hi.y}, {hi.x, hi.y}, {hi.x, lo.y}, {lo.x, lo.y}};
  const Vec2 uvs[4] = {{uv.x, uv.y}, {uv.z, uv.y}, {uv.z, uv.w}, {uv.x, uv.w}};
  Vertex v[4];
  for (int i = 0; i < 4; ++i) {
    const float t = outer.size.y > 0 ? (corners[i].y - lo.y) / outer.size.y : 0;
    v[i] = {frame.canvas_point(corners[i]),
            corners[i] - centre,
            half,
            params,
            bottom + (top - bottom) * t,
            outline,
            uvs[i]};
  }
  vertices_.insert(vertices_.end(), {v[0], v[1], v[2], v[0], v[2], v[3]});
}

void UiRenderer::use_texture(GLuint texture) {
  if (texture == bound_texture_) return;
  flush();
  glActiveTexture(GL_TEXTURE1);
  glBindTexture(GL_TEXTURE_2D, texture);
  glActiveTexture(GL_TEXTURE0);
  bound_texture_ = texture;
}

void UiRenderer::flush() {
  if (vertices_.empty()) return;
  glBindBuffer(GL_ARRAY_BUFFER, vbo_);
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertices_.size() * sizeof(Vertex)),
               vertices_.data(), GL_STREAM_DRAW);
  glDrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(vertices_.size()));
  ++draw_calls_;
  vertices_.clear();
}

void UiRenderer::draw_image(const Image& image, const LayoutFrame& frame, float alpha) {
  const SpriteData* sprite = image.sprite.get();
  Rect r = frame.rect;
  if (image.preserve_aspect && sprite && sprite->size.x > 0 && sprite->size.y > 0 && r.size.x > 0 &&
      r.size.y > 0) {
    const float want = sprite->size.x / sprite->size.y;
    Vec2 size = r.size;
    if (size.x / size.y > want) {
      size.x = size.y * want;
    } else {
      size.y = size.x / want;
    }
    r = {r.center() - size * 0.5f, size};
  }
  if (r.size.x <= 0 || r.size.y <= 0) return;
  Vec4 color = image.color;
  color.a *= alpha;
  if (color.a <= 0.001f) return;
  const float fill = image.fill_method == Image::FillMethod::radial
                         ? std::clamp(image.fill_amount, 0.0f, 1.0f)
                         : 1;
  if (fill <= 0) return;
  const Vec4 top = sprite ? color * sprite->gradient_top : color;
  const Vec4 bottom = sprite ? color * sprite->gradient_bottom : color;
  const float radius =
      sprite ? std::clamp(sprite->corner_radius, 0.0f, std::min(r.size.x, r.size.y) * 0.5f) : 0;
  // Whole-quad padding so the smoothed edge is not cut by the quad's own edge.
  const float pad = 1.5f / std::max(pixels_per_unit_, 1e-3f);
  const Rect padded{r.min - Vec2{pad}, r.size + Vec2{2 * pad}};

  if (sprite && sprite->shadow > 0) {
    const float s = sprite->shadow;
    const Rect shape{r.min + Vec2{0, -s * 0.45f}, r.size};
    const Rect outer{shape.min - Vec2{s}, shape.size + Vec2{2 * s}};
    const Vec4 shade{0.10f, 0.12f, 0.25f, 0.22f * color.a};
    quad(frame, outer, shape, {radius, s * 0.6f, kShadow, fill}, shade, shade, {}, {0, 0, 1, 1});
  }

  const SpriteShape shape = sprite ? sprite->shape : SpriteShape::rounded_rect;
  switch (shape) {
    case SpriteShape::rounded_rect:
    case SpriteShape::ellipse: {
      const float mode = shape == SpriteShape::ellipse ? kEllipse : kShape;
      const float outline_width = sprite ? sprite->outline_width : 0;
      const Vec4 outline = sprite ? sprite->outline_color : Vec4{0};
      quad(frame, padded, r, {radius, outline_width, mode, fill}, top, bottom, outline,
           {0, 0, 1, 1});
      break;
    }
    case SpriteShape::texture: {
      const GLuint id = resources_.texture(sprite->texture);
      if (!id) break;
      use_texture(id);
      const Vec4 uv = sprite->uv_rect;
      quad(frame, r, r, {radius, sprite->outline_width, kTexture, fill}, top, bottom,
           sprite->outline_color, {uv.x, uv.y, uv.z, uv.w});
      break;
    }
    case SpriteShape::ring:
      quad(frame, padded, r, {0, std::max(sprite->ring_width, 0.0f), kRing, fill}, top, bottom, {},
           {0, 0, 1, 1});
      break;
    case SpriteShape::none:
      break;
    case SpriteShape::icon: {
      // The icon fills the shorter side of the rectangle, drawn at its on-screen pixel size.
      const float side = std::min(r.size.x, r.size.y);
      const int px =
          std::clamp(static_cast<int>(std::lround(side * pixels_per_unit_ * 0.9f)), 4, 512);
      const GlyphAtlas::Glyph* g = atlas_.glyph(sprite->icon, px);
      if (!g || g->size.x <= 0) break;
      const Vec2 size = g->size / pixels_per_unit_;
      const float scale = std::min(r.size.x / size.x, r.size.y / size.y);
      const Vec2 shown = size * std::min(scale, 1.0f);
      const Rect box{r.center() - shown * 0.5f, shown};
      quad(frame, box, box, {0, 0, kGlyph, fill}, top, bottom, {},
           {g->uv_min.x, g->uv_min.y, g->uv_max.x, g->uv_max.y});
      break;
    }
  }
}

void UiRenderer::draw_text(const Text& text, const LayoutFrame& frame, float alpha) {
  if (text.text.empty()) return;
  if (!atlas_.ready()) {
    if (!warned_no_text_) log_warning("text: no font, interface text is not drawn");
    warned_no_text_ = true;
    return;
  }
  Vec4 color = text.color;
  color.a *= alpha;
  if (color.a <= 0.001f) return;
  const Rect r = frame.rect;
  // Glyphs are made at the pixel size they show at, so text stays sharp at any window size.
  const int px = std::clamp(
      static_cast<int>(std::lround(static_cast<float>(text.font_size) * pixels_per_unit_)), 4, 512);
  const float unit = 1.0f / pixels_per_unit_;
  const float max_width = text.wrap ? r.size.x * pixels_per_unit_ : 0;
  const TextLayout layout = layout_text(atlas_, text.text, px, max_width, text.line_spacing);
  const Vec2 anchor = anchor_fraction(text.alignment);
  const float block = layout.height() * unit;
  // Top of the block in canvas units (y up): at the top, centred or sitting on the bottom.
  const float block_top = r.min.y + r.size.y * anchor.y + block * (1 - anchor.y);

  auto emit = [&](const Vec2& shift, const Vec4& tint) {
    for (const TextLayout::Placed& p : layout.glyphs) {
      const float line_w = layout.line_widths[static_cast<std::size_t>(p.line)] * unit;
      const float left = r.min.x + (r.size.x - line_w) * anchor.x;
      const GlyphAtlas::Glyph& g = *p.glyph;
      const Vec2 size = g.size * unit;
      const Vec2 lo{left + (p.pen.x + g.offset.x) * unit + shift.x,
                    block_top - (p.pen.y + g.offset.y) * unit - size.y + shift.y};
      const Rect box{lo, size};
      quad(frame, box, box, {0, 0, kGlyph, 1}, tint, tint, {},
           {g.uv_min.x, g.uv_min.y, g.uv_max.x, g.uv_max.y});
    }
  };
  if (text.outline) {
    Vec4 edge = text.outline_color;
    edge.a *= alpha;
    const float d = std::max(1.5f, static_cast<float>(px) / 20.0f) * unit;
    for (const Vec2 shift : {Vec2{d, 0}, Vec2{-d, 0}, Vec2{0, d}, Vec2{0, -d}, Vec2{d, -d}}) {
      emit(shift, edge);
    }
  }
  emit({0, 0}, color);
}

}  // namespace engine
