// One interface frame with the settings panel open and a 120-coin flight on screen, against the
// same frame without them (argument 0):
//   BM_WidgetsFrameHeadless  the model's cost: updates, the flight's routine, the animators,
//                            no drawing;
//   BM_WidgetsFrameGl        the same under the software rasteriser (SDL's offscreen driver,
//                            Mesa llvmpipe) at 750 x 1334, the rasteriser's work included.
// The coins are kept in the air (a slow flight) so every timed frame moves all 120 of them.
#include <GLES3/gl3.h>

#include <cstdlib>

#include <benchmark/benchmark.h>

#include "engine/anim/animator.h"
#include "engine/backends/sdl/sdl_backend.h"
#include "engine/core/game_object.h"
#include "engine/core/scene.h"
#include "engine/ui/canvas.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "ui/coin_animation.h"
#include "ui/panel_animation_clips.h"
#include "ui/set_layer_helper.h"

namespace {

using engine::GameObject;
using engine::Vec2;

// Every sprite made here carries the same shadow of 6; radius may be left out, as the coin's
// ellipse does.
engine::Sprite shape(const char* name, engine::SpriteShape kind, Vec2 size, engine::Vec4 top,
                     engine::Vec4 bottom, float radius = 0) {
  engine::SpriteData d;
  d.name = name;
  d.size = size;
  d.shape = kind;
  d.corner_radius = radius;
  d.gradient_top = top;
  d.gradient_bottom = bottom;
  d.shadow = 6;
  return engine::make_sprite(std::move(d));
}

// Both anchors sit at the parent's (0, 0) corner, so `at` is measured from there and `size` is the
// element's whole size. The card at (375, 667) is thus placed at half of a 750 x 1334 canvas.
GameObject& element(GameObject& parent, const char* name, Vec2 at, Vec2 size) {
  GameObject& e = parent.create_child(name);
  auto& r = e.add_component<engine::RectTransform>();
  r.anchor_min = r.anchor_max = {0, 0};
  r.anchored_position = at;
  r.size_delta = size;
  return e;
}

// A heads-up bar with a coin counter, and with `widgets` the settings panel and the flight.
void build(engine::Scene& scene, bool widgets) {
  GameObject& canvas = scene.create_object("Canvas");
  canvas.add_component<engine::Canvas>();
  // A radius of 35 is half the height of 70, which makes both ends full half circles.
  const engine::Sprite pill = shape("pill", engine::SpriteShape::rounded_rect, {220, 70},
                                    {1, 1, 1, 1}, {0.9f, 0.92f, 1, 1}, 35);
  const engine::Sprite coin_sprite = shape("coin", engine::SpriteShape::ellipse, {56, 56},
                                           {1, 0.88f, 0.3f, 1}, {0.95f, 0.62f, 0.1f, 1});
  GameObject& counter = element(canvas, "Cash", {150, 1270}, {220, 70});
  counter.add_component<engine::Image>().sprite = pill;
  counter.add_component<engine::Text>().text = "1250";
  // This path returns with the scene not yet loaded, while the path with widgets loads it below;
  // callers therefore test loaded() before they call load().
  if (!widgets) return;

  GameObject& layer = canvas.create_child("SetLayer");
  layer.add_component<engine::RectTransform>().stretch();
  // A canvas_group_alpha track writes into this component and skips an object without one, so a
  // fade of the panel needs it here.
  layer.add_component<engine::CanvasGroup>();
  layer.add_component<engine::Image>().color = {0.1f, 0.1f, 0.2f, 0.55f};
  GameObject& card = element(layer, "Panel", {375, 667}, {560, 640});
  card.add_component<engine::Image>().sprite =
      shape("card", engine::SpriteShape::rounded_rect, {560, 640}, {1, 1, 1, 1},
            {0.95f, 0.96f, 1, 1}, 40);
  auto& animator = layer.add_component<engine::Animator>();
  animator.set_clips(pondrix::build_panel_animation_clips());
  auto& settings = layer.add_component<pondrix::SetLayerHelper>();
  const char* names[] = {"Music", "Sound", "Vibrate"};
  // Pointers to the helper's own handles, in the order of `names`, let the loop below fill each
  // handle with the icon of its row.
  engine::Handle<engine::Image>* icons[] = {&settings.music_state, &settings.sound_state,
                                            &settings.vibrate_state};
  for (int i = 0; i < 3; ++i) {
    // Rows go down the card in steps of 130: y is 480, 350 and 220 for i = 0, 1 and 2; x = 280 is
    // half the card's width of 560.
    GameObject& row = element(card, names[i], {280, 480 - 130.0f * i}, {420, 100});
    row.add_component<engine::Image>().sprite = pill;
    row.add_component<engine::Text>().text = names[i];
    auto& icon = element(row, "Icon", {360, 50}, {80, 80}).add_component<engine::Image>();
    icon.sprite = coin_sprite;
    *icons[i] = icon;
  }

  GameObject& coins = canvas.create_child("CoinAnimation");
  coins.add_component<engine::RectTransform>().stretch();
  auto& flight = coins.add_component<pondrix::CoinAnimation>();
  flight.move_speed = 1e5f;  // in the air for the whole run
  GameObject& coin = scene.create_template("Coin");
  auto& r = coin.add_component<engine::RectTransform>();
  r.size_delta = {56, 56};
  coin.add_component<engine::Image>().sprite = coin_sprite;
  scene.load();
  scene.run_frame(1.0 / 60);
  flight.get_play(&coin, 20, &counter, &card, nullptr, 0, false);
}

// Runs 90 frames of 1/60 s, 1.5 s of scene time. With a backend each frame is also polled and
// presented, in the order the timed loop uses; null runs the model alone.
void settle(engine::Scene& scene, engine::SdlBackend* backend) {
  // The panel's entry and every wave of the flight are over before the timed frames.
  for (int i = 0; i < 90; ++i) {
    if (backend) backend->poll(scene);
    scene.run_frame(1.0 / 60);
    if (backend) backend->present(scene);
  }
}

// Read after the timed loop, so the counter shows whether coins were still flying at the end.
// Without widgets the object is not found and the count is 0.
void report(benchmark::State& state, engine::Scene& scene) {
  const auto* layer = scene.find("Canvas/CoinAnimation");
  const auto* flight = layer ? layer->get_component<pondrix::CoinAnimation>() : nullptr;
  state.counters["coins"] = flight ? static_cast<double>(flight->coins_in_flight()) : 0;
}

void BM_WidgetsFrameHeadless(benchmark::State& state) {
  engine::Scene scene;
  build(scene, state.range(0) != 0);
  if (!scene.loaded()) scene.load();
  settle(scene, nullptr);
  for (auto _ : state) scene.run_frame(1.0 / 60);
  report(state, scene);
}
BENCHMARK(BM_WidgetsFrameHeadless)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

void BM_WidgetsFrameGl(benchmark::State& state) {
  // The last argument 0 keeps a value already set in the environment. Both variables must be in
  // place before the backend is created.
  setenv("SDL_VIDEODRIVER", "offscreen", 0);
  setenv("MESA_GLES_VERSION_OVERRIDE", "3.0", 0);
  engine::SdlOptions options;
  options.width = 750;
  options.height = 1334;
  // Pacing or vsync would add waiting time to the measured frame.
  options.paced = false;
  options.hidden = true;
  options.vsync = false;
  auto created = engine::SdlBackend::create(options);
  if (!created.backend) {
    state.SkipWithError(created.error.c_str());
    return;
  }
  // `created` owns the backend and is declared before the scene, so the scene is destroyed first,
  // while the backend still exists.
  engine::SdlBackend& backend = *created.backend;
  engine::Scene scene;
  build(scene, state.range(0) != 0);
  if (!scene.loaded()) scene.load();
  settle(scene, &backend);
  // Waits for the drawing left over from settling, which would otherwise be charged to the first
  // timed frame.
  glFinish();
  for (auto _ : state) {
    backend.poll(scene);
    scene.run_frame(1.0 / 60);
    backend.present(scene);
    // GL may queue commands and return early; waiting here keeps each frame's rasterising inside
    // its own iteration.
    glFinish();
  }
  report(state, scene);
  state.counters["draws"] = backend.renderer().stats().draw_calls;
}
// Wall time is measured because llvmpipe rasterises on worker threads, whose work the main
// thread's CPU time would miss.
BENCHMARK(BM_WidgetsFrameGl)->Arg(0)->Arg(1)->UseRealTime()->Unit(benchmark::kMillisecond);

}  // namespace
