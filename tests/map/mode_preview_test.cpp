// The skin preview drawn by a window's renderer: the piece's pixels land in the picture the
// interface shows, in the skin's colour, whole and with room round it.

#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

#include "engine/backends/sdl/sdl_backend.h"
#include "engine/core/scene.h"
#include "engine/render/camera.h"
#include "engine/render/material.h"
#include "engine/ui/canvas.h"
#include "engine/ui/raw_image.h"
#include "engine/ui/rect_transform.h"
#include "map/board_meshes.h"
#include "map/mode_helper.h"
#include "engine/platform/driver_leaks.h"

namespace pondrix {
namespace {

class ModePreviewTest : public ::testing::Test {
 protected:
  void SetUp() override {
    engine::platform::ignore_driver_leaks_begin();
    setenv("MESA_GLES_VERSION_OVERRIDE", "3.0", 0);
    engine::SdlOptions options;
    options.width = 200;
    options.height = 356;
    options.paced = false;
    options.hidden = true;
    options.vsync = false;
    auto created = engine::SdlBackend::create(options);
    ASSERT_NE(created.backend, nullptr) << created.error;
    backend = std::move(created.backend);
    // A board camera too: the preview must not depend on being the only camera.
    scene.create_object("Main Camera").add_component<engine::Camera>();
    add_mode_preview(scene, board_meshes::piece(), engine::make_material(kOrange));
  }
  void TearDown() override {
    backend.reset();
    engine::platform::ignore_driver_leaks_end();
  }

  // A raw image on the interface, as the store and the skin offer show the preview; the
  // preview is drawn only while something shows it.
  engine::RawImage& add_raw_image() {
    engine::GameObject& canvas = scene.create_object("Canvas");
    canvas.add_component<engine::Canvas>();
    engine::GameObject& shown = canvas.create_child("Preview");
    shown.add_component<engine::RectTransform>().size_delta = {400, 400};
    return shown.add_component<engine::RawImage>();
  }

  void frame() {
    if (!scene.loaded()) scene.load();
    backend->poll(scene);
    scene.run_frame(1.0 / 60);
    backend->present(scene);
  }

  struct Coverage {
    int opaque = 0;
    int on_border = 0;  // opaque pixels in the outermost rows and columns
    engine::Vec3 mean{0, 0, 0};
  };
  [[nodiscard]] Coverage coverage(const engine::Texture& t) const {
    Coverage c;
    for (int y = 0; y < t.height; ++y) {
      for (int x = 0; x < t.width; ++x) {
        const std::size_t i = (static_cast<std::size_t>(y) * t.width + x) * 4;
        if (t.pixels[i + 3] < 250) continue;
        ++c.opaque;
        if (x == 0 || y == 0 || x == t.width - 1 || y == t.height - 1) ++c.on_border;
        c.mean += engine::Vec3(t.pixels[i], t.pixels[i + 1], t.pixels[i + 2]);
      }
    }
    if (c.opaque > 0) c.mean /= static_cast<float>(c.opaque);
    return c;
  }

  static constexpr engine::Vec4 kOrange{0.98f, 0.55f, 0.15f, 1};
  engine::Scene scene;
  std::unique_ptr<engine::SdlBackend> backend;
};

TEST_F(ModePreviewTest, ThePictureHoldsThePieceInTheSkinsColour) {
  engine::RawImage& image = add_raw_image();
  frame();
  ModeHelper* mode = ModeHelper::Instance();
  ASSERT_NE(mode, nullptr);
  ASSERT_NE(mode->preview, nullptr);
  image.texture = mode->preview;
  frame();
  const engine::Texture& picture = *mode->preview;
  ASSERT_EQ(picture.width, ModeHelper::kPreviewPixels);
  ASSERT_EQ(picture.pixels.size(), static_cast<std::size_t>(picture.width * picture.height * 4));
  const Coverage orange = coverage(picture);
  const int all = picture.width * picture.height;
  EXPECT_GT(orange.opaque, all / 6) << "the piece fills a good part of the picture";
  EXPECT_LT(orange.opaque, all * 3 / 4) << "with transparent room round it";
  EXPECT_EQ(orange.on_border, 0) << "and none of it cut off";
  EXPECT_GT(orange.mean.r, orange.mean.g + 30);
  EXPECT_GT(orange.mean.g, orange.mean.b + 30);

  // Another skin: the same picture shows it from the next frame on.
  const std::uint64_t revision = picture.revision();
  mode->update_mode(engine::make_material({0.2f, 0.45f, 0.95f, 1}), board_meshes::piece());
  frame();
  EXPECT_GT(picture.revision(), revision);
  const Coverage blue = coverage(picture);
  EXPECT_GT(blue.mean.b, blue.mean.r + 60);
  EXPECT_NEAR(blue.opaque, orange.opaque, orange.opaque / 50) << "same piece, same outline";
}

// The preview shown as players see it: a raw image on the interface takes the picture the same
// frame it is drawn.
TEST_F(ModePreviewTest, ARawImageShowsThePreviewOnTheScreen) {
  engine::RawImage& image = add_raw_image();
  frame();
  image.texture = ModeHelper::Instance()->preview;
  frame();
  std::vector<std::uint8_t> rgba;
  int w = 0, h = 0;
  ASSERT_TRUE(backend->read_pixels(rgba, w, h));
  const std::size_t centre = (static_cast<std::size_t>(h / 2) * w + w / 2) * 4;
  const int r = rgba[centre], g = rgba[centre + 1], b = rgba[centre + 2];
  EXPECT_GT(r, g + 30) << r << " " << g << " " << b;
  EXPECT_GT(g, b + 30) << r << " " << g << " " << b;
  // Beyond the piece the picture is transparent: the screen's own background shows there.
  const std::size_t corner = (static_cast<std::size_t>(h / 2 - 190 * h / 1334) * w + w / 2) * 4;
  EXPECT_GT(rgba[corner + 2], rgba[corner]) << "the bluish background, not orange";
}

}  // namespace
}  // namespace pondrix
