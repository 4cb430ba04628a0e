/*
 * Opens the result screen in the game's own scene and checks its multiplier sweep, its plain
 * reward and the way back to the main screen, along with the win fireworks and the stamina window.
 * The tests open layers by name, press their buttons and read the outcome from the player data and
 * from which layers are active. Presses and events act at once, while animations and the change of
 * screen need game time to pass before they can be checked.
 */
#include "app/result_scene.h"

#include <memory>
#include <vector>

#include <gtest/gtest.h>

#include "app/game_scene.h"
#include "app/options.h"
#include "engine/anim/animator.h"
#include "engine/core/game_object.h"
#include "engine/physics/collider_2d.h"
#include "engine/platform/http_client.h"
#include "engine/platform/native_bridge.h"
#include "engine/platform/settings_store.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "framework/event_controller.h"
#include "framework/zorvane.h"
#include "play/interface_paths.h"
#include "rewards/ad_controller.h"
#include "rewards/tolvani_ads_manager.h"
#include "tests/app/game_scene_fixture.h"
#include "ui/layer_group.h"
#include "ui/success_helper.h"
#include "ui/success_random_helper.h"

namespace pondrix::app {
namespace {

// The result screen of the game's own scene.
class ResultSceneTest : public GameSceneFixture {
 protected:
  void SetUp() override {
    // Must come first, because it builds the scene in which the layers are looked up.
    GameSceneFixture::SetUp();
    layers = LayerGroup::Instance();
    ASSERT_TRUE(layers);
    result = layers->layer("Success");
    ASSERT_TRUE(result);
    helper = result->get_component<SuccessHelper>();
    ASSERT_TRUE(helper);
  }
  // Looks inside the result screen only and does not check the path, so it must name an existing
  // object that carries a button.
  engine::Button& button(const char* path) const {
    return *result->find(path)->get_component<engine::Button>();
  }

  LayerGroup* layers = nullptr;
  engine::GameObject* result = nullptr;
  SuccessHelper* helper = nullptr;
};

TEST_F(ResultSceneTest, TheShippedSweepMeetsEveryZoneInRowOrderAndDrawsWhereItTouches) {
  engine::GameObject* row = result->find(ui_paths::kSuccessSweep);
  ASSERT_TRUE(row);
  // Each zone's contact lies under its drawn rectangle: the horizontal distances from the row's
  // centre agree, on the canvas and in the contact rectangles.
  const engine::Vec2 canvas = engine::Canvas::kReferenceResolution;
  const float row_drawn = engine::layout_frame(*row, canvas).canvas_bounds().center().x;
  std::vector<int> row_order;
  for (std::size_t g = 0; g < row->child_count(); ++g) {
    const engine::GameObject& group = *row->child(g);
    for (std::size_t z = 0; z < group.child_count(); ++z) {
      const engine::GameObject& zone = *group.child(z);
      const auto* contact = zone.get_component<engine::Collider2D>();
      ASSERT_TRUE(contact) << zone.name();
      // The multiplier is read from the zone's name, so renaming a zone in the scene can change
      // its value or leave it without one.
      const auto zoom = SuccessRandomHelper::zone_multiplier(zone.name());
      ASSERT_TRUE(zoom) << zone.name();
      // Collected group by group and zone by zone, so the order of the children must match the
      // order in which the sweep meets them.
      row_order.push_back(*zoom);
      const float drawn = engine::layout_frame(zone, canvas).canvas_bounds().center().x;
      // Distances from the row's centre are compared, not positions, because the canvas and the
      // contact rectangles need not share an origin.
      EXPECT_NEAR(drawn - row_drawn, contact->world_rect().center.x - row->transform().position().x,
                  0.5f)
          << zone.name();
    }
  }
  ASSERT_FALSE(row_order.empty());

  // One sweep, right and back, from the opening on: the multiplier follows the zones in order,
  // then in reverse.
  const auto* sweep = row->get_component<engine::Animator>();
  ASSERT_TRUE(sweep);
  layers->open_layer("Success");
  std::vector<int> seen{helper->m_zoom};
  const auto watch = [&] {
    frames(1);
    // Only changes are recorded. Neighbouring zones must therefore differ in multiplier, or they
    // would merge into one entry and the list would come out too short.
    if (seen.back() != helper->m_zoom) seen.push_back(helper->m_zoom);
  };
  // Watching begins during the wait, so a multiplier that changes in the frame that starts the
  // sweep is not missed. The limit of 120 frames keeps the test from hanging.
  for (int i = 0; i < 120 && !sweep->enabled(); ++i) watch();
  ASSERT_TRUE(sweep->clips() && sweep->clips()->count(sweep->state()));
  // The clip's own length is used, so the test follows the sweep when its speed is changed.
  const double period = sweep->clips()->at(sweep->state()).duration;
  for (double t = 0; t < period; t += kFrame) watch();
  EXPECT_TRUE(button(ui_paths::kSuccessDouble).interactable);
  std::vector<int> expected = row_order;
  // The way back leaves out the last zone, because the sweep turns there without leaving it. Zones
  // 2, 3, 4 would give 2, 3, 4, 3, 2.
  expected.insert(expected.end(), row_order.rbegin() + 1, row_order.rend());
  // The screen starts on the multiplier it was left with (2 on a new save), which the first
  // zone may repeat.
  if (!seen.empty() && seen.front() == 2 && expected.front() != 2) seen.erase(seen.begin());
  EXPECT_EQ(seen, expected);
}

TEST_F(ResultSceneTest, DefaultPaysFiftyAndTheNextBoardComesUnderTheCurtain) {
  const int level = Zorvane::Instance()->player_data.level;
  layers->open_layer("Success");
  run_game_seconds(0.6);
  // The level rises from opening the screen, before any button is pressed.
  EXPECT_EQ(Zorvane::Instance()->player_data.level, level + 1);
  ASSERT_TRUE(button(ui_paths::kSuccessDefault).press());
  // The second press must be refused, or one win could be paid twice.
  EXPECT_FALSE(button(ui_paths::kSuccessDefault).press());
  // Compared with the reward alone, which works because a new save starts with no currency.
  EXPECT_EQ(Zorvane::Instance()->player_data.default_currency, SuccessHelper::kReward);
  run_game_seconds(0.5);
  EXPECT_FALSE(result->active_self());
  EXPECT_TRUE(layers->layer("Load")->active_self()) << "back to the main screen, curtain first";
}

TEST_F(ResultSceneTest, FireworksGoOffOnAWinAndSwitchThemselvesOff) {
  engine::GameObject* fireworks = scene->find("Firework");
  ASSERT_TRUE(fireworks);
  // Without children, the loops below would pass having checked nothing.
  ASSERT_GT(fireworks->child_count(), 0u);
  EventController::SendMessage(Game_Event::Firework);
  // No frame runs between the message and this check, so the event must switch the fireworks on
  // directly.
  for (std::size_t i = 0; i < fireworks->child_count(); ++i) {
    EXPECT_TRUE(fireworks->child(i)->active_self());
  }
  run_game_seconds(4);
  for (std::size_t i = 0; i < fireworks->child_count(); ++i) {
    EXPECT_FALSE(fireworks->child(i)->active_self()) << "ready for the next win";
  }
}

TEST_F(ResultSceneTest, TheStaminaWindowTakesTheStartAndItsCounterShowsTheCount) {
  engine::GameObject* window = layers->layer("PH");
  ASSERT_TRUE(window);
  int started = 0;
  layers->open_layer("PH", [&started] { ++started; });
  EXPECT_TRUE(window->active_self());
  auto& free = *window->find(ui_paths::kPowerFreeButton)->get_component<engine::Button>();
  ASSERT_TRUE(free.press());
  // The start runs within the press itself, and the window closes with it.
  EXPECT_EQ(started, 1);
  EXPECT_FALSE(window->active_self());
  engine::GameObject* canvas = scene->find("Canvas");
  ASSERT_TRUE(canvas);
  const auto* count = canvas->find(ui_paths::kPowerCount)->get_component<engine::Text>();
  // The counter belongs to the main canvas, not to the window, so it must be refreshed when the
  // points change.
  EXPECT_EQ(count->text, std::to_string(Zorvane::Instance()->player_data.ph));
}

}  // namespace
}  // namespace pondrix::app
