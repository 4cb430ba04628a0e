#include <gtest/gtest.h>

#include "engine/core/game_object.h"
#include "engine/core/scene.h"
#include "engine/core/transform.h"
#include "engine/ui/canvas.h"
#include "engine/ui/pointer_input.h"
#include "engine/ui/rect_transform.h"

namespace engine {
namespace {

void expect_rect(const Rect& r, Vec2 min, Vec2 size) {
  EXPECT_NEAR(r.min.x, min.x, 1e-3f);
  EXPECT_NEAR(r.min.y, min.y, 1e-3f);
  EXPECT_NEAR(r.size.x, size.x, 1e-3f);
  EXPECT_NEAR(r.size.y, size.y, 1e-3f);
}

TEST(RenderCanvasTest, ScaleFollowsTheWindowWithoutLetterbox) {
  const struct {
    Vec2 screen;
    float match;
    float scale;
  } cases[] = {
      {{750, 1334}, 0.5f, 1}, {{375, 667}, 0.5f, 0.5f}, {{1500, 2668}, 0, 2},
      {{1500, 1334}, 0, 2},   {{1500, 1334}, 1, 1},     {{1500, 1334}, 0.5f, 1.41421f},
      {{0, 0}, 0.5f, 1},  // a minimised window: no division by zero
  };
  for (const auto& c : cases) {
    Canvas canvas;
    canvas.match = c.match;
    EXPECT_NEAR(canvas.scale_factor(c.screen), c.scale, 1e-4f)
        << c.screen.x << "x" << c.screen.y << " match " << c.match;
  }
  Canvas canvas;
  // Window pixels (y down) to canvas units (y up).
  const Vec2 p = canvas.screen_to_canvas({0, 0}, {375, 667});
  EXPECT_NEAR(p.y, 1334, 1e-3f);
  EXPECT_NEAR(canvas.screen_to_canvas({375, 667}, {375, 667}).x, 750, 1e-3f);
}

TEST(RenderLayoutTest, AnchorsPivotAndSizePlaceTheRectangle) {
  Scene scene;
  GameObject& o = scene.create_object("E");
  auto& rt = o.add_component<RectTransform>();
  const Rect parent{{0, 0}, {750, 1334}};
  const struct {
    Vec2 anchor_min, anchor_max, pivot, position, size;
    Vec2 want_min, want_size;
  } cases[] = {
      // Centred, fixed size.
      {{0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {100, 50}, {325, 642}, {100, 50}},
      // Pinned to the top left by its top-left corner, moved in and down.
      {{0, 1}, {0, 1}, {0, 1}, {20, -30}, {100, 50}, {20, 1254}, {100, 50}},
      // Stretched across the width, 80 tall at the bottom, 10 in from each side.
      {{0, 0}, {1, 0}, {0.5f, 0}, {0, 0}, {-20, 80}, {10, 0}, {730, 80}},
      // Fills the parent.
      {{0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0}, {0, 0}, {750, 1334}},
  };
  for (const auto& c : cases) {
    rt.anchor_min = c.anchor_min;
    rt.anchor_max = c.anchor_max;
    rt.pivot = c.pivot;
    rt.anchored_position = c.position;
    rt.size_delta = c.size;
    expect_rect(rt.rect_in(parent), c.want_min, c.want_size);
  }
  // The Transform's local position moves the element on top (position tweens).
  o.transform().set_local_position({5, -5, 0});
  expect_rect(rt.rect_in(parent), {5, -5}, {750, 1334});
}

TEST(RenderLayoutTest, ScaleAndTurnReachTheChildren) {
  Scene scene;
  GameObject& canvas = scene.create_object("Canvas");
  canvas.add_component<Canvas>();
  GameObject& panel = canvas.create_child("Panel");
  auto& prt = panel.add_component<RectTransform>();
  prt.size_delta = {200, 200};  // centred at (375, 667)
  GameObject& button = panel.create_child("Button");
  auto& brt = button.add_component<RectTransform>();
  brt.anchor_min = brt.anchor_max = {1, 1};  // the panel's top-right corner
  brt.size_delta = {20, 20};
  const Vec2 size{750, 1334};

  Rect r = layout_frame(button, size).canvas_bounds();
  expect_rect(r, {465, 757}, {20, 20});

  // Half scale about the panel's centre shrinks the child and pulls it in with it.
  panel.transform().set_local_scale({0.5f, 0.5f, 1});
  r = layout_frame(button, size).canvas_bounds();
  expect_rect(r, {420, 712}, {10, 10});

  // A quarter turn about z carries the top-right corner to the top-left.
  panel.transform().set_local_scale({1, 1, 1});
  panel.transform().set_local_euler_angles({0, 0, 90});
  const LayoutFrame f = layout_frame(button, size);
  const Vec2 centre = f.canvas_point(f.rect.center());
  EXPECT_NEAR(centre.x, 275, 1e-2f);
  EXPECT_NEAR(centre.y, 767, 1e-2f);
  EXPECT_TRUE(f.contains(centre));
  EXPECT_FALSE(f.contains({475, 767})) << "the unturned spot is empty now";

  // An object without a RectTransform fills its parent.
  GameObject& plain = panel.create_child("Plain");
  EXPECT_EQ(layout_frame(plain, size).rect.size, (Vec2{200, 200}));
}

class RenderPointerTest : public ::testing::Test {
 protected:
  std::vector<PointerPhase> phases() const {
    std::vector<PointerPhase> out;
    for (const PointerEvent& e : input.events()) out.push_back(e.phase);
    return out;
  }
  Scene scene;
  PointerInput& input = scene.service<PointerInput>();
};

TEST_F(RenderPointerTest, ShortPressIsAClickAndALongMoveIsADrag) {
  using P = PointerPhase;
  input.press(0, {100, 100});
  input.move(0, {110, 105});
  input.release(0, {110, 105});
  EXPECT_EQ(phases(), (std::vector<P>{P::down, P::drag, P::up, P::click}));

  input.begin_frame();
  input.press(0, {100, 100});
  input.move(0, {300, 100});
  input.move(0, {100, 100});  // back where it began: still a drag, not a click
  input.release(0, {100, 100});
  EXPECT_EQ(phases(), (std::vector<P>{P::down, P::drag, P::drag, P::up}));
  EXPECT_EQ(input.events()[2].delta, (Vec2{-200, 0}));
  EXPECT_EQ(input.events()[2].press_position, (Vec2{100, 100}));

  input.begin_frame();
  input.move(0, {50, 50});  // hovering is not a drag
  input.release(0, {50, 50});
  EXPECT_TRUE(input.events().empty());
  EXPECT_EQ(input.pointer_position(0), (Vec2{50, 50}));
}

TEST_F(RenderPointerTest, FingersAreSeparateAndCancellingEndsEveryPress) {
  input.press(1, {10, 10});
  input.press(2, {500, 500});
  input.key(Key::left, true);
  input.key(Key::left, true);  // repeats are not new presses
  EXPECT_EQ(input.keys().size(), 1u);
  EXPECT_TRUE(input.key_pressed_this_frame(Key::left));
  input.begin_frame();
  EXPECT_TRUE(input.key_held(Key::left));
  EXPECT_FALSE(input.key_pressed_this_frame(Key::left));

  input.cancel_all();
  ASSERT_EQ(input.events().size(), 2u);
  for (const PointerEvent& e : input.events()) {
    EXPECT_EQ(e.phase, PointerPhase::up);
    EXPECT_TRUE(e.cancelled) << "a cancelled press is never a click";
  }
  EXPECT_FALSE(input.pointer_held(1));
  EXPECT_FALSE(input.key_held(Key::left));
  ASSERT_EQ(input.keys().size(), 1u);
  EXPECT_FALSE(input.keys()[0].pressed);

  // A press whose release was lost closes the old one first.
  input.begin_frame();
  input.press(0, {1, 1});
  input.press(0, {2, 2});
  EXPECT_EQ(input.events().size(), 4u);  // down, up, click, down
}

}  // namespace
}  // namespace engine
