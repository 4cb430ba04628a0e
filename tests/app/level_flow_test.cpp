#include <algorithm>
#include <cmath>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "app/board_plan.h"
#include "app/options.h"
#include "app/panel_exit.h"
#include "app/player_input.h"
#include "app/script_driver.h"
#include "app/script_parser.h"
#include "engine/backends/null/null_backend.h"
#include "engine/core/game_object.h"
#include "engine/ui/button.h"
#include "engine/ui/input_queue.h"
#include "framework/event_controller.h"
#include "framework/player_data.h"
#include "framework/zorvane.h"
#include "map/map_controller.h"
#include "play/game_controller.h"
#include "play/interface_paths.h"
#include "play/player_controller.h"
#include "play/replay.h"
#include "tests/app/game_scene_fixture.h"
#include "ui/game_ui_controller.h"
#include "ui/layer_group.h"

namespace pondrix::app {
namespace {

using Strings = std::vector<std::string>;

// Every event the bus carries, by name, with the real time it was sent. The names of the
// interface and audio enumerations carry a prefix where they would read like a flow state.
constexpr const char* kStateNames[] = {"Standby",   "Enter_Game",      "In_Game",
                                       "Game_Over", "Game_Settlement", "Enter_Main",
                                       "In_Main",   "Success",         "Failed"};
constexpr const char* kBoardNames[] = {"Create_Map", "Map_Load_Success", "Find_Start", "Firework",
                                       "Level_Up",   "Restart",          "Update_Step"};
constexpr const char* kInterfaceNames[] = {"UI.Default_Currency",
                                           "UI.Senior_Currency",
                                           "UI.Skin_Change",
                                           "UI.Music_Change",
                                           "UI.Sound_Change",
                                           "UI.Vibrate_Change",
                                           "UI.Language_Change",
                                           "UI.Open_Share",
                                           "UI.Close_Share",
                                           "UI.Done_Share",
                                           "UI.Click_Start",
                                           "UI.Update_Level",
                                           "UI.PH",
                                           "UI.Start_PH",
                                           "UI.Stop_PH",
                                           "UI.Active_Standby"};
constexpr const char* kAudioNames[] = {"Audio.Default_Currency",
                                       "Audio.Senior_Currency",
                                       "Audio.Click",
                                       "Audio.Success",
                                       "Audio.Failed",
                                       "Audio.Cash",
                                       "Audio.Settlement",
                                       "Audio.BGM",
                                       "Audio.Drop",
                                       "Audio.Wall",
                                       "Audio.Down"};

// The game's own scene from its launch, played through the input stream as a finger plays it:
// taps on the interface and swipes for the piece, on simulated time. Every event the bus
// carries is written down from the first creation hook on; the recorder listens before any
// component, so an event caused by another comes right after it.
class LevelFlowTest : public GameSceneFixture {
 protected:
  struct Sent {
    std::string name;
    double at;
  };

  void before_load() override {
    listen<Game_State>(kStateNames);
    listen<Game_Event>(kBoardNames);
    listen<UIEvent>(kInterfaceNames);
    listen<Audio_Event>(kAudioNames);
  }
  [[nodiscard]] double launch_seconds() const override { return 0; }
  void TearDown() override {
    for (const auto& [key, handler] : handlers_) EventController::RemoveListener(key, handler);
    GameSceneFixture::TearDown();
  }

  template <typename E, std::size_t N>
  void listen(const char* const (&names)[N]) {
    for (std::size_t i = 0; i < N; ++i) {
      const EventKey key = static_cast<E>(i);
      EventHandler h = make_handler([this, name = std::string(names[i])] {
        sent.push_back({name, scene->time().realtime});
      });
      EventController::AddListener(key, h);
      handlers_.emplace_back(key, h);
    }
  }

  // The events since the last call.
  Strings take() {
    Strings out;
    for (; taken_ < sent.size(); ++taken_) out.push_back(sent[taken_].name);
    return out;
  }
  // The real time of the last `name` sent so far.
  [[nodiscard]] double last_time(const std::string& name) const {
    const auto it =
        std::find_if(sent.rbegin(), sent.rend(), [&name](const Sent& s) { return s.name == name; });
    return it == sent.rend() ? NAN : it->at;
  }

  void frame() {
    backend.poll(*scene);
    scene->run_frame(kFrame);
  }
  void run(double seconds) {
    const double until = scene->time().realtime + seconds - 1e-9;
    while (scene->time().realtime < until) frame();
  }
  void run_gesture(Gesture gesture) {
    while (gesture.step(scene->service<engine::InputQueue>())) frame();
  }
  // A tap on the element, refused where a player's would be.
  void tap(const char* path) {
    engine::Vec2 centre{};
    const std::string why = tap_refusal(*scene, find_element(*scene, path), path, &centre);
    ASSERT_EQ(why, "");
    run_gesture(Gesture::tap(centre));
  }
  void until_active(const char* path, double seconds) {
    for (const double until = scene->time().realtime + seconds; scene->time().realtime < until;
         frame()) {
      const engine::GameObject* o = find_element(*scene, path);
      if (o && o->active_in_hierarchy()) return;
    }
    FAIL() << path << " did not show within " << seconds << " s";
  }
  // One swipe, and the frames until the slide it starts (if any) has ended.
  void swipe(Direction direction) {
    run_gesture(Gesture::drag(replay_angle(direction)));
    while (piece().is_moving) frame();
  }
  // The board's solution from where the piece stands, swiped move by move.
  void solve_board() {
    const BoardPlan plan = plan_board(*MapController::Instance()->current_board(),
                                      piece().transform().position(), piece().get_step());
    ASSERT_EQ(plan.error, "");
    for (const Direction d : plan.moves) swipe(d);
  }
  // From the main screen to the moment moves count.
  void start_level() {
    tap(ui_paths::kStartButton);
    run(1.0 + GameUIController::kGameSlideSeconds + 0.05);
    ASSERT_EQ(flow().m_state, Game_State::In_Game);
  }

  static PlayerController& piece() { return *PlayerController::Instance(); }
  static GameController& flow() { return *GameController::Instance(); }
  static PlayerData& player() { return Zorvane::Instance()->player_data; }
  static engine::GameObject* board() { return MapController::Instance()->current_board(); }
  [[nodiscard]] engine::Button& button(const char* path) const {
    return *find_element(*scene, path)->get_component<engine::Button>();
  }
  [[nodiscard]] bool layer_shown(const char* key) const {
    const engine::GameObject* layer = LayerGroup::Instance()->layer(key);
    return layer && layer->active_self();
  }

  engine::NullBackend backend;
  std::vector<Sent> sent;

 private:
  std::vector<std::pair<EventKey, EventHandler>> handlers_;
  std::size_t taken_ = 0;
};

// Frames are 1/60 s: a timed step lands within a frame or two of its time.
constexpr double kFlowTimingSlack = 2.5 / 60;

TEST_F(LevelFlowTest, ANewPlayersFirstLevelFromStartBackToTheMainScreenEventByEvent) {
  // Launch: the board of the saved level is built and the piece dropped behind the main screen.
  run(1.5);
  EXPECT_EQ(take(),
            (Strings{"Create_Map", "Map_Load_Success", "Audio.BGM", "UI.Skin_Change", "Update_Step",
                     "UI.Default_Currency", "UI.Update_Level", "UI.PH", "Audio.Drop"}));
  EXPECT_EQ(flow().m_state, Game_State::Standby);
  const int stamina = player().ph;
  const int budget = piece().get_step();

  // Start: a banner, the click, one stamina point (the countdown already runs), the slide away.
  bridge->clear_calls();
  tap(ui_paths::kStartButton);
  EXPECT_EQ(bridge->call_texts("ShowBanner"), Strings{"ShowBanner(0)"});
  EXPECT_EQ(take(), (Strings{"Audio.Click", "UI.PH", "UI.Start_PH", "UI.Click_Start"}));
  EXPECT_EQ(player().ph, stamina - 1);
  // A new player's first start skips the recommendation: the states follow the start button's
  // one-second slide, and the step counter loads the budget on Enter_Game.
  run(1.05);
  EXPECT_EQ(take(), (Strings{"Enter_Game", "Update_Step", "In_Game"}));
  EXPECT_NEAR(last_time("Enter_Game") - last_time("UI.Click_Start"), 1.0, kFlowTimingSlack);
  EXPECT_EQ(piece().get_step(), budget);
  // Until the game buttons are in, the flow is not in play and a swipe moves nothing.
  EXPECT_EQ(flow().m_state, Game_State::Enter_Game);
  const engine::Vec3 start = piece().transform().position();
  swipe(Direction::down);
  EXPECT_EQ(take(), Strings{});
  EXPECT_EQ(piece().get_step(), budget);
  EXPECT_EQ(piece().transform().position(), start);
  run(GameUIController::kGameSlideSeconds);
  EXPECT_EQ(flow().m_state, Game_State::In_Game);

  // The board is painted: each slide spends a step, each new tile sounds, the last one wins.
  log.clear();
  solve_board();
  EXPECT_EQ(take(), (Strings{"Update_Step", "Audio.Down", "Audio.Down", "Audio.Down", "Audio.Down",
                             "Game_Over", "Firework", "Audio.Wall"}));
  EXPECT_TRUE(log.contains("win"));
  EXPECT_EQ(flow().m_state, Game_State::Game_Over);

  // Two real seconds later: settlement, then the result screen.
  run(2.05);
  EXPECT_EQ(take(), (Strings{"Game_Settlement", "Success", "Audio.Success"}));
  EXPECT_NEAR(last_time("Game_Settlement") - last_time("Game_Over"), 2.0, kFlowTimingSlack);
  EXPECT_TRUE(layer_shown("Success"));
  EXPECT_FALSE(player().first_game);
  // The entry ends by levelling up; the day's free spin opens over the screen.
  until_active("//_ButtonLuck", 3);
  EXPECT_EQ(take(), Strings{"Level_Up"});
  EXPECT_EQ(player().level, 1);
  tap("//_ButtonLuck");
  until_active("//_ButtonClose", 8);
  EXPECT_EQ(take(), (Strings{"Audio.Click", "UI.Default_Currency"}));
  tap("//_ButtonClose");
  run(0.6);
  EXPECT_EQ(take(), Strings{"Audio.Click"});
  // What the spin won (coins or a skin) is the wheel's; the plain reward adds exactly 50.
  const int after_spin = player().default_currency;

  // The plain reward, then the exit animation hands over to the main screen.
  tap("Layers/Success/Default");
  EXPECT_EQ(take(), (Strings{"Audio.Click", "UI.Default_Currency", "Audio.Cash"}));
  EXPECT_EQ(player().default_currency, after_spin + 50);
  engine::GameObject* won_board = board();
  until_active("Layers/Loading", 2);
  EXPECT_EQ(take(), (Strings{"Enter_Main", "Create_Map"}));
  EXPECT_FALSE(layer_shown("Success"));
  frame();
  EXPECT_NE(board(), won_board) << "the next level's board is built under the curtain";
  // The curtain lifts three seconds later on the main screen, the piece drops onto the board.
  run(3.0);
  EXPECT_EQ(take(), (Strings{"Map_Load_Success", "In_Main", "UI.Update_Level"}));
  EXPECT_NEAR(last_time("In_Main") - last_time("Enter_Main"), 3.0, kFlowTimingSlack);
  EXPECT_FALSE(layer_shown("Load"));
  EXPECT_EQ(flow().m_state, Game_State::In_Main);
  run(0.6);
  EXPECT_EQ(take(), Strings{"Audio.Drop"});
}

// The store layer is shown when the scene loads and hides itself on its first frame, over the
// start button: a script whose first line taps start reads the screen of that first frame.
TEST_F(LevelFlowTest, AStartTappedOnTheFirstFrameStartsTheLevel) {
  const ParsedScript script = parse_script("tap Head/BtnStart");
  ASSERT_EQ(script.error_line, 0) << script.error;
  std::ostringstream out;
  ScriptDriver driver(*scene, script.commands, out, out);
  for (int i = 0; i < 10 && driver.before_frame(); ++i) frame();
  EXPECT_TRUE(driver.finished() && !driver.failed()) << out.str();
  const Strings names = take();
  EXPECT_EQ(std::count(names.begin(), names.end(), "UI.Click_Start"), 1);
}

// A returning player's start goes through the skin recommendation, whose close starts the level.
class ReturningPlayerFlowTest : public LevelFlowTest {
 protected:
  void before_load() override {
    PlayerData record;
    record.load_from_pref();
    record.first_game = false;
    record.level = 3;
    record.save();
    LevelFlowTest::before_load();
  }
};

TEST_F(ReturningPlayerFlowTest, TheRecommendationPanelComesBetweenTheSlideAndTheLevel) {
  run(1.5);
  (void)take();
  tap(ui_paths::kStartButton);
  run(1.05);
  EXPECT_EQ(take(), (Strings{"Audio.Click", "UI.PH", "UI.Start_PH", "UI.Click_Start"}));
  EXPECT_EQ(flow().m_state, Game_State::Standby) << "the panel holds the level back";
  const std::optional<PanelExit> exit = find_panel_exit(*scene, {});
  ASSERT_TRUE(exit) << "no recommendation panel";
  EXPECT_EQ(exit->kind, PanelExitKind::close);
  const std::string way_out = path_of(*exit->button);
  EXPECT_EQ(way_out, "Canvas/UIEnterExtend/Panel/_ButtonBack");
  tap(way_out.c_str());
  run(0.1);
  EXPECT_EQ(take(), (Strings{"Audio.Click", "Enter_Game", "Update_Step", "In_Game"}));
  EXPECT_EQ(player().ph, 4) << "one point for the start, none for the panel";
  EXPECT_EQ(flow().m_state, Game_State::Enter_Game);
  run(GameUIController::kGameSlideSeconds);
  EXPECT_EQ(flow().m_state, Game_State::In_Game);
}

// Level 7 (asset 6): nine steps, several moves to paint it, on a new save.
class LevelSevenFlowTest : public LevelFlowTest {
 protected:
  [[nodiscard]] Options options() const override {
    Options o;
    o.level = 6;
    return o;
  }
  void SetUp() override {
    LevelFlowTest::SetUp();
    run(1.5);
    start_level();
    (void)take();
  }
};

TEST_F(LevelSevenFlowTest, SkipWinsTheLevelOnlyWhenItsVideoCompletes) {
  const struct {
    const char* answer;
    Strings at_once;  // the tap, and the answer the frame after
    Strings later;    // 2 s on
  } cases[] = {
      {"VideoRewardFail", {"Audio.Click"}, {}},
      {"VideoRewardCallBack",
       {"Audio.Click", "Game_Over", "Firework"},
       {"Game_Settlement", "Success", "Audio.Success"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.answer);
    bridge->auto_video_method = c.answer;
    const int steps = piece().get_step();
    const int level = player().level;
    tap(ui_paths::kSkipButton);
    frame();
    EXPECT_EQ(take(), c.at_once);
    run(2.05);
    EXPECT_EQ(take(), c.later);
    EXPECT_EQ(player().level, level) << "the level goes up with the result screen, not the skip";
    EXPECT_EQ(piece().get_step(), steps);
    if (c.later.empty()) {
      // Nothing changed: the level plays on from where it was.
      EXPECT_EQ(flow().m_state, Game_State::In_Game);
      EXPECT_FALSE(layer_shown("Success"));
      swipe(Direction::down);
      EXPECT_EQ(piece().get_step(), steps - 1);
      (void)take();
    } else {
      EXPECT_TRUE(layer_shown("Success"));
      EXPECT_EQ(flow().m_state, Game_State::Success);
      EXPECT_NEAR(last_time("Game_Settlement") - last_time("Game_Over"), 2.0, kFlowTimingSlack);
    }
  }
}

TEST_F(LevelSevenFlowTest, RestartBuildsTheSameBoardUnderTheCurtainWithTheFullBudget) {
  const int budget = piece().get_step();
  const engine::Vec3 start = piece().transform().position();
  // After a slide has ended, and while one is under way: either way the new board starts over.
  for (const bool mid_slide : {false, true}) {
    SCOPED_TRACE(mid_slide ? "during a slide" : "after a slide");
    if (mid_slide) {
      Gesture drag = Gesture::drag(replay_angle(Direction::down));
      while (!piece().is_moving && drag.step(scene->service<engine::InputQueue>())) frame();
      ASSERT_TRUE(piece().is_moving);
    } else {
      swipe(Direction::down);
    }
    ASSERT_EQ(piece().get_step(), budget - 1);
    (void)take();
    log.clear();
    engine::GameObject* played = board();
    if (mid_slide) {
      // A second finger: the first is still on the joystick.
      ASSERT_TRUE(button(ui_paths::kRestartButton).press());
    } else {
      tap(ui_paths::kRestartButton);
    }
    EXPECT_EQ(take(), (Strings{"Audio.Click", "Restart", "Update_Step", "Map_Load_Success"}));
    EXPECT_TRUE(log.contains("456"));
    EXPECT_TRUE(layer_shown("Load"));
    EXPECT_NE(board(), played);
    EXPECT_EQ(piece().get_step(), budget);
    EXPECT_EQ(flow().m_state, Game_State::In_Game) << "a restart stays in play";
    // The curtain takes the presses while it covers the board: a swipe moves nothing.
    run(1.0);
    swipe(Direction::down);
    EXPECT_EQ(piece().get_step(), budget);
    run(2.1);
    EXPECT_FALSE(layer_shown("Load"));
    // The piece stands on the start tile, still, and only the start tile counts.
    EXPECT_FALSE(piece().is_moving);
    EXPECT_NEAR(piece().transform().position().x, start.x, 1e-4);
    EXPECT_NEAR(piece().transform().position().y, start.y, 1e-4);
    EXPECT_NEAR(piece().transform().position().z, start.z, 1e-4);
    EXPECT_EQ(flow().active_count(), 1);
    EXPECT_FALSE(log.contains("win"));
  }
  // Play goes on from the start on the rebuilt board and wins it.
  solve_board();
  EXPECT_EQ(flow().m_state, Game_State::Game_Over);
}

TEST_F(LevelSevenFlowTest, OutOfStepsTheVideoGivesFiveMoreAndTheCloseGoesBackToTheSameLevel) {
  // Down and up, over and over, spends every step without painting the board.
  const auto spend_all = [this] {
    for (bool down = true; piece().get_step() > 0; down = !down) {
      swipe(down ? Direction::down : Direction::up);
    }
    run(0.6);  // the window's entry
  };
  spend_all();
  ASSERT_TRUE(layer_shown("Step"));
  (void)take();
  bridge->auto_video_method = "VideoRewardCallBack";
  tap("Layers/Step/Card/BtnVideo");
  frame();
  EXPECT_EQ(take(), (Strings{"Audio.Click", "Update_Step"}));
  EXPECT_EQ(piece().get_step(), 5);
  EXPECT_FALSE(layer_shown("Step"));
  EXPECT_EQ(flow().m_state, Game_State::In_Game) << "play goes on";

  spend_all();
  ASSERT_TRUE(layer_shown("Step"));
  (void)take();
  const int level = player().level;
  tap("Layers/Step/Card/BtnClose");
  EXPECT_EQ(take(), (Strings{"Audio.Click", "Enter_Main", "Create_Map"}));
  EXPECT_FALSE(layer_shown("Step"));
  EXPECT_TRUE(layer_shown("Load"));
  run(3.05);
  EXPECT_EQ(take(), (Strings{"Map_Load_Success", "In_Main", "UI.Update_Level"}));
  EXPECT_EQ(player().level, level) << "the level is given up, not passed";
  // The day's sign-in opens once the main screen is in; then the next start plays the level over
  // with the whole budget.
  until_active("//_ButtonGet", 3);
  tap("//_ButtonGet");
  run(1.5);
  tap("//_ButtonTomorrow");
  run(1.0);
  start_level();
  EXPECT_EQ(piece().get_step(), 9);
  EXPECT_EQ(flow().active_count(), 1);
}

}  // namespace
}  // namespace pondrix::app
