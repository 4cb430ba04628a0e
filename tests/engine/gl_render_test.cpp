#include <SDL2/SDL.h>
#include <sys/stat.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/backends/sdl/gl.h"
#include "engine/backends/sdl/glyph_atlas.h"
#include "engine/backends/sdl/sdl_backend.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/scene.h"
#include "engine/core/transform.h"
#include "engine/platform/driver_leaks.h"
#include "engine/render/camera.h"
#include "engine/render/light.h"
#include "engine/render/material.h"
#include "engine/render/mesh_builder.h"
#include "engine/render/mesh_filter.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/screen_capture.h"
#include "engine/render/text_mesh.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/input_field.h"
#include "engine/ui/input_queue.h"
#include "engine/ui/pointer_input.h"
#include "engine/ui/raw_image.h"
#include "engine/ui/rect_mask.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "tests/support/scratch_dir.h"

namespace engine {
namespace {

constexpr int kWidth = 375;
constexpr int kHeight = 667;

struct Rgba {
  int r, g, b, a;
};

// One window and GL context for the whole suite (making one costs more than the tests); every
// test gets a fresh scene, which the backend attaches to on its first poll.
class GlRenderTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    engine::platform::ignore_driver_leaks_begin();
    // The one dialect the game ships: make Mesa offer exactly OpenGL ES 3.0.
    setenv("MESA_GLES_VERSION_OVERRIDE", "3.0", 0);
    auto created = SdlBackend::create(window_options());
    error_ = new std::string(created.error);
    backend_ = created.backend.release();
  }
  static void TearDownTestSuite() {
    delete backend_;
    backend_ = nullptr;
    delete error_;
    engine::platform::ignore_driver_leaks_end();
  }

  // A hidden window of the test's size on simulated time.
  static SdlOptions window_options() {
    return {.width = kWidth, .height = kHeight, .vsync = false, .paced = false, .hidden = true};
  }

  void SetUp() override {
    ASSERT_NE(backend_, nullptr) << "no GL window: " << *error_;
    scene = std::make_unique<Scene>();
    GameObject& cam = scene->create_object("Main Camera");
    cam.set_tag("MainCamera");
    camera = &cam.add_component<Camera>();
    camera->field_of_view = 40;
    cam.transform().set_position({0, 20, 0});
    cam.transform().set_euler_angles({90, 0, 0});
    scene->create_object("Light").add_component<Light>().transform().set_euler_angles({60, -30, 0});
  }
  void TearDown() override { scene.reset(); }

  SdlBackend& backend() { return *backend_; }

  void frame() {
    if (!scene->loaded()) scene->load();
    backend().poll(*scene);
    scene->run_frame(1.0 / 60);
    backend().present(*scene);
    ASSERT_TRUE(backend().read_pixels(pixels, width, height));
  }

  MeshRenderer& box(const Vec3& at, const MaterialPtr& material) {
    GameObject& o = scene->create_object("Box");
    o.transform().set_position(at);
    o.add_component<MeshFilter>().mesh = mesh_builder::bevelled_box({2, 2, 2}, 0.2f);
    auto& r = o.add_component<MeshRenderer>();
    r.set_shared_material(material);
    return r;
  }

  Rgba at(int x, int y) const {
    const std::size_t i = (static_cast<std::size_t>(y) * width + x) * 4;
    return {pixels[i], pixels[i + 1], pixels[i + 2], pixels[i + 3]};
  }
  // The picture's pixel where the main camera shows `world`.
  Rgba seen_at(const Vec3& world, int* px = nullptr, int* py = nullptr) const {
    const Vec3 v = camera->world_to_viewport_point(world, static_cast<float>(width) / height);
    const int x = std::clamp(static_cast<int>(v.x * width), 0, width - 1);
    const int y = std::clamp(static_cast<int>((1 - v.y) * height), 0, height - 1);
    if (px) *px = x;
    if (py) *py = y;
    return at(x, y);
  }
  // Pixels inside [x0, x1) x [y0, y1) that differ from `base` by more than a faint shade.
  int changed(const std::vector<std::uint8_t>& base, int x0, int y0, int x1, int y1) const {
    int count = 0;
    for (int y = y0; y < y1; ++y) {
      for (int x = x0; x < x1; ++x) {
        const std::size_t i = (static_cast<std::size_t>(y) * width + x) * 4;
        const int d = std::abs(pixels[i] - base[i]) + std::abs(pixels[i + 1] - base[i + 1]) +
                      std::abs(pixels[i + 2] - base[i + 2]);
        if (d > 60) ++count;
      }
    }
    return count;
  }

  // A dark label across a band of `height` canvas units, centred `y` above the canvas's middle.
  static GameObject& label(GameObject& canvas, const char* name, float y, float height, int size,
                           const char* words) {
    GameObject& o = canvas.create_child(name);
    auto& rect = o.add_component<RectTransform>();
    rect.size_delta = {700, height};
    rect.anchored_position = {0, y};
    auto& text = o.add_component<Text>();
    text.font_size = size;
    text.color = {0.1f, 0.1f, 0.2f, 1};
    text.text = words;
    return o;
  }

  static bool reddish(Rgba c) { return c.r > 120 && c.r > c.g + 60 && c.r > c.b + 60; }
  static bool greenish(Rgba c) { return c.g > 120 && c.g > c.r + 60 && c.g > c.b + 60; }
  static bool bluish(Rgba c) { return c.b > 120 && c.b > c.r + 60 && c.b > c.g + 40; }

  std::unique_ptr<Scene> scene;
  Camera* camera = nullptr;
  std::vector<std::uint8_t> pixels;
  int width = 0, height = 0;

  static SdlBackend* backend_;
  static std::string* error_;
};

SdlBackend* GlRenderTest::backend_ = nullptr;
std::string* GlRenderTest::error_ = nullptr;

TEST_F(GlRenderTest, ABoxShowsWhereTheBoardCameraSeesIt) {
  // Screen-right is +x, screen-up is +z; the checks use screen halves, not the camera's own
  // projection, so a mirrored view cannot pass.
  const struct {
    Vec3 at;
    int right;  // +1 right half, -1 left half, 0 middle
    int down;   // +1 lower half, -1 upper half, 0 middle
  } cases[] = {{{4, 0, 0}, 1, 0}, {{-4, 0, 0}, -1, 0}, {{0, 0, 6}, 0, -1}, {{0, 0, -6}, 0, 1}};
  for (const auto& c : cases) {
    SetUp();
    box(c.at, make_material({0.9f, 0.1f, 0.1f, 1}));
    frame();
    EXPECT_EQ(width, kWidth);
    EXPECT_EQ(height, kHeight);
    int x = 0, y = 0;
    EXPECT_TRUE(reddish(seen_at(c.at + Vec3{0, 1, 0}, &x, &y)))
        << "box at " << c.at.x << "," << c.at.z;
    if (c.right != 0) {
      EXPECT_GT((x - width / 2) * c.right, 20) << "box at " << c.at.x << "," << c.at.z;
    }
    if (c.down != 0) {
      EXPECT_GT((y - height / 2) * c.down, 20) << "box at " << c.at.x << "," << c.at.z;
    }
    EXPECT_FALSE(reddish(seen_at(-c.at + Vec3{0, 1, 0}))) << "mirrored spot must be empty";
    EXPECT_FALSE(reddish(at(2, 2))) << "the background is not the box";
    TearDown();
  }
}

// Front faces wind clockwise in the left-handed world: a plane facing the camera shows, one
// turned away is culled unless its material is double-sided.
TEST_F(GlRenderTest, FacesTurnedAwayFromTheCameraAreCulled) {
  const struct {
    float turn;  // degrees about x
    bool double_sided;
    bool seen;
  } cases[] = {{0, false, true}, {180, false, false}, {180, true, true}};
  for (const auto& c : cases) {
    SetUp();
    GameObject& o = scene->create_object("Plane");
    o.transform().set_euler_angles({c.turn, 0, 0});
    o.add_component<MeshFilter>().mesh = mesh_builder::plane({4, 4});
    const MaterialPtr m = make_material({0.9f, 0.1f, 0.1f, 1}, shaders::unlit);
    m->double_sided = c.double_sided;
    o.add_component<MeshRenderer>().set_shared_material(m);
    frame();
    EXPECT_EQ(reddish(seen_at({0, 0, 0})), c.seen)
        << "turned " << c.turn << (c.double_sided ? ", double-sided" : "");
    TearDown();
  }
}

TEST_F(GlRenderTest, AnOwnMaterialCopyRecoloursOneBoxAndTheSharedOneTheRest) {
  const MaterialPtr shared = make_material({0.9f, 0.1f, 0.1f, 1});
  MeshRenderer& a = box({-4, 0, 0}, shared);
  box({4, 0, 0}, shared);
  frame();
  ASSERT_TRUE(reddish(seen_at({-4, 1, 0})));
  ASSERT_TRUE(reddish(seen_at({4, 1, 0})));

  const MaterialPtr own = a.material();
  own->set_color(Material::kColor, {0.1f, 0.85f, 0.1f, 1});
  own->set_color(Material::kHighlightColor, {0.1f, 0.85f, 0.1f, 1});
  frame();
  EXPECT_TRUE(greenish(seen_at({-4, 1, 0})));
  EXPECT_TRUE(reddish(seen_at({4, 1, 0})));

  shared->set_color(Material::kColor, {0.1f, 0.2f, 0.95f, 1});
  shared->set_color(Material::kHighlightColor, {0.1f, 0.2f, 0.95f, 1});
  frame();
  EXPECT_TRUE(greenish(seen_at({-4, 1, 0})));
  EXPECT_TRUE(bluish(seen_at({4, 1, 0})));
}

TEST_F(GlRenderTest, TextDrawsGlyphsChineseIncluded) {
  GameObject& canvas = scene->create_object("Canvas");
  canvas.add_component<Canvas>();
  GameObject& label = canvas.create_child("Label");
  label.add_component<RectTransform>().size_delta = {600, 200};
  auto& text = label.add_component<Text>();
  text.font_size = 80;
  text.color = {0.1f, 0.1f, 0.2f, 1};
  frame();
  const std::vector<std::uint8_t> blank = pixels;
  // The label covers the middle 300 x 100 pixels of the window (canvas scale 0.5).
  const int x0 = kWidth / 2 - 150, x1 = kWidth / 2 + 150;
  const int y0 = kHeight / 2 - 50, y1 = kHeight / 2 + 50;
  const struct {
    const char* text;
    bool ink;
  } cases[] = {{"你好", true},
               {"Hello", true},
               {"\xef\x80\x85", true} /* icon U+F005 */,
               {"   ", false},
               {"", false}};
  std::vector<int> counts;
  for (const auto& c : cases) {
    text.text = c.text;
    frame();
    const int n = changed(blank, x0, y0, x1, y1);
    counts.push_back(n);
    if (c.ink) {
      EXPECT_GT(n, 150) << "'" << c.text << "' drew nothing";
    } else {
      EXPECT_EQ(n, 0) << "'" << c.text << "' drew ink";
    }
    EXPECT_EQ(changed(blank, 0, 0, kWidth, y0 - 10), 0) << "ink outside the label";
  }
  // Different characters make different pictures (no placeholder boxes).
  text.text = "你";
  frame();
  const std::vector<std::uint8_t> ni = pixels;
  text.text = "好";
  frame();
  EXPECT_GT(changed(ni, x0, y0, x1, y1), 100);
}

// The fonts change size for each label they lay out and rasterise: labels of two sizes in one
// frame each show at their own size, and a label drawn after one of another size (its glyphs
// made and its pairs kerned in that frame) looks as it does alone.
TEST_F(GlRenderTest, LabelsOfOtherSizesInOneFrameEachKeepTheirSize) {
  GameObject& canvas = scene->create_object("Canvas");
  canvas.add_component<Canvas>();
  // Sizes no other test draws: every glyph is made in one frame.
  GameObject& small = label(canvas, "Small", 300, 200, 23, "AWAVAY 永");
  GameObject& large = label(canvas, "Large", 0, 200, 77, "AWAVAY 永");
  small.set_active(false);
  large.set_active(false);
  frame();
  const std::vector<std::uint8_t> blank = pixels;
  small.set_active(true);
  large.set_active(true);
  frame();
  const std::vector<std::uint8_t> together = pixels;
  // Rows with ink in [y0, y1): the canvas scale is 0.5, the large label's band the middle 100
  // pixels of the window and the small one's 150 pixels above it.
  const auto inked_rows = [&](int y0, int y1) {
    int rows = 0;
    for (int y = y0; y < y1; ++y) rows += changed(blank, 0, y, kWidth, y + 1) > 0 ? 1 : 0;
    return rows;
  };
  const int mid = kHeight / 2;
  const double small_rows = inked_rows(mid - 200, mid - 100);
  const double large_rows = inked_rows(mid - 50, mid + 50);
  ASSERT_GT(small_rows, 3) << "the small label drew nothing";
  EXPECT_NEAR(large_rows / small_rows, 77.0 / 23.0, 0.6);
  small.set_active(false);
  frame();
  EXPECT_EQ(changed(together, 0, mid - 50, kWidth, mid + 50), 0);
}

// A panel growing into view asks for its icons at a new pixel size in every frame, more glyphs
// over its entry than the atlas holds: every icon and every label shows in every frame of it.
TEST_F(GlRenderTest, APanelGrowingIntoViewNeverDrawsWithAGlyphMissing) {
  GameObject& canvas = scene->create_object("Canvas");
  canvas.add_component<Canvas>();
  frame();
  const std::vector<std::uint8_t> blank = pixels;
  GameObject& panel = canvas.create_child("Panel");
  panel.add_component<RectTransform>().stretch();
  // Canvas units (the canvas is 750 x 1334, twice the window): labels across the middle and,
  // between them in drawing order, a large icon centred on each corner of the window,
  // 450 pixels wide at full size.
  struct Part {
    Vec2 at;
    bool icon;
  };
  const Part parts[] = {{{-250, 0}, false}, {{-375, 667}, true},  {{375, 667}, true},
                        {{0, 0}, false},    {{-375, -667}, true}, {{375, -667}, true},
                        {{250, 0}, false}};
  const char* const labels[] = {"W", "M", "永"};
  // Icons solid at their middle: a circle, a square, a stop sign and a star.
  const char32_t icons[] = {0xF111, 0xF0C8, 0xF04D, 0xF005};
  int label = 0, icon = 0;
  for (const Part& part : parts) {
    GameObject& o = panel.create_child(part.icon ? "Icon" : "Label");
    auto& rt = o.add_component<RectTransform>();
    rt.anchored_position = part.at;
    if (part.icon) {
      rt.size_delta = {1000, 1000};
      SpriteData dot;
      dot.shape = SpriteShape::icon;
      dot.icon = icons[icon++];
      auto& image = o.add_component<Image>();
      image.sprite = make_sprite(dot);
      image.color = {0.9f, 0.1f, 0.1f, 1};
    } else {
      rt.size_delta = {240, 240};
      auto& text = o.add_component<Text>();
      text.font_size = 150;
      text.color = {0.1f, 0.1f, 0.2f, 1};
      text.text = labels[label++];
    }
  }
  constexpr int kFrames = 40;
  for (int k = 1; k <= kFrames; ++k) {
    const float t = static_cast<float>(k) / kFrames;
    panel.transform().set_local_scale({t, t, 1});
    frame();
    if (k < 5) continue;  // too small to find reliably
    for (const Part& part : parts) {
      // Window pixels of the part's centre, and a box well inside its ink there.
      const int cx =
          std::clamp(static_cast<int>(kWidth / 2.0f + part.at.x * 0.5f * t), 3, kWidth - 4);
      const int cy =
          std::clamp(static_cast<int>(kHeight / 2.0f - part.at.y * 0.5f * t), 3, kHeight - 4);
      const int r = part.icon ? 3 : std::max(3, static_cast<int>(30 * t));
      EXPECT_GT(changed(blank, cx - r, cy - r, cx + r + 1, cy + r + 1), 0)
          << (part.icon ? "an icon" : "a label") << " at " << part.at.x << ", " << part.at.y
          << " is missing in frame " << k;
    }
  }
}

// The atlas's texels in rows [y0, y1) and columns [x0, x1), read through a framebuffer.
std::vector<std::uint8_t> atlas_texels(const GlyphAtlas& atlas, int x0, int y0, int x1, int y1) {
  GLuint fbo = 0;
  glGenFramebuffers(1, &fbo);
  glBindFramebuffer(GL_FRAMEBUFFER, fbo);
  glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, atlas.texture(), 0);
  std::vector<std::uint8_t> rgba(static_cast<std::size_t>(x1 - x0) * (y1 - y0) * 4);
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadPixels(x0, y0, x1 - x0, y1 - y0, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  glDeleteFramebuffers(1, &fbo);
  std::vector<std::uint8_t> red;
  for (std::size_t i = 0; i < rgba.size(); i += 4) red.push_back(rgba[i]);
  return red;
}

// A glyph's quad samples half a texel beyond the glyph: after the atlas starts over, a small
// glyph put where a large one was must not show the old one's ink along its edges.
TEST_F(GlRenderTest, AGlyphOnAnAtlasThatStartedOverHasNoOldInkAroundIt) {
  GlyphAtlas atlas;
  std::string error;
  ASSERT_TRUE(atlas.init(error)) << error;
  atlas.begin_frame();
  // A solid square icon from the top left, within the texture's first rows, then one too tall
  // for the atlas: the frame is left short and the atlas starts over on the same texture.
  const GlyphAtlas::Glyph* square = atlas.glyph(0xF0C8, 130);
  ASSERT_NE(square, nullptr);
  ASSERT_LT(square->size.y, GlyphAtlas::kFirstTextureHeight);
  ASSERT_EQ(atlas.glyph(0xF0C8, 1200), nullptr);
  ASSERT_TRUE(atlas.start_over_if_dropped());
  // A letter first, so that the dot comes next to it, over the square's top edge, clear of its
  // rounded corner.
  const GlyphAtlas::Glyph* letter = atlas.glyph(U'W', 30);
  ASSERT_NE(letter, nullptr);
  const int x = static_cast<int>(letter->uv_max.x * GlyphAtlas::kSize) + 1;
  constexpr int kAround = 40;
  const auto texel_at = [&atlas](int tx, int ty) {
    return static_cast<int>(atlas_texels(atlas, tx, ty, tx + 1, ty + 1)[0]);
  };
  const std::vector<std::uint8_t> before = atlas_texels(atlas, x, 0, x + kAround, kAround);
  ASSERT_GT(*std::min_element(before.begin(), before.end()), 0) << "the square's ink is there";
  const GlyphAtlas::Glyph* dot = atlas.glyph(U'.', 24);
  ASSERT_NE(dot, nullptr);
  ASSERT_EQ(static_cast<int>(dot->uv_min.x * GlyphAtlas::kSize), x);
  ASSERT_EQ(static_cast<int>(dot->uv_min.y * atlas.texture_height()), 0);
  const int w = static_cast<int>(dot->size.x), h = static_cast<int>(dot->size.y);
  ASSERT_LT(w, kAround);
  ASSERT_LT(h, kAround);
  for (int ty = 0; ty <= h; ++ty)
    EXPECT_EQ(texel_at(x + w, ty), 0) << "right of the dot, row " << ty;
  for (int tx = x; tx <= x + w; ++tx) EXPECT_EQ(texel_at(tx, h), 0) << "below it, column " << tx;
  EXPECT_GT(texel_at(x + w / 2, h / 2), 128) << "the dot's own ink";
}

// The texture holds only the rows glyphs have reached: a glyph past them makes it taller, the
// glyphs already in it keep their ink where their coordinates now point, and a label laid out
// before the growth in the same frame draws as it did before.
TEST_F(GlRenderTest, TheAtlasTextureGrowsUnderItsGlyphs) {
  GameObject& canvas = scene->create_object("Canvas");
  canvas.add_component<Canvas>();
  // Sizes no other test draws, so that every glyph is made here.
  label(canvas, "Small", 300, 300, 29, "GROW 长");
  frame();
  const std::vector<std::uint8_t> small_only = pixels;
  GameObject& large = label(canvas, "Large", -350, 300, 301, "QZ");
  frame();
  const int mid = kHeight / 2;
  EXPECT_EQ(changed(small_only, 0, mid - 250, kWidth, mid - 50), 0)
      << "the small label moved or lost ink when the texture grew under it";
  EXPECT_GT(changed(small_only, 0, mid + 50, kWidth, mid + 300), 100) << "the large one drew";
  large.set_active(false);
  frame();
  EXPECT_EQ(changed(small_only, 0, 0, kWidth, kHeight), 0);
}

TEST_F(GlRenderTest, TextMeshesDrawOnTheBoard) {
  frame();
  const std::vector<std::uint8_t> blank = pixels;
  GameObject& sign = scene->create_object("Sign");
  sign.transform().set_euler_angles({90, 0, 0});  // lying on the board, read from above
  auto& text = sign.add_component<TextMesh>();
  text.text = "你好";
  text.color = {0.1f, 0.1f, 0.3f, 1};
  frame();
  int x = 0, y = 0;
  (void)seen_at({0, 0, 0}, &x, &y);
  EXPECT_GT(changed(blank, x - 60, y - 40, x + 60, y + 40), 100);
  EXPECT_EQ(changed(blank, 0, 0, kWidth, y - 80), 0) << "ink far from the sign";
}

TEST_F(GlRenderTest, RoundedPanelsFillTheirRectangleAndCutTheirCorners) {
  GameObject& canvas = scene->create_object("Canvas");
  canvas.add_component<Canvas>();
  GameObject& panel = canvas.create_child("Panel");
  auto& rt = panel.add_component<RectTransform>();
  rt.anchor_min = rt.anchor_max = rt.pivot = {0, 0};
  rt.anchored_position = {100, 100};
  rt.size_delta = {400, 300};  // window pixels (50, 467) to (250, 617)
  SpriteData shape;
  shape.corner_radius = 80;
  auto& image = panel.add_component<Image>();
  image.sprite = make_sprite(shape);
  image.color = {0.1f, 0.8f, 0.1f, 1};
  frame();
  EXPECT_TRUE(greenish(at(150, 540)));
  EXPECT_TRUE(greenish(at(53, 540))) << "the straight edge reaches the rectangle";
  EXPECT_FALSE(greenish(at(52, 470))) << "the rounded corner is cut";
  EXPECT_FALSE(greenish(at(260, 540)));

  // Half a radial fill keeps the right half (clockwise from the top).
  image.fill_method = Image::FillMethod::radial;
  image.fill_amount = 0.5f;
  frame();
  EXPECT_TRUE(greenish(at(200, 540)));
  EXPECT_FALSE(greenish(at(100, 540)));
}

// A capture asked for at the end of a frame holds that frame's picture, not the one before.
class CaptureAtEndOfFrame : public Component {
 public:
  TexturePtr shot;
  MaterialPtr recolour;
  void arm() { start_routine(take()); }

 private:
  Routine take() {
    recolour->set_color(Material::kColor, {0.1f, 0.85f, 0.1f, 1});
    recolour->set_color(Material::kHighlightColor, {0.1f, 0.85f, 0.1f, 1});
    co_await end_of_frame();
    shot = scene().service<ScreenCapture>().request();
  }
};

TEST_F(GlRenderTest, ScreenCaptureHoldsTheFrameItWasAskedIn) {
  const MaterialPtr m = make_material({0.9f, 0.1f, 0.1f, 1});
  box({0, 0, 0}, m);
  auto& taker = scene->create_object("Taker").add_component<CaptureAtEndOfFrame>();
  taker.recolour = m;
  frame();
  taker.arm();
  frame();
  ASSERT_TRUE(taker.shot);
  ASSERT_EQ(taker.shot->width, width);
  ASSERT_EQ(taker.shot->height, height);
  EXPECT_EQ(taker.shot->pixels, pixels);
  int x = 0, y = 0;
  EXPECT_TRUE(greenish(seen_at({0, 1, 0}, &x, &y)));
}

TEST_F(GlRenderTest, ScreenshotsArePngFilesOrALoggedFailure) {
  box({0, 0, 0}, make_material({0.9f, 0.1f, 0.1f, 1}));
  frame();
  const auto dir =
      std::filesystem::temp_directory_path() / ("pondrix_gl_" + std::to_string(getpid()));
  std::filesystem::create_directories(dir);
  const std::string path = (dir / "shot.png").string();
  ASSERT_TRUE(backend().save_screenshot(path));
  std::ifstream in(path, std::ios::binary);
  std::vector<unsigned char> head(24);
  in.read(reinterpret_cast<char*>(head.data()), 24);
  ASSERT_TRUE(in);
  EXPECT_EQ(head[1], 'P');
  EXPECT_EQ(head[2], 'N');
  EXPECT_EQ(head[3], 'G');
  const auto be32 = [&](int at) {
    return (head[at] << 24) | (head[at + 1] << 16) | (head[at + 2] << 8) | head[at + 3];
  };
  EXPECT_EQ(be32(16), kWidth);
  EXPECT_EQ(be32(20), kHeight);

  LogCapture log;
  EXPECT_FALSE(backend().save_screenshot((dir / "missing" / "shot.png").string()));
  EXPECT_TRUE(log.contains("screenshot: cannot write"));
  std::filesystem::remove_all(dir);
}

// A program goes into the cache once linked and comes out of it in later runs, drawing as the
// compiled one does; a damaged file or one made for another driver is logged, compiled again and
// replaced. Each case builds the program anew over what the one before left. Writing one drops
// its older builds (other sources) and leaves other programs' files alone.
TEST_F(GlRenderTest, LinkedProgramsAreCachedAndABadCachedOneIsCompiledAgain) {
  const pondrix::testing_support::ScratchDir cache("pondrix-programs");
  cache.write("probe-0123456789abcdef.bin", "an older build");
  cache.write("probe-outline-0123456789abcdef.bin", "another program");
  gl::set_program_cache(cache.dir());
  const char* vertex = R"(
void main() {
  vec2 p = vec2(float((gl_VertexID << 1) & 2), float(gl_VertexID & 2));
  gl_Position = vec4(p * 2.0 - 1.0, 0.0, 1.0);
}
)";
  const char* fragment = R"(
uniform vec4 u_colour;
out vec4 o_color;
void main() { o_color = u_colour; }
)";
  // The file the cache keeps, after the first build names it.
  std::filesystem::path file;
  const auto cached_bytes = [&] {
    std::ifstream in(file, std::ios::binary);
    return std::string{std::istreambuf_iterator<char>(in), {}};
  };
  // Draws with a freshly built program into a picture of 4 x 4 and reads its middle.
  const auto drawn = [&] {
    std::string error;
    GLuint program = gl::build_program("probe", vertex, fragment, error);
    EXPECT_NE(program, 0u) << error;
    GLuint texture = 0, fbo = 0, vao = 0;
    glGenTextures(1, &texture);
    glBindTexture(GL_TEXTURE_2D, texture);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 4, 4, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    glGenFramebuffers(1, &fbo);
    glBindFramebuffer(GL_FRAMEBUFFER, fbo);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, texture, 0);
    glViewport(0, 0, 4, 4);
    glDisable(GL_BLEND);
    glDisable(GL_DEPTH_TEST);
    glUseProgram(program);
    glUniform4f(glGetUniformLocation(program, "u_colour"), 0.2f, 0.8f, 0.4f, 1);
    glGenVertexArrays(1, &vao);
    glBindVertexArray(vao);
    glDrawArrays(GL_TRIANGLES, 0, 3);
    std::uint8_t rgba[4] = {};
    glReadPixels(2, 2, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
    glBindVertexArray(0);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    gl::delete_vertex_array(vao);
    gl::delete_framebuffer(fbo);
    gl::delete_texture(texture);
    gl::delete_program(program);
    return Rgba{rgba[0], rgba[1], rgba[2], rgba[3]};
  };
  struct Case {
    const char* name;
    std::string put;  // written over the cached file first (nothing for the first two)
    const char* logged;
    bool rewritten;
  };
  const Case cases[] = {
      {"compiled and kept", "", nullptr, true},
      {"taken from the cache", "", nullptr, false},
      {"damaged", "junk", "is damaged; compiling again", true},
      {"another driver's", std::string("PXPB") + std::string(64, '\x5a'),
       "does not fit this driver; compiling again", true},
  };
  std::string kept;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    if (!c.put.empty()) std::ofstream(file, std::ios::binary | std::ios::trunc) << c.put;
    // A rewrite renames a new file into place: another inode (times are too coarse to tell).
    const auto inode = [&file] {
      struct stat st {};
      return ::stat(file.c_str(), &st) == 0 ? st.st_ino : ino_t{0};
    };
    const ino_t before = file.empty() ? 0 : inode();
    const LogCapture log;
    const Rgba colour = drawn();
    EXPECT_NEAR(colour.r, 51, 1);
    EXPECT_NEAR(colour.g, 204, 1);
    EXPECT_NEAR(colour.b, 102, 1);
    if (file.empty()) {
      for (const auto& entry : std::filesystem::directory_iterator(cache.dir())) {
        const std::string name = entry.path().filename().string();
        if (name.starts_with("probe-") && !name.starts_with("probe-outline-")) file = entry.path();
      }
      ASSERT_FALSE(file.empty());
      EXPECT_NE(file.filename(), "probe-0123456789abcdef.bin");
      kept = cached_bytes();
      EXPECT_EQ(kept.substr(0, 4), "PXPB");
    }
    if (c.logged) {
      EXPECT_TRUE(log.contains(c.logged));
    } else {
      EXPECT_TRUE(log.lines().empty());
    }
    EXPECT_EQ(cached_bytes(), kept) << "the cache holds the linked program again";
    EXPECT_EQ(inode() != before, c.rewritten);
  }
  EXPECT_FALSE(std::filesystem::exists(cache.dir() / "probe-0123456789abcdef.bin"));
  EXPECT_TRUE(std::filesystem::exists(cache.dir() / "probe-outline-0123456789abcdef.bin"));
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(cache.dir()),
                          std::filesystem::directory_iterator()),
            2);
  gl::set_program_cache({});
}

// Mouse and touch reach the game as one stream of canvas positions; SDL's synthetic copies of
// one as the other are dropped, and losing focus ends every press.
TEST_F(GlRenderTest, MouseAndTouchArriveAsOnePointerStream) {
  frame();  // attach and drain whatever the window sent at start
  auto push = [](SDL_Event e) { ASSERT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError(); };
  auto mouse = [&](Uint32 type, int x, int y, Uint32 which) {
    SDL_Event e{};
    e.type = type;
    e.button.which = which;
    e.button.button = SDL_BUTTON_LEFT;
    e.button.x = x;
    e.button.y = y;
    push(e);
  };
  auto finger = [&](Uint32 type, float x, float y, SDL_TouchID touch) {
    SDL_Event e{};
    e.type = type;
    e.tfinger.touchId = touch;
    e.tfinger.fingerId = 7;
    e.tfinger.x = x;
    e.tfinger.y = y;
    push(e);
  };
  const PointerInput& input = *scene->find_service<PointerInput>();
  using P = PointerPhase;
  auto phases = [&] {
    std::vector<std::pair<int, P>> out;
    for (const PointerEvent& e : input.events()) out.emplace_back(e.pointer_id, e.phase);
    return out;
  };

  mouse(SDL_MOUSEBUTTONDOWN, 100, 167, 0);
  mouse(SDL_MOUSEBUTTONUP, 100, 167, 0);
  mouse(SDL_MOUSEBUTTONDOWN, 300, 300, SDL_TOUCH_MOUSEID);  // a copy of a touch
  finger(SDL_FINGERDOWN, 0.5f, 0.5f, 3);
  finger(SDL_FINGERUP, 0.5f, 0.5f, 3);
  finger(SDL_FINGERDOWN, 0.1f, 0.1f, SDL_MOUSE_TOUCHID);  // a copy of the mouse
  frame();
  const std::vector<std::pair<int, P>> want{{0, P::down}, {0, P::up}, {0, P::click},
                                            {1, P::down}, {1, P::up}, {1, P::click}};
  EXPECT_EQ(phases(), want);
  ASSERT_FALSE(input.events().empty());
  // Window (100, 167) of 375 x 667 is canvas (200, 1000) of 750 x 1334, y up.
  EXPECT_NEAR(input.events()[0].position.x, 200, 1);
  EXPECT_NEAR(input.events()[0].position.y, 1000, 1);
  EXPECT_NEAR(input.events()[3].position.x, 375, 1);

  SDL_Event key{};
  key.type = SDL_KEYDOWN;
  key.key.keysym.sym = SDLK_LEFT;
  push(key);
  mouse(SDL_MOUSEBUTTONDOWN, 10, 10, 0);
  SDL_Event focus{};
  focus.type = SDL_WINDOWEVENT;
  focus.window.event = SDL_WINDOWEVENT_FOCUS_LOST;
  push(focus);
  mouse(SDL_MOUSEBUTTONUP, 10, 10, 0);  // not seen: no focus
  frame();
  EXPECT_EQ(phases(), (std::vector<std::pair<int, P>>{{0, P::down}, {0, P::up}}));
  ASSERT_EQ(input.events().size(), 2u);
  EXPECT_TRUE(input.events()[1].cancelled);
  EXPECT_FALSE(input.key_held(Key::left));
  EXPECT_FALSE(backend().focused());

  focus.window.event = SDL_WINDOWEVENT_FOCUS_GAINED;
  push(focus);
  mouse(SDL_MOUSEBUTTONDOWN, 10, 10, 0);
  frame();
  EXPECT_EQ(phases(), (std::vector<std::pair<int, P>>{{0, P::down}}));
}

TEST(GlTextTest, Utf8DecodingSurvivesBadBytes) {
  const struct {
    std::string in;
    std::vector<char32_t> out;
  } cases[] = {
      {"Hi", {U'H', U'i'}},
      {"\xe4\xbd\xa0\xe5\xa5\xbd", {U'你', U'好'}},
      {"\xf0\x9f\x99\x82", {0x1F642}},
      {"a\xffz", {U'a', 0xFFFD, U'z'}},            // a byte that starts nothing
      {"\xe4\xbd", {0xFFFD, 0xFFFD}},              // cut short at the end
      {"\xc0\xaf", {0xFFFD, 0xFFFD}},              // overlong "/"
      {"\xed\xa0\x80", {0xFFFD, 0xFFFD, 0xFFFD}},  // a surrogate
  };
  for (const auto& c : cases) EXPECT_EQ(decode_utf8(c.in), c.out) << c.in;
}

}  // namespace
}  // namespace engine

namespace engine {
namespace {

// An object on a surface of its own colour: the outline draws a dark edge round it where the
// two colours would otherwise run together.
// Copies of one mesh share draws. A board of them, each with its own colour, some hidden, must
// come out as it does when every copy has a mesh of its own (and so a draw of its own).
class BoardOfCopies {
 public:
  static constexpr int kColumns = 5;
  static constexpr int kRows = 4;
  static Vec3 cell(int column, int row) {
    return {-3.0f + 1.5f * static_cast<float>(column), 0, -4.5f + 3.0f * static_cast<float>(row)};
  }
  // Hidden: one object inactive, one renderer disabled.
  static bool inactive(int column, int row) { return column == 1 && row == 2; }
  static bool disabled(int column, int row) { return column == 3 && row == 0; }
  // Red, green and blue in turn, some of them shared and some each box's own copy.
  static Vec4 color(int column, int row) {
    static const Vec4 colors[] = {
        {0.9f, 0.1f, 0.1f, 1}, {0.1f, 0.85f, 0.1f, 1}, {0.1f, 0.2f, 0.95f, 1}};
    return colors[(column + 2 * row) % 3];
  }

  static void build(Scene& scene, bool shared_mesh) {
    const MeshPtr mesh = mesh_builder::bevelled_box({1.2f, 1.2f, 1.2f}, 0.2f);
    const MaterialPtr red = make_material(color(0, 0));
    for (int row = 0; row < kRows; ++row) {
      for (int column = 0; column < kColumns; ++column) {
        GameObject& o = scene.create_object("Copy");
        o.transform().set_position(cell(column, row));
        o.add_component<MeshFilter>().mesh = shared_mesh ? mesh : std::make_shared<Mesh>(*mesh);
        auto& r = o.add_component<MeshRenderer>();
        r.set_shared_material(red);
        const Vec4 c = color(column, row);
        if (c != color(0, 0)) {
          r.material()->set_color(Material::kColor, c);
          r.material()->set_color(Material::kHighlightColor, c);
        }
        if (inactive(column, row)) o.set_active(false);
        if (disabled(column, row)) r.set_enabled(false);
      }
    }
  }
};

TEST_F(GlRenderTest, CopiesOfOneMeshDrawTogetherAsEachWouldAloneEachInItsOwnColour) {
  BoardOfCopies::build(*scene, false);
  frame();
  const std::vector<std::uint8_t> alone = pixels;
  const int alone_draws = backend().renderer().stats().draw_calls;
  TearDown();

  SetUp();
  BoardOfCopies::build(*scene, true);
  frame();
  EXPECT_LT(backend().renderer().stats().draw_calls, alone_draws) << "the copies share draws";
  int differing = 0;
  for (std::size_t i = 0; i < pixels.size(); i += 4) {
    const int d = std::abs(pixels[i] - alone[i]) + std::abs(pixels[i + 1] - alone[i + 1]) +
                  std::abs(pixels[i + 2] - alone[i + 2]);
    if (d > 24) ++differing;
  }
  EXPECT_EQ(differing, 0) << "pixels that differ from the picture drawn a copy at a time";

  for (int row = 0; row < BoardOfCopies::kRows; ++row) {
    for (int column = 0; column < BoardOfCopies::kColumns; ++column) {
      const Rgba c = seen_at(BoardOfCopies::cell(column, row) + Vec3{0, 1.2f, 0});
      const Vec4 want = BoardOfCopies::color(column, row);
      const bool hidden =
          BoardOfCopies::inactive(column, row) || BoardOfCopies::disabled(column, row);
      SCOPED_TRACE("copy " + std::to_string(column) + "," + std::to_string(row));
      EXPECT_EQ(reddish(c), !hidden && want.r > 0.5f);
      EXPECT_EQ(greenish(c), !hidden && want.g > 0.5f);
      EXPECT_EQ(bluish(c), !hidden && want.b > 0.5f);
    }
  }
}

// Things out of the camera's view are left out, but anything reaching into it is drawn, however
// far away its centre is.
TEST_F(GlRenderTest, OnlyWhatReachesIntoTheViewIsDrawn) {
  const MaterialPtr red = make_material({0.9f, 0.1f, 0.1f, 1}, shaders::unlit);
  auto plank = [&](const Vec3& at, const Vec2& size) {
    GameObject& o = scene->create_object("Plank");
    o.transform().set_position(at);
    o.add_component<MeshFilter>().mesh = mesh_builder::plane(size);
    o.add_component<MeshRenderer>().set_shared_material(red);
  };
  plank({0, 0, 0}, {1, 1});
  frame();
  const std::int64_t one = backend().renderer().stats().triangles;

  // The view reaches about 4 units to each side and 7 up and down.
  plank({40, 0, 0}, {2, 2});
  plank({0, 0, -30}, {2, 2});
  plank({0, 40, 0}, {2, 2});  // behind the camera
  frame();
  EXPECT_EQ(backend().renderer().stats().triangles, one) << "out of view, not drawn";

  plank({9, 0, 0}, {12, 1});    // centre well off to the right, left end at x = 3
  plank({0, 0, -12}, {1, 12});  // centre below the picture, top end at z = -6
  frame();
  EXPECT_TRUE(reddish(seen_at({3.5f, 0, 0})));
  EXPECT_TRUE(reddish(seen_at({0, 0, -6.5f})));
}

// Edges are smoothed (by multisampling, or on a software rasteriser by the post-process): a
// slanted edge of a flat red plank steps through mixed shades, while the plank's inside and the
// background away from it keep their own colours.
TEST_F(GlRenderTest, SlantedEdgesAreSmoothAndFlatAreasKeepTheirColour) {
  const GlRenderer& renderer = backend().renderer();
  EXPECT_TRUE(renderer.samples() > 0 || renderer.post_smoothing());
  GameObject& o = scene->create_object("Plank");
  o.transform().set_euler_angles({0, 12, 0});
  o.add_component<MeshFilter>().mesh = mesh_builder::plane({4, 4});
  o.add_component<MeshRenderer>().set_shared_material(
      make_material({0.9f, 0.1f, 0.1f, 1}, shaders::unlit));
  frame();
  const Rgba inside = seen_at({0, 0, 0});
  EXPECT_NEAR(inside.r, 230, 2);
  EXPECT_NEAR(inside.g, 26, 2);
  // Rows across the plank's right edge, which leans by 12 degrees: each row's step from red to
  // the background, and whether a pixel of it lies clearly between the two.
  int x0 = 0, x1 = 0, y0 = 0, y1 = 0;
  seen_at({0, 0, 1.5f}, &x0, &y0);
  seen_at({4, 0, -1.5f}, &x1, &y1);
  int rows = 0, mixed = 0;
  for (int y = y0; y <= y1; y += 3) {
    const Rgba far = at(x1, y);
    ++rows;
    const auto distance = [](Rgba a, Rgba b) {
      return std::abs(a.r - b.r) + std::abs(a.g - b.g) + std::abs(a.b - b.b);
    };
    for (int x = x0; x < x1; ++x) {
      const Rgba c = at(x, y);
      if (distance(c, inside) > 45 && distance(c, far) > 45) {
        ++mixed;
        break;
      }
    }
  }
  ASSERT_GT(rows, 20);
  EXPECT_GT(mixed * 2, rows) << mixed << " of " << rows << " rows step through mixed shades";
}

TEST_F(GlRenderTest, AnOutlineSeparatesAnObjectFromASurfaceOfItsOwnColour) {
  const MaterialPtr same = make_material({0.95f, 0.45f, 0.35f, 1});
  auto darkest_across = [&](float outline) {
    SetUp();
    GameObject& floor = scene->create_object("Floor");
    floor.add_component<MeshFilter>().mesh = mesh_builder::plane({12, 12});
    floor.add_component<MeshRenderer>().set_shared_material(same);
    MeshRenderer& piece = box({0, 0, 0}, same);
    piece.outline_width = outline;
    frame();
    // Along a row through the box's centre, from the floor well outside to the box's top.
    int x0 = 0, y = 0, x1 = 0;
    seen_at({-3, 0, 0}, &x0, &y);
    seen_at({0, 2, 0}, &x1);
    int darkest = 255 * 3;
    for (int x = x0; x <= x1; ++x) {
      const Rgba c = at(x, y);
      darkest = std::min(darkest, c.r + c.g + c.b);
    }
    TearDown();
    return darkest;
  };
  const int plain = darkest_across(0);
  const int outlined = darkest_across(0.08f);
  EXPECT_LT(outlined * 10, plain * 7) << "plain " << plain << ", outlined " << outlined;
}

// The rim light and the highlight colour's alpha reach the shader in one number: lit shading
// reads it as the rim light, the gradient as the alpha. A turned box, blended so that an alpha
// shows, shows its rim where its faces slope away from the camera; each case changes one of the
// two and says whether the picture changes.
TEST_F(GlRenderTest, TheRimLightBrightensLitObjectsOnlyAndNeverStandsForAnAlpha) {
  const struct {
    const char* what;
    std::string_view shader;
    float rim;
    float high_alpha;
    bool changes;
  } cases[] = {
      {"lit, rim light", shaders::lit, 0.6f, 1, true},
      {"lit, highlight alpha", shaders::lit, 0, 0.2f, false},
      {"gradient, rim light", shaders::gradient, 0.6f, 1, false},
  };
  auto draw = [&](std::string_view shader, float rim, float high_alpha) {
    SetUp();
    const MaterialPtr m = make_material({0.3f, 0.4f, 0.8f, 1}, shader);
    m->set_color(Material::kHighlightColor, {0.5f, 0.6f, 0.9f, high_alpha});
    m->blend = BlendMode::alpha;  // so that an alpha shows
    MeshRenderer& r = box({0, 0, 0}, m);
    r.rim_light = rim;
    r.game_object().transform().set_euler_angles({30, 40, 0});
    frame();
    TearDown();
    return pixels;
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const std::vector<std::uint8_t> plain = draw(c.shader, 0, 1);
    pixels = draw(c.shader, c.rim, c.high_alpha);
    const int n = changed(plain, 0, 0, width, height);
    if (c.changes) {
      EXPECT_GT(n, 20);
    } else {
      EXPECT_EQ(pixels, plain);
    }
  }
}

// A window that readies its first frame on a thread of its own while the caller builds its
// scene (and opens its fonts meanwhile, at a size of their own) draws that frame as any other
// window would, and one closed before it ever drew waits for that thread.
TEST_F(GlRenderTest, AWindowThatWarmsUpAheadDrawsTheSameFirstFrame) {
  const auto draw_scene = [this](SdlBackend& window) {
    SetUp();
    box({0, 0, 0}, make_material({0.9f, 0.1f, 0.1f, 1})).cast_shadows = true;
    GameObject& canvas = scene->create_object("Canvas");
    canvas.add_component<Canvas>();
    GameObject& label = canvas.create_child("Label");
    label.add_component<RectTransform>().size_delta = {600, 200};
    auto& text = label.add_component<Text>();
    text.text = "Hello \xe4\xbd\xa0\xe5\xa5\xbd";  // and two Chinese characters
    text.font_size = 80;
    scene->load();
    window.poll(*scene);
    scene->run_frame(1.0 / 60);
    window.present(*scene);
    std::vector<std::uint8_t> picture;
    int w = 0, h = 0;
    EXPECT_TRUE(window.read_pixels(picture, w, h));
    TearDown();
    return picture;
  };
  // Each in a window of its own, so that both draw with fresh glyph atlases.
  const auto first_frame = [&draw_scene](bool warm_up_ahead) {
    SdlOptions options = window_options();
    options.warm_up_ahead = warm_up_ahead;
    SdlBackend::Created window = SdlBackend::create(options);
    EXPECT_NE(window.backend, nullptr) << window.error;
    return window.backend ? draw_scene(*window.backend) : std::vector<std::uint8_t>{};
  };
  {
    SdlOptions options = window_options();
    options.warm_up_ahead = true;
    SdlBackend::Created unused = SdlBackend::create(options);
    ASSERT_NE(unused.backend, nullptr) << unused.error;
  }
  const std::vector<std::uint8_t> warmed = first_frame(true);
  const std::vector<std::uint8_t> plain = first_frame(false);
  ASSERT_FALSE(plain.empty());
  ASSERT_EQ(warmed.size(), plain.size());
  EXPECT_TRUE(warmed == plain) << "the warmed-up window's first frame differs";
  SetUp();  // the fixture's own scene, for its TearDown
}

// A blob shadow lies a hair above its caster's foot and is pulled toward the eye by what a
// polygon offset of the plane's slope and a few depth steps would pull it: it darkens a floor at
// the foot or a little above it, never one clearly above it. The caster is see-through, so the
// shadow's middle shows; the camera looks down at a slant, as the game's does.
TEST_F(GlRenderTest, ABlobShadowWinsAgainstTheFloorItTouchesOnly) {
  const struct {
    float floor;  // the floor's height; the caster's foot is at 0
    bool dark;
  } cases[] = {{0, true}, {0.015f, true}, {0.2f, false}};
  for (const auto& c : cases) {
    SetUp();
    camera->transform().set_position({0, 14, -14});
    camera->transform().set_euler_angles({45, 0, 0});
    GameObject& floor = scene->create_object("Floor");
    floor.transform().set_position({0, c.floor, 0});
    floor.add_component<MeshFilter>().mesh = mesh_builder::plane({16, 16});
    floor.add_component<MeshRenderer>().set_shared_material(
        make_material({0.9f, 0.9f, 0.9f, 1}, shaders::unlit));
    const MaterialPtr clear = make_material({1, 1, 1, 0}, shaders::unlit);
    clear->blend = BlendMode::alpha;
    box({0, 1, 0}, clear).cast_shadows = true;
    frame();
    const Rgba open = seen_at({5, c.floor, 5});
    const Rgba under = seen_at({0, c.floor, 0});
    EXPECT_EQ(open.r - under.r > 40, c.dark)
        << "floor at " << c.floor << ": " << open.r << " in the open, " << under.r << " under";
    TearDown();
  }
}

}  // namespace
}  // namespace engine

namespace engine {
namespace {

// An element of the test canvas, `size` canvas units with its bottom left corner at `min`; the
// window shows canvas units at half size, y flipped: canvas (x, y) is pixel (x / 2, 667 - y / 2).
GameObject& ui_element(GameObject& parent, const std::string& name, Vec2 min, Vec2 size) {
  GameObject& o = parent.create_child(name);
  auto& rt = o.add_component<RectTransform>();
  rt.anchor_min = rt.anchor_max = rt.pivot = {0, 0};
  rt.anchored_position = min;
  rt.size_delta = size;
  return o;
}

// A raw image in the test canvas's top right corner (pixels 325 to 375 across, 0 to 50 down),
// away from the middle of the screen, showing `picture`.
RawImage& show_in_corner(Scene& scene, const TexturePtr& picture) {
  GameObject& canvas = scene.create_object("Canvas");
  canvas.add_component<Canvas>();
  auto& raw = ui_element(canvas, "Picture", {650, 1234}, {100, 100}).add_component<RawImage>();
  raw.texture = picture;
  return raw;
}

// A camera with a target texture draws only its layers into the texture, top row first, with a
// clear of its background (transparent here); the screen's camera leaves that layer out.
TEST_F(GlRenderTest, ACameraWithATargetTextureDrawsItsLayerIntoThePicture) {
  constexpr int kLayer = 30;
  camera->culling_mask = ~(1u << kLayer);
  MeshRenderer& hidden = box({0, 0, 0}, make_material({0.9f, 0.1f, 0.1f, 1}));
  hidden.game_object().set_layer(kLayer);
  // Off to the side, so the screen would show the box there if it drew the layer.
  GameObject& eye = scene->create_object("Eye");
  eye.transform().set_position({0, 8, -0.01f});
  eye.transform().set_euler_angles({90, 0, 0});
  auto& target_camera = eye.add_component<Camera>();
  target_camera.field_of_view = 30;
  target_camera.background_color = {0, 0, 0, 0};
  target_camera.culling_mask = 1u << kLayer;
  auto picture = std::make_shared<Texture>();
  picture->width = 64;
  picture->height = 48;
  target_camera.target_texture = picture;
  show_in_corner(*scene, picture);

  frame();
  eye.set_tag("MainCamera");  // even so
  EXPECT_EQ(Camera::main(*scene), camera) << "a camera drawing into a picture is never main";
  ASSERT_EQ(picture->pixels.size(), 64u * 48u * 4u);
  const std::uint64_t first = picture->revision();
  EXPECT_GT(first, 0u);
  auto texel = [&](int x, int y) {
    const std::size_t i = (static_cast<std::size_t>(y) * 64 + x) * 4;
    return Rgba{picture->pixels[i], picture->pixels[i + 1], picture->pixels[i + 2],
                picture->pixels[i + 3]};
  };
  EXPECT_TRUE(reddish(texel(32, 24)));
  EXPECT_EQ(texel(32, 24).a, 255);
  EXPECT_EQ(texel(1, 1).a, 0) << "the clear is the camera's transparent background";
  EXPECT_FALSE(reddish(seen_at({0, 2, 0}))) << "the screen's camera leaves the layer out";

  // Rows from the top: a box moved up the picture (+z is up for this camera) shows in the top
  // half of the texture.
  hidden.transform().set_position({0, 0, 1.2f});
  frame();
  EXPECT_GT(picture->revision(), first);
  EXPECT_TRUE(reddish(texel(32, 8)));
  EXPECT_FALSE(reddish(texel(32, 44)));

  // A picture of no size is refused with one warning, not every frame.
  const LogCapture log;
  picture->width = 0;
  frame();
  frame();
  EXPECT_EQ(std::count_if(log.lines().begin(), log.lines().end(),
                          [](const std::string& l) {
                            return l.find("has a target of 0x48") != std::string::npos;
                          }),
            1);
}

// Pictures of one size are drawn one after the other through one framebuffer: each keeps its own
// camera's layer, and a camera that stops drawing leaves its last picture as it was. A picture is
// drawn only in frames where something live shows it, a raw image or a mesh's material, and in
// the very frame that starts showing it.
TEST_F(GlRenderTest, CamerasWithPicturesOfOneSizeEachKeepTheirOwn) {
  struct Rig {
    int layer;
    Vec4 color;
    TexturePtr picture;
    Camera* eye;
  };
  std::vector<Rig> rigs{{28, {0.9f, 0.1f, 0.1f, 1}, nullptr, nullptr},
                        {29, {0.1f, 0.9f, 0.1f, 1}, nullptr, nullptr}};
  for (std::size_t i = 0; i < rigs.size(); ++i) {
    Rig& rig = rigs[i];
    const float x = 40.0f * static_cast<float>(i + 1);
    box({x, 0, 0}, make_material(rig.color)).game_object().set_layer(rig.layer);
    GameObject& eye = scene->create_object("Eye");
    eye.transform().set_position({x, 8, -0.01f});
    eye.transform().set_euler_angles({90, 0, 0});
    rig.eye = &eye.add_component<Camera>();
    rig.eye->field_of_view = 30;
    rig.eye->background_color = {0, 0, 0, 0};
    rig.eye->culling_mask = 1u << rig.layer;
    rig.picture = std::make_shared<Texture>();
    rig.picture->width = rig.picture->height = 32;
    rig.eye->target_texture = rig.picture;
  }
  const auto centre = [](const Texture& t) {
    const std::size_t i = (16u * 32u + 16u) * 4u;
    return Rgba{t.pixels[i], t.pixels[i + 1], t.pixels[i + 2], t.pixels[i + 3]};
  };
  frame();
  EXPECT_EQ(rigs[0].picture->revision(), 0u) << "nothing shows the pictures yet";
  EXPECT_EQ(rigs[1].picture->revision(), 0u);

  RawImage& raw = show_in_corner(*scene, rigs[0].picture);
  // The second is shown on a box out of the main camera's sight, which still counts.
  auto on_box = make_material({1, 1, 1, 1}, shaders::unlit);
  on_box->main_texture = rigs[1].picture;
  box({0, 0, 500}, on_box);
  frame();
  EXPECT_TRUE(reddish(centre(*rigs[0].picture)));
  EXPECT_TRUE(greenish(centre(*rigs[1].picture)));

  raw.game_object().set_active(false);
  const std::uint64_t hidden = rigs[0].picture->revision();
  frame();
  EXPECT_EQ(rigs[0].picture->revision(), hidden) << "its raw image is hidden";
  raw.game_object().set_active(true);
  frame();
  EXPECT_GT(rigs[0].picture->revision(), hidden) << "shown again, drawn again at once";

  rigs[0].eye->set_enabled(false);
  const std::uint64_t kept = rigs[0].picture->revision();
  frame();
  EXPECT_EQ(rigs[0].picture->revision(), kept);
  EXPECT_TRUE(reddish(centre(*rigs[0].picture)));
  EXPECT_TRUE(greenish(centre(*rigs[1].picture)));
}

// The interface's round shapes and soft shadows, whose sizes the shader takes from the quad.
TEST_F(GlRenderTest, EllipsesRingsAndSoftShadowsKeepTheirShapes) {
  GameObject& canvas = scene->create_object("Canvas");
  canvas.add_component<Canvas>();
  const auto shape = [&canvas](const char* name, Vec2 min, Vec2 size, SpriteData data) {
    auto& image = ui_element(canvas, name, min, size).add_component<Image>();
    image.sprite = make_sprite(std::move(data));
    image.color = {0.1f, 0.8f, 0.1f, 1};
  };
  SpriteData ellipse;
  ellipse.shape = SpriteShape::ellipse;
  // Twice as wide as tall: pixels (50, 167) to (250, 267), centre (150, 217).
  shape("Ellipse", {100, 800}, {400, 200}, ellipse);
  SpriteData ring;
  ring.shape = SpriteShape::ring;
  ring.ring_width = 20;
  // Radius 50 pixels round (100, 467), the rim the outer 10 of them.
  shape("Ring", {100, 300}, {200, 200}, ring);
  SpriteData shadowed;
  shadowed.shadow = 40;
  shadowed.shadow_color = {0, 0, 0, 0.8f};
  // The face: pixels (200, 417) to (300, 517); its shadow's shape reaches 9 pixels lower and
  // fades over 12 pixels either side of that edge.
  shape("Shadowed", {400, 300}, {200, 200}, shadowed);
  frame();

  EXPECT_TRUE(greenish(at(240, 217))) << "the ellipse reaches 0.9 of its half width";
  EXPECT_TRUE(greenish(at(150, 172))) << "and 0.9 of its half height";
  EXPECT_FALSE(greenish(at(150, 160))) << "but no further up";
  EXPECT_FALSE(greenish(at(230, 178))) << "nor into the rectangle's corner";

  EXPECT_TRUE(greenish(at(145, 467))) << "the ring's rim";
  EXPECT_TRUE(greenish(at(100, 422)));
  EXPECT_FALSE(greenish(at(130, 467))) << "the ring is hollow";
  EXPECT_FALSE(greenish(at(100, 467)));

  const auto brightness = [this](int x, int y) {
    const Rgba c = at(x, y);
    return c.r + c.g + c.b;
  };
  const int ground = brightness(250, 560);
  EXPECT_LT(brightness(250, 522), ground - 150) << "dark just inside the shadow's edge";
  const int outside = brightness(250, 530);
  EXPECT_LT(outside, ground - 40) << "the shadow fades out beyond its edge";
  EXPECT_GT(outside, brightness(250, 522) + 40);
  EXPECT_GT(brightness(250, 545), ground - 10) << "and is gone past the fade";
}

TEST_F(GlRenderTest, APressedCandyButtonSinksOntoItsLipAndARawImageShowsItsTexture) {
  GameObject& canvas = scene->create_object("Canvas");
  canvas.add_component<Canvas>();
  // A blue face on a dark lip 40 units tall: pixels (100, 467) to (250, 567).
  GameObject& b = ui_element(canvas, "Button", {200, 200}, {300, 200});
  SpriteData candy;
  candy.corner_radius = 30;
  candy.lip_height = 40;
  candy.lip_color = {0.3f, 0.3f, 0.3f, 1};
  candy.gloss = 0.4f;
  auto& face = b.add_component<Image>();
  face.sprite = make_sprite(candy);
  face.color = {0.15f, 0.35f, 0.95f, 1};
  b.add_component<Button>();
  // A 2 x 2 texture: red, green over blue, white; pixels (200, 267) to (300, 367).
  auto texture = std::make_shared<Texture>();
  texture->width = texture->height = 2;
  texture->pixels = {230, 20, 20, 255, 20, 230, 20, 255, 20, 20, 230, 255, 255, 255, 255, 255};
  GameObject& picture = ui_element(canvas, "Picture", {400, 600}, {200, 200});
  picture.add_component<RawImage>().texture = texture;
  frame();
  EXPECT_TRUE(bluish(at(175, 472))) << "the face's top, above its lip";
  const Rgba lip = at(175, 562);
  EXPECT_LT(lip.b, 120) << "the lip below the face is dark";
  EXPECT_TRUE(reddish(at(225, 290)));
  EXPECT_TRUE(greenish(at(275, 290)));
  EXPECT_TRUE(bluish(at(225, 345)));
  const Rgba white = at(275, 345);
  EXPECT_GT(white.r + white.g + white.b, 600);
  const std::vector<std::uint8_t> normal = pixels;

  // Pressed through the real input stream: the face goes down onto the lip and darkens.
  scene->service<InputQueue>().press(0, {350, 300});
  frame();
  EXPECT_TRUE(b.get_component<Button>()->is_pressed());
  EXPECT_GT(changed(normal, 100, 467, 250, 567), 1000);
  EXPECT_FALSE(bluish(at(175, 472))) << "the face left its top edge";
  EXPECT_TRUE(bluish(at(175, 555))) << "and covers its lip";
  scene->service<InputQueue>().release(0, {350, 300});
  frame();
  EXPECT_LT(changed(normal, 100, 467, 250, 567), 20);

  // Disabled: another look again.
  b.get_component<Button>()->interactable = false;
  frame();
  EXPECT_GT(changed(normal, 100, 467, 250, 567), 1000);
}

TEST_F(GlRenderTest, AMaskClipsItsContentAndBestFitKeepsALongStringInsideItsBox) {
  GameObject& canvas = scene->create_object("Canvas");
  canvas.add_component<Canvas>();
  // A viewport of pixels (50, 467) to (150, 567) holding red content twice its height.
  GameObject& view = ui_element(canvas, "View", {100, 200}, {200, 200});
  view.add_component<RectMask>();
  GameObject& content = ui_element(view, "Content", {0, -200}, {200, 400});
  content.add_component<Image>().color = {0.9f, 0.1f, 0.1f, 1};
  frame();
  EXPECT_TRUE(reddish(at(100, 560)));
  EXPECT_FALSE(reddish(at(100, 600))) << "content below the viewport is cut";
  // Things after the mask are not clipped.
  GameObject& after = ui_element(canvas, "After", {100, 0}, {200, 100});
  after.add_component<Image>().color = {0.9f, 0.1f, 0.1f, 1};
  frame();
  EXPECT_TRUE(reddish(at(100, 640)));

  // A sentence far too long for a small box: with best fit no ink falls outside the box.
  GameObject& label = ui_element(canvas, "Label", {400, 800}, {300, 100});
  auto& text = label.add_component<Text>();
  text.text = "A sentence much longer than its little box 一句很长的中文句子";
  text.font_size = 60;
  text.color = {0.05f, 0.05f, 0.05f, 1};
  auto ink_outside = [&] {
    // The box is pixels (200, 217) to (350, 267); look in a band around it.
    int n = 0;
    for (int y = 150; y < 330; ++y) {
      for (int x = 180; x < 375; ++x) {
        const bool inside = x >= 199 && x <= 351 && y >= 216 && y <= 268;
        const Rgba c = at(x, y);
        if (!inside && c.r + c.g + c.b < 200) ++n;
      }
    }
    return n;
  };
  frame();
  EXPECT_GT(ink_outside(), 50) << "without best fit the text spills";
  text.best_fit = true;
  text.min_font_size = 8;
  frame();
  EXPECT_EQ(ink_outside(), 0);
}

TEST_F(GlRenderTest, AFocusedFieldShowsItsCaretAndTheImeWordUnderlined) {
  GameObject& canvas = scene->create_object("Canvas");
  canvas.add_component<Canvas>();
  GameObject& box = ui_element(canvas, "Field", {100, 600}, {500, 100});
  box.add_component<Image>().color = {1, 1, 1, 1};
  auto& field = box.add_component<InputField>();
  field.caret_blink_rate = 0;
  GameObject& shown = box.create_child("Text");
  shown.add_component<RectTransform>().stretch();
  auto& text = shown.add_component<Text>();
  text.color = {0.1f, 0.1f, 0.1f, 1};
  text.alignment = TextAnchor::middle_left;
  field.text_component = text;
  frame();
  const std::vector<std::uint8_t> idle = pixels;
  field.activate();
  frame();
  EXPECT_GT(changed(idle, 50, 317, 300, 367), 8) << "a caret at the start";
  field.set_composition("zhong", 5);
  frame();
  const std::vector<std::uint8_t> composing = pixels;
  field.insert_text("中");
  frame();
  // The word "zhong" and its underline are replaced by one character.
  EXPECT_GT(changed(composing, 50, 317, 300, 367), 50);
}

}  // namespace
}  // namespace engine
