// Rendering under the software rasteriser (SDL's offscreen driver, Mesa llvmpipe):
//   BM_StartToFirstFrame  start-up to the first finished frame of a board, against a bare SDL2
//                         window with a GL clear made in the same run (counter "ratio");
//   BM_BoardFrame         one frame of a board of about 300 bevelled boxes with an interface
//                         at 750 x 1334, the rasteriser's work included (glFinish); the second
//                         argument adds a camera drawing a 256 x 256 preview picture of one
//                         more box on a layer of its own (the skin preview), read back each
//                         frame and shown on the interface.
#include <GLES3/gl3.h>
#include <SDL2/SDL.h>

#include <chrono>
#include <cstdlib>

#include <benchmark/benchmark.h>

#include "engine/backends/sdl/sdl_backend.h"
#include "engine/core/game_object.h"
#include "engine/core/scene.h"
#include "engine/core/transform.h"
#include "engine/render/camera.h"
#include "engine/render/light.h"
#include "engine/render/material.h"
#include "engine/render/mesh_builder.h"
#include "engine/render/mesh_filter.h"
#include "engine/render/mesh_renderer.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/raw_image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"

namespace {

using Clock = std::chrono::steady_clock;

constexpr int kWidth = 750;
constexpr int kHeight = 1334;

void use_offscreen() {
  setenv("SDL_VIDEODRIVER", "offscreen", 0);
  setenv("MESA_GLES_VERSION_OVERRIDE", "3.0", 0);
}

// A board of 15 x 20 cells: bevelled walls round a field of raised tiles, a piece, a camera
// looking down, and a heads-up panel with text.
void build_board(engine::Scene& scene) {
  using namespace engine;
  GameObject& cam = scene.create_object("Main Camera");
  cam.set_tag("MainCamera");
  auto& camera = cam.add_component<Camera>();
  camera.field_of_view = 50;
  cam.transform().set_position({7, 24, 6});
  cam.transform().set_euler_angles({80, 0, 0});
  scene.create_object("Light").add_component<Light>().transform().set_euler_angles({50, -30, 0});
  const MeshPtr wall = mesh_builder::bevelled_box({1, 1, 1}, 0.12f, 3, {0, 0.5f, 0});
  const MeshPtr tile = mesh_builder::bevelled_box({0.92f, 0.3f, 0.92f}, 0.08f, 3, {0, 0.15f, 0});
  const MaterialPtr wall_material = make_material({0.98f, 0.93f, 0.86f, 1});
  const MaterialPtr tile_material = make_material({0.55f, 0.75f, 0.98f, 1});
  for (int x = 0; x < 15; ++x) {
    for (int z = 0; z < 20; ++z) {
      const bool is_wall = x == 0 || z == 0 || x == 14 || z == 19 || (x % 4 == 2 && z % 5 != 0);
      GameObject& cell = scene.create_object("Cell");
      cell.transform().set_position({static_cast<float>(x), 0, static_cast<float>(z)});
      cell.add_component<MeshFilter>().mesh = is_wall ? wall : tile;
      auto& r = cell.add_component<MeshRenderer>();
      r.set_shared_material(is_wall ? wall_material : tile_material);
      // Painted tiles carry their own copy, as the game's tiles do.
      if (!is_wall && (x + z) % 3 == 0) r.material()->set_color({0.98f, 0.5f, 0.6f, 1});
    }
  }
  GameObject& piece = scene.create_object("Piece");
  piece.transform().set_position({3, 0.3f, 3});
  piece.add_component<MeshFilter>().mesh = mesh_builder::capsule(0.32f, 1, 24, 8, {0, 0.5f, 0});
  auto& pr = piece.add_component<MeshRenderer>();
  pr.set_shared_material(make_material({0.98f, 0.45f, 0.55f, 1}));
  pr.cast_shadows = true;

  GameObject& canvas = scene.create_object("Canvas");
  canvas.add_component<Canvas>();
  GameObject& panel = canvas.create_child("Head");
  auto& rt = panel.add_component<RectTransform>();
  rt.anchor_min = rt.anchor_max = rt.pivot = {0.5f, 1};
  rt.anchored_position = {0, -60};
  rt.size_delta = {520, 120};
  SpriteData shape;
  shape.corner_radius = 40;
  shape.shadow = 12;
  shape.outline_width = 4;
  panel.add_component<Image>().sprite = make_sprite(shape);
  auto& label = panel.add_component<Text>();
  label.text = "第 12 关  Level 12";
  label.font_size = 48;
}

double seconds_since(Clock::time_point start) {
  return std::chrono::duration<double>(Clock::now() - start).count();
}

// A window, a GL ES 3.0 context, one clear, shown and finished: the floor of any start-up.
double bare_first_frame() {
  const auto start = Clock::now();
  SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
  SDL_Window* window =
      SDL_CreateWindow("bare", 0, 0, kWidth, kHeight, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
  SDL_GLContext context = window ? SDL_GL_CreateContext(window) : nullptr;
  if (context) {
    glClearColor(0.8f, 0.86f, 0.97f, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    SDL_GL_SwapWindow(window);
    glFinish();
  }
  const double elapsed = seconds_since(start);
  if (context) SDL_GL_DeleteContext(context);
  if (window) SDL_DestroyWindow(window);
  SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
  return elapsed;
}

// Backend, shaders, fonts, the board and its first frame, shown and finished.
double pondrix_first_frame() {
  const auto start = Clock::now();
  engine::SdlOptions options;
  options.width = kWidth;
  options.height = kHeight;
  options.paced = false;
  options.hidden = true;
  options.vsync = false;
  auto created = engine::SdlBackend::create(options);
  if (!created.backend) return 0;
  engine::Scene scene;
  build_board(scene);
  scene.load();
  created.backend->poll(scene);
  scene.run_frame(1.0 / 60);
  created.backend->present(scene);
  glFinish();
  const double elapsed = seconds_since(start);
  return elapsed;
}

void BM_StartToFirstFrame(benchmark::State& state) {
  use_offscreen();
  double bare = 0, ours = 0;
  for (auto _ : state) {
    const double b = bare_first_frame();
    const double o = pondrix_first_frame();
    if (o == 0) {
      state.SkipWithError("no GL window");
      return;
    }
    bare += b;
    ours += o;
    state.SetIterationTime(o);
  }
  const double n = static_cast<double>(state.iterations());
  state.counters["bare_ms"] = bare / n * 1e3;
  state.counters["pondrix_ms"] = ours / n * 1e3;
  state.counters["ratio"] = bare > 0 ? ours / bare : 0;
}
BENCHMARK(BM_StartToFirstFrame)->Iterations(5)->UseManualTime()->Unit(benchmark::kMillisecond);

void add_preview(engine::Scene& scene) {
  using namespace engine;
  constexpr int kLayer = 30;
  Camera* main = nullptr;
  for (const auto& root : scene.roots()) {
    if (auto* c = root->get_component<Camera>()) main = c;
  }
  if (main) main->culling_mask = ~(1u << kLayer);
  GameObject& model = scene.create_object("Model");
  model.set_layer(kLayer);
  model.transform().set_position({0, -200, 0});
  model.add_component<MeshFilter>().mesh = mesh_builder::bevelled_box({0.68f, 0.68f, 0.68f}, 0.2f);
  model.add_component<MeshRenderer>().set_shared_material(make_material({0.98f, 0.55f, 0.15f, 1}));
  GameObject& eye = scene.create_object("Preview");
  eye.transform().set_position({0, -198, -1.5f});
  eye.transform().set_euler_angles({50, 0, 0});
  auto& camera = eye.add_component<Camera>();
  camera.culling_mask = 1u << kLayer;
  camera.background_color = {0, 0, 0, 0};
  auto texture = std::make_shared<Texture>();
  texture->width = texture->height = 256;
  camera.target_texture = texture;
  // Shown on the interface, as the store shows its preview: a picture nothing shows is skipped.
  GameObject* canvas = scene.find("Canvas");
  if (!canvas) return;
  GameObject& shown = canvas->create_child("Preview");
  auto& rt = shown.add_component<RectTransform>();
  rt.anchor_min = rt.anchor_max = rt.pivot = {0.5f, 0};
  rt.anchored_position = {0, 60};
  rt.size_delta = {256, 256};
  shown.add_component<RawImage>().texture = texture;
}

void BM_BoardFrame(benchmark::State& state) {
  use_offscreen();
  engine::SdlOptions options;
  options.width = kWidth;
  options.height = kHeight;
  options.paced = false;
  options.hidden = true;
  options.vsync = false;
  options.msaa_samples = static_cast<int>(state.range(0));
  auto created = engine::SdlBackend::create(options);
  if (!created.backend) {
    state.SkipWithError(created.error.c_str());
    return;
  }
  engine::SdlBackend& backend = *created.backend;
  engine::Scene scene;
  build_board(scene);
  if (state.range(1) != 0) add_preview(scene);
  scene.load();
  for (int i = 0; i < 3; ++i) {  // uploads and glyphs happen here, not in the timed frames
    backend.poll(scene);
    scene.run_frame(1.0 / 60);
    backend.present(scene);
  }
  glFinish();
  for (auto _ : state) {
    backend.poll(scene);
    scene.run_frame(1.0 / 60);
    backend.present(scene);
    glFinish();
  }
  const auto& stats = backend.renderer().stats();
  state.counters["draws"] = stats.draw_calls;
  state.counters["triangles"] = static_cast<double>(stats.triangles);
  state.counters["samples"] = backend.renderer().samples();
}
BENCHMARK(BM_BoardFrame)
    ->Args({4, 0})
    ->Args({0, 0})
    ->Args({4, 1})
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);

}  // namespace
