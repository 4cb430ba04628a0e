// The sign-in, the wheel and the card flop as the game composes them into its own scene: the
// panels the dispatcher opens are the ones on the canvas, drawn over the result screen, they
// pay what their layouts show, and scripts reach their buttons by name.

#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "app/script_driver.h"
#include "app/script_parser.h"
#include "engine/backends/null/null_backend.h"
#include "engine/core/frame_loop.h"
#include "engine/core/game_object.h"
#include "engine/ui/button.h"
#include "engine/ui/event_system.h"
#include "engine/ui/text.h"
#include "framework/zorvane.h"
#include "play/game_data.h"
#include "rewards/ad_controller.h"
#include "rewards/day7.h"
#include "rewards/flop.h"
#include "rewards/flop_all.h"
#include "rewards/plan_manager.h"
#include "rewards/roulette.h"
#include "tests/app/game_scene_fixture.h"
#include "ui/layer_group.h"

namespace pondrix::app {
namespace {

// The panels the result screen may open over itself.
constexpr const char* kResultPanels[] = {"Roulette", "Flop", "FlopAll"};

class DailyPanelsTest : public GameSceneFixture {
 protected:
  PlanManager& plan() { return *PlanManager::Instance(); }
  PlayerData& record() { return Zorvane::Instance()->player_data; }
  engine::GameObject& canvas() { return *scene->find("Canvas"); }
  bool active(const std::string& path) {
    const engine::GameObject* o = canvas().find(path);
    return o && o->active_in_hierarchy();
  }
  bool press(const std::string& path) {
    const auto button = ui_control<engine::Button>(canvas(), path);
    return button && button->press();
  }
  std::string text(const std::string& path) {
    const auto t = ui_control<engine::Text>(canvas(), path);
    return t ? t->text : "(no text at " + path + ")";
  }
  bool reachable(const std::string& path) {
    const engine::GameObject* o = canvas().find(path);
    return o && scene->service<engine::EventSystem>().reachable(*o);
  }
  void hide(const char* path) {
    if (engine::GameObject* o = canvas().find(path)) o->set_active(false);
  }
  // Long enough for a coin burst to land.
  void settle() { run_game_seconds(2.5); }

  // Plays `script` on the running scene through the real input stream, as --script does.
  bool play(const std::string& script) {
    const ParsedScript parsed = parse_script(script);
    EXPECT_EQ(parsed.error_line, 0) << parsed.error;
    ScriptDriver driver(*scene, parsed.commands, script_out, script_out);
    engine::NullBackend backend;
    engine::FrameLoopOptions loop;
    loop.max_frames = 3000;
    loop.before_frame = [&driver] { return driver.before_frame(); };
    engine::run_frame_loop(*scene, backend, loop);
    driver.stopped_early("out of frames");
    return driver.finished() && !driver.failed();
  }
  std::ostringstream script_out;
};

// The result screen opens the wheel or the cards over itself; the dispatcher's panels must be
// the canvas's (the manager's handles point at them) and take taps over every layer.
TEST_F(DailyPanelsTest, TheDispatchersPanelsAreTheCanvasOnesAndOpenOverTheResultScreen) {
  struct Case {
    const char* root;
    std::function<void()> open;
    std::function<const void*()> handle;
    std::function<const void*()> component;
    const char* button;
  };
  const Case cases[] = {
      {"Day7", [] { ADController::show_sign(false); },
       [this] { return static_cast<const void*>(plan()._Day7.get()); },
       [this] { return static_cast<const void*>(canvas().find("Day7")->get_component<Day7>()); },
       "Day7/Panel/_ButtonGet"},
      {"Roulette", [] { ADController::show_turntable(false, {}, true); },
       [this] { return static_cast<const void*>(plan()._Roulette.get()); },
       [this] {
         return static_cast<const void*>(canvas().find("Roulette")->get_component<Roulette>());
       },
       "Roulette/Panel/_ButtonLuck"},
      {"Flop", [] { ADController::show_flop({}); },
       [this] { return static_cast<const void*>(plan()._Flop.get()); },
       [this] { return static_cast<const void*>(canvas().find("Flop")->get_component<Flop>()); },
       "Flop/Panel/ButtonObject/Card0"},
      {"FlopAll", [this] { plan()._FlopAll->Show([] {}, &ADController::flop_success); },
       [this] { return static_cast<const void*>(plan()._FlopAll.get()); },
       [this] {
         return static_cast<const void*>(canvas().find("FlopAll")->get_component<FlopAll>());
       },
       "FlopAll/Panel/ButtonObject/Card0"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.root);
    EXPECT_FALSE(active(c.root)) << "hidden until opened";
    ASSERT_NE(c.handle(), nullptr);
    EXPECT_EQ(c.handle(), c.component());
    LayerGroup::Instance()->open_layer("Success");
    run_game_seconds(1);
    for (const char* panel : kResultPanels) hide(panel);
    c.open();
    run_game_seconds(1);
    EXPECT_TRUE(active(c.root));
    EXPECT_TRUE(reachable(c.button));
    hide(c.root);
    hide("Layers/Success");
    frames(2);
  }
}

TEST_F(DailyPanelsTest, SignInCellsShowTheTableAndTheClaimPaysTheFirstDay) {
  const std::vector<Day7RewardType>& table = plan()._RewardTypes;
  ASSERT_EQ(table.size(), 7u);
  for (int day = 1; day <= 7; ++day) {
    const Day7RewardType& r = table[static_cast<std::size_t>(day - 1)];
    const std::string cell =
        day == 7 ? "Day7/Panel/Day7Object" : "Day7/Panel/ContentObject/Day" + std::to_string(day);
    EXPECT_EQ(text(cell + "/Amount"),
              r._PropID != ADController::kNone ? "Skin" : "x" + std::to_string(r._Gold))
        << "day " << day;
  }
  ASSERT_EQ(table[0]._PropID, ADController::kNone) << "the first day pays coins";
  const int before = record().default_currency;
  ADController::show_sign(false);
  ASSERT_TRUE(press("Day7/Panel/_ButtonGet"));
  settle();
  EXPECT_EQ(record().default_currency, before + table[0]._Gold);
  EXPECT_EQ(store.get_int("loginDays", -1), 1);
  EXPECT_FALSE(active("Day7/Panel/_ButtonGet"));
  ASSERT_TRUE(press("Day7/Panel/_ButtonTomorrow"));
  EXPECT_FALSE(active("Day7"));
}

// The label that stops under the pointer (the top of the wheel) is the sector that pays.
TEST_F(DailyPanelsTest, TheWheelPaysThePrizeItsLabelUnderThePointerShows) {
  bridge->auto_video_method = "VideoRewardCallBack";
  auto* wheel = dynamic_cast<Roulette*>(plan()._Roulette.get());
  ASSERT_NE(wheel, nullptr);
  const auto& events = scene->service<engine::EventSystem>();
  const std::string prizes = "Roulette/Panel/Wheel/_PanBg/Prize";
  for (int i = 0; i < Roulette::kSectors; ++i) {
    const int prize = plan()._RewardData[static_cast<std::size_t>(i)];
    EXPECT_EQ(text(prizes + std::to_string(i) + "/Amount"),
              prize == 13 || prize == 16 ? "Skin" : std::to_string(prize));
  }
  for (unsigned seed : {1u, 2u, 3u}) {
    wheel->seed(seed);
    const int cash = record().default_currency;
    const std::vector<int> skins = record().skins;
    ADController::show_turntable(false, {}, true);
    run_game_seconds(1);
    // The day's free spin first, then spins by video.
    ASSERT_TRUE(press("Roulette/Panel/_ButtonLuck") || press("Roulette/Panel/_ButtonVideo"));
    frames(3);
    ASSERT_TRUE(wheel->IsStar) << "seed " << seed;
    for (int n = 0; n < 3000 && wheel->IsStar; ++n) frames(1);
    ASSERT_FALSE(wheel->IsStar);
    settle();

    int top = -1;
    float top_y = -1e9f;
    for (int i = 0; i < Roulette::kSectors; ++i) {
      const auto at = events.screen_center(*canvas().find(prizes + std::to_string(i)));
      ASSERT_TRUE(at.has_value());
      if (at->y > top_y) top_y = at->y, top = i;
    }
    EXPECT_EQ(top, wheel->_rewardIndex) << "seed " << seed;
    const int prize = plan()._RewardData[static_cast<std::size_t>(wheel->_rewardIndex)];
    if (prize == 13 || prize == 16) {
      EXPECT_EQ(record().default_currency, cash);
      EXPECT_EQ(record().used_skin, prize);
    } else {
      EXPECT_EQ(record().default_currency, cash + prize) << "sector " << wheel->_rewardIndex;
      EXPECT_EQ(record().skins, skins);
    }
    EXPECT_EQ(store.get_int("rouLuck" + std::to_string(wheel->_rewardIndex)), 1);
    hide("Roulette");
  }
}

// A flipped card pays the amount its face shows.
TEST_F(DailyPanelsTest, AFlippedCardPaysTheAmountItsFaceShows) {
  for (int card : {2, 0}) {
    const int before = record().default_currency;
    ADController::show_flop({});
    run_game_seconds(1);
    ASSERT_TRUE(press("Flop/Panel/ButtonObject/Card" + std::to_string(card)));
    settle();
    const engine::GameObject* face =
        canvas().find("Flop/Panel/BoxObject/Face" + std::to_string(card));
    ASSERT_TRUE(face && face->child_count() > 0 && face->child(0)->child_count() > 0);
    const auto amount = face->child(0)->child(0)->get_component<engine::Text>();
    ASSERT_NE(amount, nullptr);
    EXPECT_EQ(std::to_string(record().default_currency - before), amount->text) << card;
    hide("Flop");
  }
}

// What tests/scripts and designers type: //NAME reaches the open panel's button, and a claim
// played through the input stream lands in the save.
TEST_F(DailyPanelsTest, ScriptsReachTheOpenPanelsButtonsByName) {
  ADController::show_sign(false);
  frames(2);
  const engine::GameObject* get = find_element(*scene, "//_ButtonGet");
  ASSERT_NE(get, nullptr);
  EXPECT_EQ(get, canvas().find("Day7/Panel/_ButtonGet")) << "not the online dialog's";
  ASSERT_TRUE(
      play("until //_ButtonGet active 3\n"
           "tap //_ButtonGet\n"
           "wait 1.5\n"
           "tap //_ButtonTomorrow\n"
           "expect //Day7 inactive\n"))
      << script_out.str();
  EXPECT_EQ(store.get_int("loginDays", -1), 1);

  ADController::show_turntable(false, {}, true);
  ASSERT_TRUE(
      play("until //_ButtonLuck interactable 3\n"
           "tap //_ButtonLuck\n"
           "until //_ButtonClose active 15\n"
           "wait 2\n"
           "tap //_ButtonClose\n"
           "expect //Roulette inactive\n"))
      << script_out.str();
  int won = 0;
  for (int i = 0; i < Roulette::kSectors; ++i) won += store.get_int("rouLuck" + std::to_string(i));
  EXPECT_EQ(won, 1) << "one sector won by the scripted spin";
}

}  // namespace
}  // namespace pondrix::app
