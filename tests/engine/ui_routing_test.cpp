#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/game_object.h"
#include "engine/core/scene.h"
#include "engine/core/transform.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/event_system.h"
#include "engine/ui/image.h"
#include "engine/ui/pointer_input.h"
#include "engine/ui/rect_mask.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/scroll_rect.h"
#include "engine/ui/text.h"
#include "engine/ui/toggle.h"
#include "tests/engine/ui_frames.h"

namespace engine {
namespace {

// A canvas at its reference size (headless: 750 x 1334 units) and frames driven by hand.
class UiFixture : public ::testing::Test {
 public:
  UiFixture() {
    canvas_ = &scene_.create_object("Canvas");
    canvas_->add_component<Canvas>();
    (void)scene_.service<EventSystem>();
  }

  // An element centred at `centre` (canvas units), `size` big, with an image.
  GameObject& element(GameObject& parent, const std::string& name, Vec2 centre, Vec2 size,
                      bool image = true) {
    GameObject& o = parent.create_child(name);
    auto& rt = o.add_component<RectTransform>();
    // Placed from the parent's bottom left corner.
    rt.anchor_min = rt.anchor_max = {0, 0};
    rt.anchored_position = centre;
    rt.size_delta = size;
    if (image) o.add_component<Image>();
    return o;
  }
  Button& button(GameObject& parent, const std::string& name, Vec2 centre, Vec2 size, int* clicks) {
    GameObject& o = element(parent, name, centre, size);
    auto& b = o.add_component<Button>();
    b.on_click.add_listener([clicks] { ++*clicks; });
    return b;
  }

  // One frame whose input is what `feed` gives.
  void frame(const std::function<void(PointerInput&)>& feed = {}) { ui_frame(scene_, feed); }
  void tap(Vec2 at) { ui_tap(scene_, at); }
  // A press at `from`, moved to `to` over `steps` frames, released there.
  void drag(Vec2 from, Vec2 to, int steps = 6) {
    frame([&](PointerInput& in) { in.press(0, from); });
    for (int i = 1; i <= steps; ++i) {
      const Vec2 at = from + (to - from) * (static_cast<float>(i) / static_cast<float>(steps));
      frame([&](PointerInput& in) { in.move(0, at); });
    }
    frame([&](PointerInput& in) { in.release(0, to); });
  }
  EventSystem& events() { return scene_.service<EventSystem>(); }

  Scene scene_;
  GameObject* canvas_ = nullptr;
};

struct RoutingCase {
  const char* name;
  // Changes the two overlapping buttons (A below, B drawn later on top) before the tap.
  std::function<void(UiFixture&, GameObject& canvas, Button& a, Button& b)> setup;
  Vec2 press, release;
  int want_a, want_b;
  bool want_unclaimed;
};

class RoutingTest : public UiFixture, public ::testing::WithParamInterface<RoutingCase> {};

// A at (300, 600) 200 x 200, B at (400, 600) 200 x 200: they overlap between x 300 and 400.
TEST_P(RoutingTest, TheTopmostElementThatTakesTheRayGetsTheClick) {
  const RoutingCase& c = GetParam();
  int a_clicks = 0, b_clicks = 0;
  Button& a = button(*canvas_, "A", {300, 600}, {200, 200}, &a_clicks);
  Button& b = button(*canvas_, "B", {400, 600}, {200, 200}, &b_clicks);
  if (c.setup) c.setup(*this, *canvas_, a, b);
  bool unclaimed = false;
  frame([&](PointerInput& in) { in.press(0, c.press); });
  unclaimed |= !events().unclaimed_events().empty();
  frame([&](PointerInput& in) { in.release(0, c.release); });
  unclaimed |= !events().unclaimed_events().empty();
  EXPECT_EQ(a_clicks, c.want_a);
  EXPECT_EQ(b_clicks, c.want_b);
  EXPECT_EQ(unclaimed, c.want_unclaimed);
}

const RoutingCase kRoutingCases[] = {
    {"overlap_goes_to_the_later_drawn", {}, {350, 600}, {350, 600}, 0, 1, false},
    {"only_a_there", {}, {250, 600}, {250, 600}, 1, 0, false},
    {"nothing_there_is_the_games", {}, {50, 100}, {50, 100}, 0, 0, true},
    {"release_off_the_button_is_no_click", {}, {450, 600}, {450, 800}, 0, 0, false},
    {"release_within_the_slop_still_clicks", {}, {450, 600}, {460, 610}, 0, 1, false},
    {"disabled_b_swallows_the_press",
     [](UiFixture&, GameObject&, Button&, Button& b) { b.interactable = false; },
     {350, 600},
     {350, 600},
     0,
     0,
     false},
    {"group_not_interactable_swallows_the_press",
     [](UiFixture&, GameObject&, Button&, Button& b) {
       b.game_object().add_component<CanvasGroup>().interactable = false;
     },
     {350, 600},
     {350, 600},
     0,
     0,
     false},
    {"group_that_lets_rays_through_passes_to_a",
     [](UiFixture&, GameObject&, Button&, Button& b) {
       b.game_object().add_component<CanvasGroup>().blocks_raycasts = false;
     },
     {350, 600},
     {350, 600},
     1,
     0,
     false},
    {"inactive_b_is_not_there",
     [](UiFixture&, GameObject&, Button&, Button& b) { b.game_object().set_active(false); },
     {350, 600},
     {350, 600},
     1,
     0,
     false},
    {"image_that_is_no_raycast_target_passes_to_a",
     [](UiFixture&, GameObject&, Button&, Button& b) {
       b.game_object().get_component<Image>()->raycast_target = false;
     },
     {350, 600},
     {350, 600},
     1,
     0,
     false},
    {"a_label_on_top_lets_the_press_through",
     [](UiFixture& f, GameObject& canvas, Button&, Button&) {
       GameObject& label = f.element(canvas, "Label", {350, 600}, {400, 100}, false);
       label.add_component<Text>().text = "caption";
     },
     {350, 600},
     {350, 600},
     0,
     1,
     false},
    {"an_open_full_screen_layer_blocks_everything_below",
     [](UiFixture& f, GameObject& canvas, Button&, Button&) {
       GameObject& layer = f.element(canvas, "Layer", {375, 667}, {750, 1334});
       layer.get_component<Image>()->color = {0, 0, 0, 0.5f};
     },
     {350, 600},
     {350, 600},
     0,
     0,
     false},
    {"a_layer_higher_in_sorting_order_blocks_too",
     [](UiFixture& f, GameObject&, Button&, Button&) {
       GameObject& top = f.scene_.create_object("Top");
       top.add_component<Canvas>().sorting_order = 5;
       f.element(top, "Backdrop", {375, 667}, {750, 1334});
     },
     {250, 600},
     {250, 600},
     0,
     0,
     false},
    {"a_lower_sorting_order_draws_below",
     [](UiFixture& f, GameObject&, Button&, Button&) {
       GameObject& under = f.scene_.create_object("Under");
       under.add_component<Canvas>().sorting_order = -5;
       f.element(under, "Backdrop", {375, 667}, {750, 1334});
     },
     {250, 600},
     {250, 600},
     1,
     0,
     false},
    {"b_turned_a_quarter_covers_a_tall_strip_only",
     [](UiFixture&, GameObject&, Button&, Button& b) {
       auto& rt = *b.game_object().get_component<RectTransform>();
       rt.size_delta = {400, 40};  // turned: 40 wide, 400 tall, centred at x 400
       b.game_object().transform().set_local_euler_angles({0, 0, 90});
     },
     {400, 780},
     {400, 780},
     0,
     1,
     false},
    {"b_turned_a_quarter_leaves_its_unturned_area_to_a",
     [](UiFixture&, GameObject&, Button&, Button& b) {
       auto& rt = *b.game_object().get_component<RectTransform>();
       rt.size_delta = {400, 40};
       b.game_object().transform().set_local_euler_angles({0, 0, 90});
     },
     {350, 600},
     {350, 600},
     1,
     0,
     false},
    {"b_scaled_down_leaves_its_edge_to_a",
     [](UiFixture&, GameObject&, Button&, Button& b) {
       b.game_object().transform().set_local_scale({0.5f, 0.5f, 1});
     },
     {320, 600},
     {320, 600},
     1,
     0,
     false},
};

INSTANTIATE_TEST_SUITE_P(Cases, RoutingTest, ::testing::ValuesIn(kRoutingCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(UiFixture, APressThatDragsIsNoClickAndTheButtonLetsGo) {
  int clicks = 0;
  Button& b = button(*canvas_, "B", {375, 600}, {300, 300}, &clicks);
  Image& face = *b.game_object().get_component<Image>();
  frame([](PointerInput& in) { in.press(0, {375, 600}); });
  EXPECT_TRUE(b.is_pressed());
  EXPECT_FLOAT_EQ(face.state_press, 1);
  EXPECT_NE(face.state_tint, b.normal_color);
  // Out past the threshold and back: not a click any more, and the joystick never hears it.
  frame([](PointerInput& in) { in.move(0, {375, 700}); });
  frame([](PointerInput& in) { in.move(0, {375, 600}); });
  EXPECT_TRUE(events().unclaimed_events().empty());
  frame([](PointerInput& in) { in.release(0, {375, 600}); });
  EXPECT_EQ(clicks, 0);
  EXPECT_FALSE(b.is_pressed());
  EXPECT_FLOAT_EQ(face.state_press, 0);
  // The designer's colour is never touched by the look.
  EXPECT_EQ(face.color, (Vec4{1, 1, 1, 1}));
}

TEST_F(UiFixture, ListenersCanBeReplacedAndChangedWhileTheyRun) {
  int old_clicks = 0, new_clicks = 0;
  Button& b = button(*canvas_, "B", {375, 600}, {300, 300}, &old_clicks);
  b.on_click.remove_all_listeners();
  b.on_click.add_listener([&] {
    ++new_clicks;
    b.on_click.remove_all_listeners();  // a one-shot button
  });
  tap({375, 600});
  tap({375, 600});
  EXPECT_EQ(old_clicks, 0);
  EXPECT_EQ(new_clicks, 1);
}

TEST_F(UiFixture, AButtonThatDestroysItsPanelOnClickIsSafe) {
  int clicks = 0;
  GameObject& panel = element(*canvas_, "Panel", {375, 667}, {750, 1334});
  Button& b = button(panel, "Close", {375, 600}, {200, 100}, &clicks);
  b.on_click.add_listener([&] { destroy(panel); });
  tap({375, 600});
  EXPECT_EQ(clicks, 1);
  frame([](PointerInput& in) { in.press(0, {375, 600}); });
  EXPECT_FALSE(events().unclaimed_events().empty());  // the panel is gone: the game's again
}

TEST_F(UiFixture, UnclaimedPressesReachTheGameWholeAndClaimedOnesNever) {
  int clicks = 0;
  button(*canvas_, "B", {375, 1000}, {200, 200}, &clicks);
  std::vector<PointerPhase> seen;
  auto record = [&] {
    for (const PointerEvent& e : events().unclaimed_events()) seen.push_back(e.phase);
  };
  frame([](PointerInput& in) { in.press(0, {375, 300}); });
  record();
  frame([](PointerInput& in) { in.move(0, {375, 400}); });
  record();
  frame([](PointerInput& in) {
    in.release(0, {375, 400});
    in.press(1, {375, 1000});  // a second finger on the button, at the same time
  });
  record();
  frame([](PointerInput& in) { in.release(1, {375, 1000}); });
  record();
  EXPECT_EQ(seen,
            (std::vector<PointerPhase>{PointerPhase::down, PointerPhase::drag, PointerPhase::up}));
  EXPECT_EQ(clicks, 1);
  // A drag that starts on empty ground and ends over the button is still the game's.
  seen.clear();
  frame([](PointerInput& in) { in.press(0, {375, 700}); });
  record();
  frame([](PointerInput& in) { in.release(0, {375, 1000}); });
  record();
  EXPECT_EQ(seen,
            (std::vector<PointerPhase>{PointerPhase::down, PointerPhase::drag, PointerPhase::up}));
  EXPECT_EQ(clicks, 1);
}

TEST_F(UiFixture, EscapePressesOnlyTheTopmostReachableBackButton) {
  int lower = 0, upper = 0;
  GameObject& first = element(*canvas_, "First", {375, 667}, {750, 1334});
  button(first, "Close", {600, 1200}, {100, 100}, &lower).back_button = true;
  // The second panel's dimmed backdrop covers the first panel whole.
  GameObject& second = element(*canvas_, "Second", {375, 667}, {750, 1334});
  Button& upper_close = button(second, "Close", {500, 700}, {100, 100}, &upper);
  upper_close.back_button = true;
  auto escape = [&] {
    frame([](PointerInput& in) { in.key(Key::escape, true); });
    frame([](PointerInput& in) { in.key(Key::escape, false); });
  };
  escape();
  EXPECT_EQ(upper, 1);
  EXPECT_EQ(lower, 0);
  // Android's back key does the same.
  frame([](PointerInput& in) { in.key(Key::back, true); });
  EXPECT_EQ(upper, 2);
  frame([](PointerInput& in) { in.key(Key::back, false); });
  // The top panel's button disabled: the key does nothing (the panel below is still covered).
  upper_close.interactable = false;
  escape();
  EXPECT_EQ(upper, 2);
  EXPECT_EQ(lower, 0);
  // The top panel closed: the one below is on top now.
  second.set_active(false);
  escape();
  EXPECT_EQ(lower, 1);
  // A layer without a close button over everything: nothing below is closed by the key.
  element(*canvas_, "Cover", {375, 667}, {750, 1334});
  escape();
  EXPECT_EQ(lower, 1);
  EXPECT_FALSE(events().back_handled());
}

class ScrollFixture : public UiFixture {
 protected:
  // A viewport 400 x 400 at (375, 600) holding content 400 x 1200 anchored at its top, with a
  // button in it.
  ScrollFixture() {
    GameObject& view = element(*canvas_, "Scroll", {375, 600}, {400, 400});
    view.add_component<RectMask>();
    scroll_ = &view.add_component<ScrollRect>();
    GameObject& content = view.create_child("Content");
    auto& rt = content.add_component<RectTransform>();
    rt.anchor_min = {0, 1};
    rt.anchor_max = {1, 1};
    rt.pivot = {0.5f, 1};
    rt.size_delta = {0, 1200};
    content_ = &rt;
    scroll_->content = content_;
    item_ = &button(content, "Item", {200, 200}, {300, 300}, &clicks_);
    auto& item_rt = *item_->game_object().get_component<RectTransform>();
    item_rt.anchor_min = item_rt.anchor_max = {0, 1};
    item_rt.anchored_position = {200, -200};  // 200 below the content's top
  }
  [[nodiscard]] float offset() const { return content_->anchored_position.y; }

  ScrollRect* scroll_ = nullptr;
  RectTransform* content_ = nullptr;
  Button* item_ = nullptr;
  int clicks_ = 0;
};

TEST_F(ScrollFixture, ADragThatStartsOnAButtonScrollsTheList) {
  drag({375, 600}, {375, 700});
  EXPECT_EQ(clicks_, 0);
  EXPECT_FALSE(item_->is_pressed());
  // The content followed the finger up from where the drag began (no jump by the threshold).
  EXPECT_NEAR(offset(), 100 - events().drag_threshold, 10);
  EXPECT_TRUE(events().unclaimed_events().empty());
  // A plain tap on the button still clicks it.
  scroll_->stop_movement();
  const float before = offset();
  const Vec2 on_item{375, 600 + 0};
  frame([&](PointerInput& in) { in.press(0, on_item); });
  frame([&](PointerInput& in) { in.release(0, on_item); });
  EXPECT_EQ(clicks_, 1) << "content at " << before;
}

TEST_F(ScrollFixture, TheHiddenPartOfTheContentCannotBePressed) {
  content_->anchored_position.y = 0;
  // The item sits 200 below the content's top, at y 600 on screen; move it above the viewport.
  content_->anchored_position.y = 500;
  frame([](PointerInput& in) { in.press(0, {375, 1100}); });
  EXPECT_FALSE(item_->is_pressed());
  EXPECT_FALSE(events().unclaimed_events().empty());
  frame([](PointerInput& in) { in.release(0, {375, 1100}); });
}

TEST_F(ScrollFixture, AFlingGlidesSlowsAndStopsAtTheClampedEnd) {
  // Fast drag upwards: 240 units in 4 frames.
  frame([](PointerInput& in) { in.press(0, {375, 450}); });
  for (int i = 1; i <= 4; ++i) {
    frame([&](PointerInput& in) { in.move(0, {375, 450 + 60.0f * static_cast<float>(i)}); });
  }
  frame([](PointerInput& in) { in.release(0, {375, 690}); });
  const float released_at = offset();
  const float speed = scroll_->velocity().y;
  EXPECT_GT(speed, 1000);
  frame();
  frame();
  EXPECT_GT(offset(), released_at);         // glides on
  EXPECT_LT(scroll_->velocity().y, speed);  // and slows
  for (int i = 0; i < 600; ++i) frame();
  // Content 1200 tall in a 400 view: it stops with its bottom on the view's bottom.
  EXPECT_NEAR(offset(), 800, 1e-3f);
  EXPECT_EQ(scroll_->velocity(), (Vec2{0, 0}));
  EXPECT_NEAR(scroll_->normalized_position().y, 0, 1e-4f);
  // A drag far past the top end stops at it while the finger is still down.
  frame([](PointerInput& in) { in.press(0, {375, 790}); });
  for (int i = 1; i <= 10; ++i) {
    frame([&](PointerInput& in) { in.move(0, {375, 790 - 100.0f * static_cast<float>(i)}); });
    EXPECT_GE(offset(), -1e-3f);
  }
  EXPECT_NEAR(offset(), 0, 1e-3f);
  frame([](PointerInput& in) { in.release(0, {375, -210}); });
  for (int i = 0; i < 60; ++i) frame();
  EXPECT_NEAR(offset(), 0, 1e-3f);
  EXPECT_NEAR(scroll_->normalized_position().y, 1, 1e-4f);
}

TEST_F(ScrollFixture, GlidingRunsOnRealTimeWhenTheGameIsPaused) {
  scene_.set_time_scale(0);
  frame([](PointerInput& in) { in.press(0, {375, 450}); });
  for (int i = 1; i <= 4; ++i) {
    frame([&](PointerInput& in) { in.move(0, {375, 450 + 40.0f * static_cast<float>(i)}); });
  }
  frame([](PointerInput& in) { in.release(0, {375, 610}); });
  const float released_at = offset();
  for (int i = 0; i < 30; ++i) frame();
  EXPECT_GT(offset(), released_at + 10);
}

TEST_F(ScrollFixture, AnElasticEndOvershootsWhileDraggedAndSpringsBack) {
  scroll_->movement_type = ScrollRect::MovementType::elastic;
  frame([](PointerInput& in) { in.press(0, {375, 700}); });
  for (int i = 1; i <= 5; ++i) {
    frame([&](PointerInput& in) { in.move(0, {375, 700 - 60.0f * static_cast<float>(i)}); });
  }
  const float stretched = offset();
  EXPECT_LT(stretched, -1);         // pulled down past the top
  EXPECT_GT(stretched, -300 + 24);  // but less than the finger moved
  frame([](PointerInput& in) { in.release(0, {375, 400}); });
  for (int i = 0; i < 120; ++i) frame();
  EXPECT_NEAR(offset(), 0, 0.5f);
}

TEST_F(UiFixture, ATogglesClickFlipsItAndShowsItsMark) {
  GameObject& box = element(*canvas_, "Toggle", {375, 600}, {100, 100});
  GameObject& mark = element(box, "Mark", {50, 50}, {60, 60});
  auto& toggle = box.add_component<Toggle>();
  toggle.graphic = mark;
  std::vector<bool> heard;
  toggle.on_value_changed.add_listener([&](bool on) { heard.push_back(on); });
  frame();
  EXPECT_TRUE(mark.active_self());
  tap({375, 600});  // the mark is an image on top: the press reaches the toggle above it
  EXPECT_FALSE(toggle.is_on());
  EXPECT_FALSE(mark.active_self());
  toggle.set_is_on_without_notify(true);
  EXPECT_TRUE(mark.active_self());
  toggle.interactable = false;
  tap({375, 600});
  EXPECT_TRUE(toggle.is_on());
  EXPECT_EQ(heard, (std::vector<bool>{false}));
}

TEST_F(UiFixture, ACopiedTemplateKeepsItsReferencesInsideTheCopy) {
  GameObject& tpl = scene_.create_template("Row");
  tpl.add_component<RectTransform>();
  GameObject& mark = tpl.create_child("Mark");
  mark.add_component<Image>();
  auto& toggle = tpl.add_component<Toggle>();
  toggle.graphic = mark;
  toggle.target_graphic = mark.get_component<Image>();
  GameObject& copy = scene_.instantiate(tpl, canvas_);
  const auto* copied = copy.get_component<Toggle>();
  ASSERT_NE(copied, nullptr);
  EXPECT_EQ(copied->graphic.get(), copy.find("Mark"));
  EXPECT_EQ(copied->target_graphic.get(), copy.find("Mark")->get_component<Image>());
}

}  // namespace
}  // namespace engine
