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
#include "engine/ui/input_field.h"
#include "engine/ui/raw_image.h"
#include "engine/ui/rect_mask.h"
#include "engine/ui/text.h"
#include "engine/ui/utf8.h"

namespace engine {

namespace {

// The fragment inputs are laid out as the mesh program's are (the depth, three interpolated
// vectors, then two flat ones, each read whole): Mesa's software rasteriser compiles a triangle
// set-up for every distinct layout, afresh in every run, and the programs share one. The quad's own
// values (its half size, its parameters) are the same at its four corners and the interface draws
// at w = 1, so interpolating them gives them back exactly.
constexpr const char* kVertex = R"(
layout(location = 0) in vec2 a_position;
layout(location = 1) in vec2 a_local;
layout(location = 2) in vec2 a_half;
layout(location = 3) in vec4 a_params;
layout(location = 4) in vec4 a_color;
layout(location = 5) in vec4 a_outline;
layout(location = 6) in vec2 a_uv;
uniform vec2 u_canvas;
out vec4 v_local;  // xy: the point in the shape's frame; zw: the half size
out vec4 v_uv;     // xy: the texture's coordinates; zw: the half size, at least 1e-4
out vec4 v_color;
flat out vec4 v_params;
flat out vec4 v_outline;
void main() {
  v_local = vec4(a_local, a_half);
  v_uv = vec4(a_uv, max(a_half, vec2(1e-4)));
  v_color = a_color;
  v_params = a_params;
  v_outline = a_outline;
  gl_Position = vec4(a_position / u_canvas * 2.0 - 1.0, 0.0, 1.0);
}
)";

constexpr const char* kFragment = R"(
uniform sampler2D u_glyphs;
uniform sampler2D u_texture;
in vec4 v_local;
in vec4 v_uv;
in vec4 v_color;
flat in vec4 v_params;
flat in vec4 v_outline;
out vec4 o_color;

float round_rect(vec2 p, vec2 h, float r) {
  vec2 q = abs(p) - h + r;
  return length(max(q, 0.0)) + min(max(q.x, q.y), 0.0) - r;
}
// h: the half size, at least 1e-4.
float ellipse(vec2 p, vec2 h) {
  // Distance to an ellipse, first order: exact for circles, close enough for soft edges.
  vec2 k = p / h;
  float l = length(k);
  vec2 g = k / h;
  return (l - 1.0) * l / max(length(g), 1e-4);
}

void main() {
  int mode = int(v_params.z + 0.5);
  vec2 local = v_local.xy;
  vec2 half_size = v_local.zw;
  float soft = max(v_params.y, 1e-3);  // a shadow's blur, a ring's width
  vec4 c = v_color;
  if (mode == 2) {
    c.a *= texture(u_glyphs, v_uv.xy).r;
  } else if (mode == 4) {
    float d = round_rect(local, half_size, v_params.x);
    c.a *= 1.0 - smoothstep(-soft, soft, d);
  } else {
    float d = (mode == 1 || mode == 5) ? ellipse(local, v_uv.zw)
                                       : round_rect(local, half_size, v_params.x);
    if (mode == 5) {
      // A ring: the band of width params.y just inside the ellipse's edge.
      d = abs(d + soft * 0.5) - soft * 0.5;
    }
    float aa = max(fwidth(d), 1e-4);
    if (mode == 3) c *= texture(u_texture, v_uv.xy);
    if (v_params.y > 0.0 && mode != 5) {
      float inner = clamp(0.5 - (d + v_params.y) / aa, 0.0, 1.0);
      c = mix(vec4(v_outline.rgb, v_outline.a * v_color.a), c, inner);
    }
    c.a *= clamp(0.5 - d / aa, 0.0, 1.0);
  }
  if (v_params.w < 1.0) {
    // Radial fill from the top, clockwise.
    float a = atan(local.x, local.y);
    float f = a / 6.28318531 + (a < 0.0 ? 1.0 : 0.0);
    if (f > v_params.w) discard;
  }
  o_color = vec4(c.rgb * c.a, c.a + float(gl_FragCoord.z > 2.0));  // zero: a depth is never above 1
}
)";

}  // namespace

UiRenderer::UiRenderer(GlResources& resources, GlyphAtlas& atlas)
    : resources_(resources), atlas_(atlas) {}

// Deletes GL objects, so the GL context must still be current when the renderer is destroyed.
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
  // Sampler units are stored in the program, so setting them once is enough. Glyphs stay on unit 0
  // and pictures on unit 1; picture and use_texture rely on this split.
  glUniform1i(glGetUniformLocation(program_, "u_glyphs"), 0);
  glUniform1i(glGetUniformLocation(program_, "u_texture"), 1);
  glGenVertexArrays(1, &vao_);
  glGenBuffers(1, &vbo_);
  glBindVertexArray(vao_);
  glBindBuffer(GL_ARRAY_BUFFER, vbo_);
  // The index in this table is the attribute location in kVertex, so the order must match the
  // shader's. Sizes count floats.
  const struct {
    int size;
    std::size_t offset;
  } attributes[] = {{2, offsetof(Vertex, position)}, {2, offsetof(Vertex, local)},
                    {2, offsetof(Vertex, half)},     {4, offsetof(Vertex, params)},
                    {4, offsetof(Vertex, color)},    {4, offsetof(Vertex, outline)},
                    {2, offsetof(Vertex, uv)}};
  for (GLuint i = 0; i < std::size(attributes); ++i) {
    glEnableVertexAttribArray(i);
    // The vertex array records vbo_ as the source of each attribute here, so flush only has to
    // refill the buffer and never sets the pointers again.
    glVertexAttribPointer(i, attributes[i].size, GL_FLOAT, GL_FALSE, sizeof(Vertex),
                          reinterpret_cast<const void*>(attributes[i].offset));
  }
  glBindVertexArray(0);
  return true;
}

void UiRenderer::prepare(std::vector<Canvas*> live, const Vec2& pixels) {
  steps_.clear();
  vertices_.clear();
  flushed_ = 0;
  // Only canvases at the top of an interface tree; nested ones draw as part of their parent.
  const std::vector<Canvas*> canvases = canvases_in_draw_order(std::move(live));
  prepared_ = !canvases.empty();
  bound_texture_ = 0;
  clipping_ = false;
  for (const Canvas* canvas : canvases) {
    canvas_size_ = canvas->size_for(pixels);
    pixels_per_unit_ = canvas->scale_factor(pixels);
    steps_.push_back({Step::Kind::canvas, canvas_size_});
    walk(canvas->game_object(), canvas_root_frame(canvas_size_), 1, true);
    flush();
    set_clip(false, {});
  }
}

void UiRenderer::draw() {
  draw_calls_ = 0;
  if (!prepared_) return;
  glUseProgram(program_);
  glBindVertexArray(vao_);
  glActiveTexture(GL_TEXTURE0);
  glBindTexture(GL_TEXTURE_2D, atlas_.texture());
  glDisable(GL_DEPTH_TEST);
  glDisable(GL_CULL_FACE);
  glDepthMask(GL_FALSE);
  glEnable(GL_BLEND);
  glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
  glDisable(GL_SCISSOR_TEST);
  glBindBuffer(GL_ARRAY_BUFFER, vbo_);
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertices_.size() * sizeof(Vertex)),
               vertices_.data(), GL_STREAM_DRAW);
  for (const Step& step : steps_) {
    switch (step.kind) {
      case Step::Kind::canvas:
        glUniform2f(u_canvas_, step.canvas_size.x, step.canvas_size.y);
        break;
      case Step::Kind::texture:
        glActiveTexture(GL_TEXTURE1);
        glBindTexture(GL_TEXTURE_2D, step.texture);
        glActiveTexture(GL_TEXTURE0);
        break;
      case Step::Kind::clip:
        if (!step.clip_on) {
          glDisable(GL_SCISSOR_TEST);
          break;
        }
        glEnable(GL_SCISSOR_TEST);
        glScissor(step.clip.x, step.clip.y, std::max(0, step.clip.z - step.clip.x),
                  std::max(0, step.clip.w - step.clip.y));
        break;
      case Step::Kind::draw:
        glDrawArrays(GL_TRIANGLES, static_cast<GLint>(step.first),
                     static_cast<GLsizei>(step.count));
        ++draw_calls_;
        break;
    }
  }
  glBindVertexArray(0);
  glDepthMask(GL_TRUE);
}

namespace {

// How much the frame enlarges its units (turns aside), for glyphs made at their pixel size.
float frame_scale(const LayoutFrame& frame) {
  // The length of the transformed x axis, which a rotation leaves alone: an axis of (0, 2), a
  // quarter turn at double size, gives 2.
  return glm::length(glm::vec2(frame.to_canvas[0]));
}

// The frame a graphic is drawn in: its element's frame scaled by the control's state about the
// rectangle's centre and moved by its state offset.
LayoutFrame state_frame(const LayoutFrame& frame, const Graphic& g) {
  if (g.state_scale == 1 && g.state_offset == Vec2{0, 0}) return frame;
  const Vec2 c = frame.rect.center();
  const float k = g.state_scale;
  glm::mat3 local{1};
  local[0] = glm::vec3(k, 0, 0);
  local[1] = glm::vec3(0, k, 0);
  // The translation keeps the centre fixed under the scale. With the centre at x = 100, k = 1.1
  // and no offset it is -10, and 100 * 1.1 - 10 is 100 again. Multiplying on the right applies all
  // this in the element's own units, before its frame.
  local[2] = glm::vec3(c + g.state_offset - c * k, 1);
  LayoutFrame out = frame;
  out.to_canvas = frame.to_canvas * local;
  return out;
}

// Only the alpha channel takes the inherited alpha, because colours stay unpremultiplied until the
// shader's last line.
Vec4 tinted(const Graphic& g, float alpha) {
  Vec4 c = g.color * g.state_tint;
  c.a *= alpha;
  return c;
}

// The frame of `descendant` below `ancestor` (whose frame is `frame`).
LayoutFrame descendant_frame(const LayoutFrame& frame, const GameObject& ancestor,
                             const GameObject& descendant) {
  // Collected from the bottom up, then applied in reverse, since each child frame is computed from
  // its parent's. The ancestor itself is left out because `frame` already includes it; if both are
  // the same object, `frame` comes back unchanged.
  std::vector<const GameObject*> chain;
  for (const GameObject* o = &descendant; o && o != &ancestor; o = o->parent()) chain.push_back(o);
  LayoutFrame out = frame;
  for (auto it = chain.rbegin(); it != chain.rend(); ++it) out = child_frame(out, **it);
  return out;
}

}  // namespace

// Draws an element's own graphics first, then its children over them, then the caret on top. Alpha
// multiplies on the way down: a group at 0.5 inside another at 0.5 draws at 0.25.
void UiRenderer::walk(const GameObject& object, const LayoutFrame& parent, float alpha, bool root) {
  if (!object.active_self()) return;
  // The canvas's own rectangle is the window's.
  const LayoutFrame frame = root ? parent : child_frame(parent, object);
  if (const auto* group = object.get_component<CanvasGroup>(); group && group->enabled()) {
    alpha *= std::clamp(group->alpha, 0.0f, 1.0f);
  }
  // A group's alpha is clamped to 1, so nothing below can become more visible again and the whole
  // subtree can be skipped.
  if (alpha <= 0.001f) return;
  // The state scale and offset apply to this graphic alone; the children below are laid out from
  // the plain `frame`.
  if (const auto* image = object.get_component<Image>(); image && image->enabled()) {
    draw_image(*image, state_frame(frame, *image), alpha);
  }
  if (const auto* raw = object.get_component<RawImage>(); raw && raw->enabled()) {
    draw_raw_image(*raw, state_frame(frame, *raw), alpha);
  }
  if (const auto* text = object.get_component<Text>(); text && text->enabled()) {
    draw_text(*text, state_frame(frame, *text), alpha);
  }
  // A mask clips its subtree to its rectangle's box on screen, within any mask above it.
  const auto* mask = object.get_component<RectMask>();
  const bool clips = mask && mask->enabled();
  const glm::ivec4 outer_clip = clip_;
  const bool outer_clipping = clipping_;
  if (clips) {
    const Rect box = frame.canvas_bounds();
    // Rounds outwards so that partly covered pixels stay visible: a span from 10.2 to 20.6 becomes
    // 10 to 21. A rotated mask clips to the upright box around it.
    glm::ivec4 c{static_cast<int>(std::floor(box.min.x * pixels_per_unit_)),
                 static_cast<int>(std::floor(box.min.y * pixels_per_unit_)),
                 static_cast<int>(std::ceil(box.max().x * pixels_per_unit_)),
                 static_cast<int>(std::ceil(box.max().y * pixels_per_unit_))};
    if (outer_clipping) {
      // Intersects with the outer box, so a nested mask can only narrow the clip. Boxes that do
      // not overlap give a maximum below the minimum, which set_clip turns into an empty area.
      c = {std::max(c.x, outer_clip.x), std::max(c.y, outer_clip.y), std::min(c.z, outer_clip.z),
           std::min(c.w, outer_clip.w)};
    }
    set_clip(true, c);
  }
  for (std::size_t i = 0; i < object.child_count(); ++i) {
    walk(*object.child(i), frame, alpha, false);
  }
  if (const auto* field = object.get_component<InputField>(); field && field->enabled()) {
    draw_caret(*field, frame, alpha);
  }
  // Restoring the outer clip also flushes the subtree's quads while its own scissor is still set,
  // if the two clips differ.
  if (clips) set_clip(outer_clipping, outer_clip);
}

void UiRenderer::set_clip(bool on, const glm::ivec4& box) {
  if (on == clipping_ && (!on || box == clip_)) return;
  flush();
  clipping_ = on;
  clip_ = on ? box : glm::ivec4{0};
  Step step{Step::Kind::clip};
  step.clip_on = on;
  step.clip = clip_;
  steps_.push_back(step);
}

// Only appends vertices; the caller must already have chosen the texture and clip. Local
// coordinates are measured from the centre of `shape`, not `outer`, so padding lies beyond `half`
// and the shader sees it as outside the shape.
void UiRenderer::quad(const LayoutFrame& frame, const Rect& outer, const Rect& shape,
                      const Vec4& params, const Vec4& top, const Vec4& bottom, const Vec4& outline,
                      const Vec4& uv) {
  const Vec2 centre = shape.center();
  const Vec2 half = shape.size * 0.5f;
  const Vec2 lo = outer.min, hi = outer.max();
  // Corners clockwise from the top left, as two triangles.
  const Vec2 corners[4] = {{lo.x, hi.y}, {hi.x, hi.y}, {hi.x, lo.y}, {lo.x, lo.y}};
  // uv holds two corners: x, y go to the top left and z, w to the bottom right.
  const Vec2 uvs[4] = {{uv.x, uv.y}, {uv.z, uv.y}, {uv.z, uv.w}, {uv.x, uv.w}};
  Vertex v[4];
  for (int i = 0; i < 4; ++i) {
    // Runs from 0 at the bottom edge to 1 at the top and drives the vertical gradient. It spans
    // `outer`, padding included, and a quad of no height takes the bottom colour instead of
    // dividing by zero.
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

GLuint UiRenderer::picture(const TexturePtr& texture) {
  // An upload binds the picture on the active unit, so it goes to unit 1, which the interface
  // binds again before its next draw; unit 0 keeps what the picture under the interface reads.
  flush();
  glActiveTexture(GL_TEXTURE1);
  const GLuint id = resources_.texture(texture);
  glActiveTexture(GL_TEXTURE0);
  // The lookup may have left another texture bound on unit 1, so the cache is cleared and
  // use_texture binds again even for the same picture.
  bound_texture_ = 0;
  return id;
}

void UiRenderer::use_texture(GLuint texture) {
  if (texture == bound_texture_) return;
  flush();
  Step step{Step::Kind::texture};
  step.texture = texture;
  steps_.push_back(step);
  bound_texture_ = texture;
}

void UiRenderer::flush() {
  if (vertices_.size() == flushed_) return;
  Step step{Step::Kind::draw};
  step.first = flushed_;
  step.count = vertices_.size() - flushed_;
  steps_.push_back(step);
  flushed_ = vertices_.size();
}

void UiRenderer::draw_image(const Image& image, const LayoutFrame& frame, float alpha) {
  const SpriteData* sprite = image.sprite.get();
  Rect r = frame.rect;
  if (image.preserve_aspect && sprite && sprite->size.x > 0 && sprite->size.y > 0 && r.size.x > 0 &&
      r.size.y > 0) {
    const float want = sprite->size.x / sprite->size.y;
    Vec2 size = r.size;
    // Shrinks the side that is too long and keeps the centre: a 2:1 sprite in a 300 by 100
    // rectangle becomes 200 by 100.
    if (size.x / size.y > want) {
      size.x = size.y * want;
    } else {
      size.y = size.x / want;
    }
    r = {r.center() - size * 0.5f, size};
  }
  // Only the radial method uses the fill amount; the others pass 1, which makes the shader skip
  // its angle test.
  const float fill = image.fill_method == Image::FillMethod::radial
                         ? std::clamp(image.fill_amount, 0.0f, 1.0f)
                         : 1;
  if (fill <= 0) return;
  draw_sprite(sprite, frame, r, tinted(image, alpha), fill,
              std::clamp(image.state_press, 0.0f, 1.0f), 0);
}

// Paints from back to front: shadow, lip, face, gloss, then layers. A null sprite gives a plain
// rounded_rect of radius 0 without any extras.
void UiRenderer::draw_sprite(const SpriteData* sprite, const LayoutFrame& frame, Rect r,
                             const Vec4& color, float fill, float press, int depth) {
  if (r.size.x <= 0 || r.size.y <= 0 || color.a <= 0.001f) return;
  // Whole-quad padding so the smoothed edge is not cut by the quad's own edge.
  const float pad = 1.5f / std::max(pixels_per_unit_, 1e-3f);
  auto padded = [pad](const Rect& x) { return Rect{x.min - Vec2{pad}, x.size + Vec2{2 * pad}}; };
  auto radius_for = [sprite](const Rect& x) {
    // A corner cannot exceed half the shorter side, or opposite corners would overlap.
    return sprite ? std::clamp(sprite->corner_radius, 0.0f, std::min(x.size.x, x.size.y) * 0.5f)
                  : 0.0f;
  };

  // The candy lip: the face stands on a darker slab of the same shape and sinks onto it when
  // pressed. Without a lip the face is the whole rectangle.
  Rect face = r;
  // With a height of 100 and a lip of 10 the face is 90 tall; its bottom sits 10 above the slab's
  // when released and level with it when fully pressed. The cap at half the height leaves the face
  // at least as tall as the lip.
  const float lip = sprite ? std::clamp(sprite->lip_height, 0.0f, r.size.y * 0.5f) : 0;
  if (lip > 0) {
    face = {{r.min.x, r.min.y + lip * (1 - press)}, {r.size.x, r.size.y - lip}};
  }
  const SpriteShape shape = sprite ? sprite->shape : SpriteShape::rounded_rect;
  const bool round = shape == SpriteShape::ellipse || shape == SpriteShape::ring;
  const float shape_mode = round ? kEllipse : kShape;

  if (sprite && sprite->shadow > 0) {
    const float sh = sprite->shadow;
    // Follows the slab, not the face, so the shadow stays still while the face sinks.
    const Rect base = lip > 0 ? Rect{r.min, face.size} : r;
    const Rect shadow_shape{base.min + Vec2{0, -sh * 0.45f}, base.size};
    // The margin must exceed the blur or the shadow would end in a hard edge. For a shadow of 10,
    // the shape drops by 4.5, fades out 6 beyond its edge and has 10 of room.
    const Rect outer{shadow_shape.min - Vec2{sh}, shadow_shape.size + Vec2{2 * sh}};
    Vec4 shade = sprite->shadow_color;
    shade.a *= color.a;
    // Round shapes cast round shadows: the shadow's corner is half the shorter side then.
    const float shadow_radius =
        round ? std::min(base.size.x, base.size.y) * 0.5f : radius_for(base);
    quad(frame, outer, shadow_shape, {shadow_radius, sh * 0.6f, kShadow, fill}, shade, shade, {},
         {0, 0, 1, 1});
  }
  if (lip > 0 && shape != SpriteShape::none) {
    const Rect base{r.min, face.size};
    const Vec4 lip_color = color * sprite->lip_color;
    quad(frame, padded(base), base, {radius_for(base), 0, shape_mode, fill}, lip_color, lip_color,
         {}, {0, 0, 1, 1});
  }

  const Vec4 top = sprite ? color * sprite->gradient_top : color;
  const Vec4 bottom = sprite ? color * sprite->gradient_bottom : color;
  const float radius = radius_for(face);
  switch (shape) {
    case SpriteShape::rounded_rect:
    case SpriteShape::ellipse: {
      const float outline_width = sprite ? sprite->outline_width : 0;
      const Vec4 outline = sprite ? sprite->outline_color : Vec4{0};
      quad(frame, padded(face), face, {radius, outline_width, shape_mode, fill}, top, bottom,
           outline, {0, 0, 1, 1});
      break;
    }
    case SpriteShape::ring:
      // The second parameter carries the band's width here, not an outline's. A null sprite was
      // given rounded_rect above, so this case and the two below can dereference it.
      quad(frame, padded(face), face, {0, std::max(sprite->ring_width, 0.0f), kRing, fill}, top,
           bottom, {}, {0, 0, 1, 1});
      break;
    case SpriteShape::none:
      break;
    case SpriteShape::texture: {
      // This flushes, so the shadow and lip are drawn before the picture changes. Without a
      // texture only the face is skipped; gloss and layers still follow.
      const GLuint id = picture(sprite->texture);
      if (!id) break;
      use_texture(id);
      const Vec4 uv = sprite->uv_rect;
      // Not padded, because the uv corners are pinned to the quad's corners and padding would
      // stretch the picture past the face.
      quad(frame, face, face, {radius, sprite->outline_width, kTexture, fill}, top, bottom,
           sprite->outline_color, {uv.x, uv.y, uv.z, uv.w});
      break;
    }
    case SpriteShape::icon: {
      // The icon fills the shorter side of the rectangle, drawn at its on-screen pixel size.
      const float side = std::min(face.size.x, face.size.y);
      // Includes the frame's scale, so an enlarged control asks for a larger glyph. A side of 40
      // at 2 pixels per unit shows 80 pixels and requests a 72 pixel glyph.
      const float on_screen = side * pixels_per_unit_ * frame_scale(frame);
      const int px = std::clamp(static_cast<int>(std::lround(on_screen * 0.9f)), 4, 512);
      const GlyphAtlas::Glyph* g = atlas_.glyph(sprite->icon, px);
      if (!g || g->size.x <= 0) break;
      // Divides out the same factors, since the frame will apply its scale again: a glyph 72
      // pixels wide becomes 36 units there. The next step only shrinks a glyph that overflows the
      // face and never enlarges one.
      const Vec2 size = g->size / (pixels_per_unit_ * frame_scale(frame));
      const float scale = std::min(face.size.x / size.x, face.size.y / size.y);
      const Vec2 shown = size * std::min(scale, 1.0f);
      const Rect box{face.center() - shown * 0.5f, shown};
      quad(frame, box, box, {0, 0, kGlyph, fill}, top, bottom, {},
           {g->uv_min.x, g->uv_min.y, g->uv_max.x, g->uv_max.y});
      break;
    }
  }
  if (sprite && sprite->gloss > 0 && shape != SpriteShape::none && shape != SpriteShape::icon) {
    // A highlight across the top of the face, fading downwards.
    const float inset =
        std::clamp(sprite->gloss_inset, 0.0f, std::min(face.size.x, face.size.y) * 0.4f);
    // On a face 40 tall with an inset of 4 and a height of 0.5, the highlight is 16 tall and
    // starts 4 below the top.
    const float h = (face.size.y - 2 * inset) * std::clamp(sprite->gloss_height, 0.0f, 1.0f);
    if (h > 0) {
      const Rect shine{{face.min.x + inset, face.max().y - inset - h},
                       {face.size.x - 2 * inset, h}};
      // Reducing the radius by the inset keeps the highlight's corners concentric with the face's.
      const float shine_radius = std::max(0.0f, radius - inset);
      const Vec4 white_top{1, 1, 1, std::clamp(sprite->gloss, 0.0f, 1.0f) * color.a};
      const Vec4 white_bottom{1, 1, 1, 0};
      quad(frame, padded(shine), shine, {round ? 0 : shine_radius, 0, shape_mode, fill}, white_top,
           white_bottom, {}, {0, 0, 1, 1});
    }
  }
  // Layers (a coin's rim and glyph) draw over the face, moving with it when it is pressed.
  if (sprite && depth < 4) {
    for (const SpriteLayer& layer : sprite->layers) {
      // Layer rectangles are fractions of the face, from minimum to maximum corner: x from 0.25 to
      // 0.75 on a face 40 wide starts at 10 and is 20 wide.
      const Rect sub{face.min + Vec2{layer.rect.x, layer.rect.y} * face.size,
                     Vec2{layer.rect.z - layer.rect.x, layer.rect.w - layer.rect.y} * face.size};
      Vec4 c = layer.keep_color ? layer.color : color * layer.color;
      // A layer that keeps its colour ignores the tint but must still fade with the element.
      if (layer.keep_color) c.a *= color.a;
      draw_sprite(layer.sprite.get(), frame, sub, c, fill, 0, depth + 1);
    }
  }
}

void UiRenderer::draw_raw_image(const RawImage& raw, const LayoutFrame& frame, float alpha) {
  const Rect r = frame.rect;
  if (r.size.x <= 0 || r.size.y <= 0) return;
  const Vec4 color = tinted(raw, alpha);
  // Tested before picture, so an invisible image causes neither a flush nor an upload.
  if (color.a <= 0.001f) return;
  const GLuint id = picture(raw.texture);
  if (!id) return;
  use_texture(id);
  const Vec4 uv = raw.uv_rect;
  quad(frame, r, r, {0, 0, kTexture, 1}, color, color, {}, uv);
}

// Shared by draw_text and draw_caret, so the caret lands exactly where the glyphs do. The layout
// stays in pixels, and b.unit converts it to canvas units.
UiRenderer::TextBlock UiRenderer::text_block(const Text& text, const Rect& r) {
  TextBlock b;
  b.unit = 1.0f / pixels_per_unit_;
  const float max_width = text.wrap ? r.size.x * pixels_per_unit_ : 0;
  // Glyphs are made at the pixel size they show at, so text stays sharp at any window size.
  auto pixels_for = [this](int size) {
    return std::clamp(static_cast<int>(std::lround(static_cast<float>(size) * pixels_per_unit_)), 4,
                      512);
  };
  auto fits = [&](const TextLayout& l) {
    // Half a pixel of slack keeps rounding from rejecting text that fits exactly.
    if (l.height() > r.size.y * pixels_per_unit_ + 0.5f) return false;
    for (const float w : l.line_widths) {
      if (w > r.size.x * pixels_per_unit_ + 0.5f) return false;
    }
    return true;
  };
  int size = std::max(1, text.font_size);
  b.layout = layout_text(atlas_, text.text, pixels_for(size), max_width, text.line_spacing);
  const int smallest = std::clamp(text.min_font_size, 1, size);
  if (text.best_fit && size > smallest && !fits(b.layout)) {
    // The largest size that fits, by halving the range between the smallest and this one.
    int lo = smallest, hi = size - 1;
    // The smallest size is the fallback, used even if it does not fit either.
    TextLayout best = layout_text(atlas_, text.text, pixels_for(lo), max_width, text.line_spacing);
    int best_size = lo;
    while (lo < hi) {
      // Rounds up so that lo = mid always moves forward: with lo 10 and hi 11, rounding down would
      // try 10 for ever. From 10 to 39 the first try is 25, leaving 25 to 39 if it fits and 10 to
      // 24 if not.
      const int mid = (lo + hi + 1) / 2;
      TextLayout l = layout_text(atlas_, text.text, pixels_for(mid), max_width, text.line_spacing);
      if (fits(l)) {
        best = std::move(l);
        best_size = mid;
        lo = mid;
      } else {
        hi = mid - 1;
      }
    }
    if (lo != best_size) {
      best = layout_text(atlas_, text.text, pixels_for(lo), max_width, text.line_spacing);
    }
    b.layout = std::move(best);
    size = lo;
  }
  b.px = pixels_for(size);
  b.anchor = anchor_fraction(text.alignment);
  const float block = b.layout.height() * b.unit;
  // Top of the block in canvas units (y up): at the top, centred or sitting on the bottom.
  b.top = r.min.y + r.size.y * b.anchor.y + block * (1 - b.anchor.y);
  return b;
}

float UiRenderer::line_left(const TextBlock& b, const Rect& r, int line) const {
  const auto index = static_cast<std::size_t>(std::max(line, 0));
  // A line without a recorded width counts as 0 wide, which puts its left edge at the alignment
  // point. A line of 80 centred in 200 starts at 60.
  const float w = index < b.layout.line_widths.size() ? b.layout.line_widths[index] * b.unit : 0;
  return r.min.x + (r.size.x - w) * b.anchor.x;
}

void UiRenderer::draw_text(const Text& text, const LayoutFrame& frame, float alpha) {
  if (text.text.empty()) return;
  if (!atlas_.ready()) {
    if (!warned_no_text_) log_warning("text: no font, interface text is not drawn");
    warned_no_text_ = true;
    return;
  }
  const Vec4 color = tinted(text, alpha);
  if (color.a <= 0.001f) return;
  const Rect r = frame.rect;
  const TextBlock b = text_block(text, r);
  const float unit = b.unit;
  auto emit = [&](const Vec2& shift, const Vec4& tint) {
    for (const TextLayout::Placed& p : b.layout.glyphs) {
      const float left = line_left(b, r, p.line);
      const GlyphAtlas::Glyph& g = *p.glyph;
      const Vec2 size = g.size * unit;
      // Pen and offset run down from the block's top while the canvas runs up, so y is subtracted,
      // and the glyph's height comes off too to reach the box's bottom edge.
      const Vec2 lo{left + (p.pen.x + g.offset.x) * unit + shift.x,
                    b.top - (p.pen.y + g.offset.y) * unit - size.y + shift.y};
      const Rect box{lo, size};
      quad(frame, box, box, {0, 0, kGlyph, 1}, tint, tint, {},
           {g.uv_min.x, g.uv_min.y, g.uv_max.x, g.uv_max.y});
    }
  };
  if (text.outline) {
    Vec4 edge = text.outline_color;
    edge.a *= color.a;
    // At least 1.5 glyph pixels, growing with the text: 3 pixels at a size of 60. The shifted
    // copies go first so that the text itself covers their middle.
    const float d = std::max(1.5f, static_cast<float>(b.px) / 20.0f) * unit;
    for (const Vec2 shift : {Vec2{d, 0}, Vec2{-d, 0}, Vec2{0, d}, Vec2{0, -d}, Vec2{d, -d}}) {
      emit(shift, edge);
    }
  }
  emit({0, 0}, color);
}

void UiRenderer::draw_caret(const InputField& field, const LayoutFrame& frame, float alpha) {
  const Text* text = field.text_component.get();
  if (!field.is_focused() || !text || !atlas_.ready()) return;
  const GameObject& text_object = text->game_object();
  // The text is reached through the field and not by walk, so inactive parents between them have
  // to be checked here.
  if (!text_object.active_in_hierarchy()) return;
  const LayoutFrame tf = descendant_frame(frame, field.game_object(), text_object);
  const Rect r = tf.rect;
  const TextBlock b = text_block(*text, r);
  if (b.layout.carets.empty()) return;
  const float line_h = b.layout.line_height * b.unit;
  auto at = [&](int index) {
    // Clamped because the field's caret index may lie beyond the carets of the laid-out text.
    const auto i = static_cast<std::size_t>(
        std::clamp(index, 0, static_cast<int>(b.layout.carets.size()) - 1));
    const TextLayout::Caret& c = b.layout.carets[i];
    // The third component is the line number, which the underline uses to tell whether two carets
    // share a line.
    return Vec3{line_left(b, r, c.line) + c.x * b.unit, b.top - static_cast<float>(c.line) * line_h,
                static_cast<float>(c.line)};
  };
  const int composing = utf8_length(field.composition());
  // The IME's word is underlined where it shows, at the caret.
  if (composing > 0) {
    Vec4 ink = text->color;
    ink.a *= alpha;
    const float thick = std::max(2.0f, line_h * 0.06f);
    for (int k = field.caret(); k < field.caret() + composing; ++k) {
      const Vec3 from = at(k), to = at(k + 1);
      // Where the word wraps, the next caret is on another line and no bar can join the two; steps
      // without width are skipped as well.
      if (from.z != to.z || to.x <= from.x) continue;
      const Rect bar{{from.x, from.y - line_h + thick * 0.5f}, {to.x - from.x, thick}};
      quad(tf, bar, bar, {0, 0, kShape, 1}, ink, ink, {}, {0, 0, 1, 1});
    }
  }
  if (!field.caret_visible()) return;
  const Vec3 c = at(field.caret() + (composing > 0 ? field.composition_cursor() : 0));
  Vec4 ink = field.caret_color;
  ink.a *= alpha;
  // Never thinner than one screen pixel, so the caret does not vanish on a small window.
  const float w = std::max(field.caret_width, 1.0f / pixels_per_unit_);
  // With no text the caret stands where the first character would, one line tall.
  const Rect bar{{c.x - w * 0.5f, c.y - line_h * 0.92f}, {w, line_h * 0.84f}};
  quad(tf, bar, bar, {0, 0, kShape, 1}, ink, ink, {}, {0, 0, 1, 1});
}

}  // namespace engine
