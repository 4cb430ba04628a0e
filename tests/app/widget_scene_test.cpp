/*
 * Presses the real buttons of the game's composed scene and checks what changes behind them. The
 * base fixture builds the scene; this one then fetches the layer group and the hub, which the
 * tests use to open panels and read the player's data. A test typically opens a layer, lets frames
 * or game time pass, presses buttons by path and reads the result from the board, the flags or the
 * objects left in the scene.
 */
#include "app/widget_scene.h"

#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "app/game_scene.h"
#include "app/options.h"
#include "engine/core/game_object.h"
#include "engine/platform/http_client.h"
#include "engine/platform/native_bridge.h"
#include "engine/platform/settings_store.h"
#include "engine/ui/button.h"
#include "engine/ui/input_field.h"
#include "engine/ui/text.h"
#include "framework/event_controller.h"
#include "framework/zorvane.h"
#include "map/level_creater.h"
#include "map/map_controller.h"
#include "play/interface_paths.h"
#include "rewards/ad_controller.h"
#include "rewards/tolvani_ads_manager.h"
#include "tests/app/game_scene_fixture.h"
#include "ui/coin_animation.h"
#include "ui/layer_group.h"

namespace pondrix::app {
namespace {

// The game's own scene with its laid-out widgets, on a scratch save, pressed through their
// buttons as the layouts and composition wire them.
class WidgetSceneTest : public GameSceneFixture {
 protected:
  void SetUp() override {
    GameSceneFixture::SetUp();
    // Both singletons are fetched after the base setup has built the scene. A failed ASSERT here
    // keeps the test body from running on a null pointer.
    layers = LayerGroup::Instance();
    ASSERT_TRUE(layers);
    hub = Zorvane::Instance();
    ASSERT_TRUE(hub);
  }
  // False covers three cases alike: no object at the path, no button on it, or a button that
  // refuses the press.
  static bool press(engine::GameObject& root, const char* path) {
    engine::GameObject* o = root.find(path);
    auto* b = o ? o->get_component<engine::Button>() : nullptr;
    return b && b->press();
  }
  // Asks for the current board on each call, so a test never holds on to a board that a later
  // build replaced.
  [[nodiscard]] std::string built() const {
    return MapController::Instance()->current_board()->get_component<LevelCreater>()->level_name;
  }

  LayerGroup* layers = nullptr;
  Zorvane* hub = nullptr;
};

TEST_F(WidgetSceneTest, TheDoorBuildsTheTypedLevelAndRefusesOneWithoutAnAsset) {
  layers->open_layer("Door");
  engine::GameObject& door = *layers->layer("Door");
  auto* field = door.find(ui_paths::kDoorField)->get_component<engine::InputField>();
  ASSERT_TRUE(field);
  const engine::Text& label = *scene->find("Canvas/Level/Label")->get_component<engine::Text>();
  // Copied, not referenced, so the last comparison is against the text from before the door was
  // used.
  const std::string shown = label.text;
  EXPECT_EQ(shown, "Level 1");
  // The order matters: 12 builds a level, then 195, which has no asset, must leave that same level
  // standing.
  for (const auto& [typed, expected] : {std::pair{"12", "Level12"}, std::pair{"195", "Level12"}}) {
    SCOPED_TRACE(typed);
    field->activate();
    field->set_text(typed);
    field->deactivate();
    // The press succeeds even for 195; the refusal shows only in the level that remains built.
    EXPECT_TRUE(press(door, ui_paths::kDoorLevelButton));
    frames(3);
    EXPECT_EQ(built(), expected);
  }
  // Building through the door leaves the player's progress alone: the level stays 0, which the
  // label shows as "Level 1".
  EXPECT_EQ(hub->player_data.level, 0);
  EXPECT_EQ(label.text, shown);
  EXPECT_TRUE(press(door, ui_paths::kDoorHideButton));
  EXPECT_FALSE(door.active_self());
}

TEST_F(WidgetSceneTest, TheSettingsRowsSwitchTheirFlagsAndTheCloseButtonHidesThePanel) {
  layers->open_layer("Set");
  engine::GameObject& panel = *layers->layer("Set");
  run_game_seconds(0.6);
  EXPECT_TRUE(press(panel, ui_paths::kSetMusicButton));
  EXPECT_TRUE(press(panel, ui_paths::kSetVibrateButton));
  EXPECT_FALSE(hub->player_data.music_state);
  // The sound row was not pressed, so its flag staying on shows that the other two rows do not
  // switch it by mistake.
  EXPECT_TRUE(hub->player_data.sound_state);
  EXPECT_FALSE(hub->player_data.vibrate_state);
  EXPECT_TRUE(press(panel, ui_paths::kSetCloseButton));
  run_game_seconds(0.4);
  EXPECT_FALSE(panel.active_self());
}

TEST_F(WidgetSceneTest, TheHubsDialogFliesItsCoinsToTheCounter) {
  engine::GameObject* cash = scene->find("Canvas/Cash/Icon");
  ASSERT_TRUE(cash);
  int granted = 0;
  // The hub holds no coin template: the flight's coins come from whoever calls.
  engine::GameObject& coin = scene->create_template("StandInCoin");
  // The callback captures a local by reference, which is sound because the flight is played out
  // before the test returns.
  hub->full_screen_show_get(engine::make_sprite("gift", {150, 150}), "x100", cash, &coin, false,
                            [&] { ++granted; });
  engine::GameObject* dialog = scene->find("Canvas/FullScreenGet(Clone)");
  ASSERT_TRUE(dialog);
  EXPECT_EQ(dialog->find(ui_paths::kDialogCount)->get_component<engine::Text>()->text, "x100");
  run_game_seconds(0.5);
  EXPECT_TRUE(press(*dialog, ui_paths::kDialogCloseButton));
  EXPECT_GT(CoinAnimation::Instance()->coins_in_flight(), 0u);
  run_game_seconds(8);
  // One grant for the whole flight, not one for each coin that lands.
  EXPECT_EQ(granted, 1);
  EXPECT_EQ(scene->find("Canvas/FullScreenGet(Clone)"), nullptr) << "gone after its exit";
}

}  // namespace
}  // namespace pondrix::app
