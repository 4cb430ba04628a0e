#include "ui/game_ui_controller.h"

#include <cmath>
#include <memory>
#include <numbers>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/game_object.h"
#include "engine/core/transform.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/ui_library.h"
#include "map/asset_file.h"
#include "map/load_helper.h"
#include "play/game_controller.h"
#include "play/game_data.h"
#include "play/interface_paths.h"
#include "tests/ui/hub_fixture.h"
#include "ui/layer_group.h"
#include "ui/ph_window.h"

namespace pondrix {
namespace {

using testing_support::EventRecorder;
using Strings = std::vector<std::string>;

// Where the elements are laid out; the game buttons' home is where they show during play.
constexpr float kStoreX = 200;
constexpr float kSignX = 200;
constexpr float kZhuanX = -200;
constexpr float kOnlineX = -200;
constexpr float kSkipHome = 250;
constexpr float kRestartHome = -250;

// The canvas with the main and game screens, the ten layers (a real curtain and stamina window),
// the flow component and a guide template; the bus's flow events recorded by name.
class GameUiControllerTest : public testing_support::HubFixture {
 protected:
  void build() {
    engine::GameObject& head = canvas->create_child("Head");
    add_button(head, "BtnStart", 0);
    add_button(head, "BtnStore", kStoreX);
    add_button(head, "BtnSign", kSignX);
    add_button(head, "BtnZhuan", kZhuanX);
    add_button(head, "BtnSkip", kSkipHome);
    add_button(head, "BtnRestart", kRestartHome);
    add_button(head, "BtnSet", 0);
    add_button(head, "Open", 0).set_active(false);
    add_button(canvas->create_child("在线"), "按钮", kOnlineX);
    add_button(canvas->create_child("Level"), "Door", 0);
    for (const char* pill : {ui_paths::kCashGroup, ui_paths::kPowerGroup}) {
      canvas->create_child(pill).add_component<engine::CanvasGroup>();
    }
    engine::GameObject& layers = canvas->create_child("Layers");
    for (const char* name :
         {"Store", "Success", "Failed", "SkipGame", "GetStar", "SetLayer", "Door", "Step"}) {
      layers.create_child(name).set_active(false);
    }
    layers.find("Store")->create_child("Shelf");
    engine::GameObject& loading = layers.create_child("Loading");
    loading.add_component<LoadHelper>();
    loading.set_active(false);
    engine::GameObject& ph = layers.create_child("PH");
    for (const char* panel : {"First", "Default"}) {
      engine::GameObject& p = ph.create_child(panel);
      for (const char* b : {"BtnVideo", "BtnClose"})
        p.create_child(b).add_component<engine::Button>();
    }
    ph.find("First")->create_child("BtnFree").add_component<engine::Button>();
    ph.find("Default")->create_child("BtnCash").add_component<engine::Button>();
    ph.add_component<PHWindow>();
    ph.set_active(false);
    layers.add_component<LayerGroup>();

    // The dispatcher finds the video-record button by its tag when the hub starts.
    record_button = &canvas->create_child("Record");
    record_button->set_tag("VideoRecordBtn");
    flow = &scene->create_object("Game").add_component<GameController>();
    engine::GameObject& guide = scene->create_template("Guide");
    guide.create_child("Hand");
    guide.transform().set_local_position({5, 6, 0});
    controller = &canvas->add_component<GameUIController>();
    controller->guide = guide;

    bus = std::make_unique<EventRecorder>();
    for (const auto& [key, name] : std::vector<std::pair<EventKey, std::string>>{
             {Game_State::Enter_Game, "Enter_Game"},
             {Game_State::In_Game, "In_Game"},
             {Game_State::Game_Over, "Game_Over"},
             {Game_State::Game_Settlement, "Game_Settlement"},
             {Game_State::Success, "Success"},
             {Game_State::Enter_Main, "Enter_Main"},
             {Game_State::In_Main, "In_Main"},
             {UIEvent::Click_Start, "Click_Start"},
             {UIEvent::Update_Level, "Update_Level"},
             {UIEvent::Default_Currency, "Default_Currency"},
             {Game_Event::Create_Map, "Create_Map"},
             {Game_Event::Map_Load_Success, "Map_Load_Success"},
             {Game_Event::Restart, "Restart"},
             {Game_Event::Firework, "Firework"},
             {Audio_Event::Click, "Click"}}) {
      bus->listen(key, name);
    }
    scene->load();
    frames(1);
  }

  // The game launched again on the saved record, as a returning player.
  void relaunch_as_returning_player(int level) {
    record().first_game = false;
    record().level = level;
    record().save();
    replace_scene();
    build();
  }

  static engine::GameObject& add_button(engine::GameObject& parent, const char* name, float x) {
    engine::GameObject& b = parent.create_child(name);
    b.add_component<engine::Button>();
    b.transform().set_local_position({x, 40, 0});
    return b;
  }

  [[nodiscard]] engine::GameObject& at(const char* path) const { return *canvas->find(path); }
  [[nodiscard]] float x(const char* path) const { return at(path).transform().local_position().x; }
  [[nodiscard]] engine::Button& button(const char* path) const {
    return *at(path).get_component<engine::Button>();
  }
  [[nodiscard]] bool layer_shown(const char* key) const {
    const engine::GameObject* layer = LayerGroup::Instance()->layer(key);
    return layer && layer->active_self();
  }
  [[nodiscard]] float alpha(const char* path) const {
    return at(path).get_component<engine::CanvasGroup>()->alpha;
  }
  // The bus's events since the last call, Click sounds left out.
  Strings take_flow() {
    Strings out;
    for (const std::string& s : bus->sent) {
      if (s != "Click") out.push_back(s);
    }
    bus->sent.clear();
    return out;
  }
  bool press(const char* path) { return button(path).press(); }

  // From the main screen into play: start pressed, leave slide, game buttons in.
  void play_from_main() {
    ASSERT_TRUE(press(ui_paths::kStartButton));
    run_for(1.0);
    run_for(GameUIController::kGameSlideSeconds);
  }
  // From Enter_Main to the end of the return slides.
  void back_to_main() {
    EventController::SendMessage(Game_State::Enter_Main);
    run_for(LoadHelper::kOpaqueSeconds + LoadHelper::kFadeSeconds + 0.05);
    run_for(2.05);
  }

  GameUIController* controller = nullptr;
  GameController* flow = nullptr;
  engine::GameObject* record_button = nullptr;
  std::unique_ptr<EventRecorder> bus;
};

TEST_F(GameUiControllerTest, FirstFrameShowsTheSavedCurrencyAndHidesTheRewardButtonsOfANewPlayer) {
  for (const bool returning : {false, true}) {
    SCOPED_TRACE(returning ? "returning player" : "new player");
    if (returning) {
      relaunch_as_returning_player(3);
    } else {
      build();
    }
    // Create_Map is the flow component's own first frame.
    EXPECT_EQ(take_flow(), (Strings{"Default_Currency", "Create_Map"}));
    EXPECT_TRUE(log.contains("show_online"));
    for (const char* path :
         {ui_paths::kZhuanButton, ui_paths::kSignButton, ui_paths::kOnlineButton}) {
      EXPECT_EQ(at(path).active_self(), returning) << path;
    }
    // The game buttons wait off screen from the start.
    EXPECT_FLOAT_EQ(x(ui_paths::kSkipButton), kSkipHome + 300);
    EXPECT_FLOAT_EQ(x(ui_paths::kRestartButton), kRestartHome - 300);
    EXPECT_EQ(GameUIController::Instance(), controller);
  }
}

TEST_F(GameUiControllerTest, ANewPlayersFirstLevelRunsStepByStepFromStartBackToTheMainScreen) {
  build();
  (void)take_flow();
  record().ph = 5;
  record().save();
  const int plays = record().play_count;

  ASSERT_TRUE(press(ui_paths::kStartButton));
  EXPECT_EQ(record().ph, 4);
  EXPECT_EQ(bridge->call_texts("ShowBanner"), Strings{"ShowBanner(0)"});
  EXPECT_EQ(take_flow(), Strings{"Click_Start"});
  EXPECT_FALSE(button(ui_paths::kStartButton).enabled());
  run_for(0.95);
  EXPECT_EQ(take_flow(), Strings{});
  run_for(0.06);
  // First game: no recommendation panel, straight into the level.
  EXPECT_EQ(take_flow(), (Strings{"Enter_Game", "In_Game"}));
  EXPECT_FLOAT_EQ(x(ui_paths::kStartButton), -750);
  EXPECT_FLOAT_EQ(alpha(ui_paths::kCashGroup), 0);
  EXPECT_FLOAT_EQ(alpha(ui_paths::kPowerGroup), 0);
  EXPECT_EQ(record().play_count, plays + 1);
  EXPECT_NE(saved().find("\"play_count\":" + std::to_string(plays + 1)), std::string::npos);
  // The level-0 guide, at the canvas root's origin.
  engine::GameObject* guide = canvas->find("guide");
  ASSERT_NE(guide, nullptr);
  EXPECT_EQ(guide->parent(), canvas);
  EXPECT_FLOAT_EQ(guide->transform().local_position().x, 0);
  EXPECT_FLOAT_EQ(guide->transform().local_position().y, 0);
  EXPECT_NE(guide->find("Hand"), nullptr);
  // Play begins only once the restart button has slid in.
  run_for(0.45);
  EXPECT_NE(flow->m_state, Game_State::In_Game);
  run_for(0.06);
  EXPECT_EQ(flow->m_state, Game_State::In_Game);
  EXPECT_FLOAT_EQ(x(ui_paths::kSkipButton), kSkipHome);
  EXPECT_FLOAT_EQ(x(ui_paths::kRestartButton), kRestartHome);

  // The board is won.
  EventController::SendMessage(Game_State::Game_Over);
  EXPECT_FLOAT_EQ(x(ui_paths::kSkipButton), kSkipHome + 300);
  EXPECT_FLOAT_EQ(x(ui_paths::kRestartButton), kRestartHome - 300);
  EXPECT_EQ(take_flow(), Strings{"Game_Over"});
  // The settlement waits real seconds, so a paused game does not hold the result back.
  scene->set_time_scale(0);
  run_for(1.95);
  EXPECT_EQ(take_flow(), Strings{});
  EXPECT_TRUE(record().first_game);
  run_for(0.06);
  scene->set_time_scale(1);
  EXPECT_EQ(take_flow(), (Strings{"Game_Settlement", "Success"}));
  EXPECT_FALSE(record().first_game);
  EXPECT_NE(saved().find("\"first_game\":false"), std::string::npos);
  EXPECT_TRUE(layer_shown("Success"));
  frames(1);
  EXPECT_EQ(canvas->find("guide"), nullptr);

  // The result screen is left.
  EventController::SendMessage(Game_State::Enter_Main);
  EXPECT_EQ(take_flow(), (Strings{"Enter_Main", "Create_Map"}));
  EXPECT_TRUE(layer_shown("Load"));
  run_for(2.95);
  EXPECT_EQ(take_flow(), Strings{});
  run_for(0.1);
  EXPECT_EQ(take_flow(), (Strings{"Map_Load_Success", "In_Main", "Update_Level"}));
  EXPECT_FALSE(layer_shown("Load"));
  EXPECT_FLOAT_EQ(alpha(ui_paths::kCashGroup), 1);
  EXPECT_FLOAT_EQ(alpha(ui_paths::kPowerGroup), 1);
  // The buttons a new player did not see come back with the main screen.
  for (const char* path :
       {ui_paths::kZhuanButton, ui_paths::kSignButton, ui_paths::kOnlineButton}) {
    EXPECT_TRUE(at(path).active_self()) << path;
  }
  // The start button waits a second, then returns over a second, and only then is pressable.
  run_for(1.95);
  EXPECT_FALSE(button(ui_paths::kStartButton).enabled());
  run_for(0.06);
  EXPECT_TRUE(button(ui_paths::kStartButton).enabled());
  EXPECT_FLOAT_EQ(x(ui_paths::kStartButton), 0);
  // The hidden buttons slid out with the rest, so they come back to their own places.
  EXPECT_FLOAT_EQ(x(ui_paths::kStoreButton), kStoreX);
  EXPECT_FLOAT_EQ(x(ui_paths::kSignButton), kSignX);
  EXPECT_FLOAT_EQ(x(ui_paths::kZhuanButton), kZhuanX);
  EXPECT_FLOAT_EQ(x(ui_paths::kOnlineButton), kOnlineX);
  EXPECT_EQ(take_flow(), Strings{});
}

TEST_F(GameUiControllerTest, MainScreenSlidesUseTheirTravelEaseAndTheStartButtonReturnsToZero) {
  relaunch_as_returning_player(2);
  const float t = 0.5f;
  const float in = 1 - std::cos(std::numbers::pi_v<float> * t / 2);
  const float out = std::sin(std::numbers::pi_v<float> * t / 2);
  ASSERT_TRUE(press(ui_paths::kStartButton));
  run_for(t);
  struct Case {
    const char* path;
    float from;
    float travel;
    float eased;
  };
  const Case leaving[] = {{ui_paths::kStartButton, 0, -750, in},
                          {ui_paths::kStoreButton, kStoreX, 300, out},
                          {ui_paths::kSignButton, kSignX, 300, out},
                          {ui_paths::kZhuanButton, kZhuanX, -300, out},
                          {ui_paths::kOnlineButton, kOnlineX, -300, out}};
  for (const Case& c : leaving) EXPECT_NEAR(x(c.path), c.from + c.travel * c.eased, 0.5f) << c.path;
  run_for(1.0);
  for (const Case& c : leaving) EXPECT_FLOAT_EQ(x(c.path), c.from + c.travel) << c.path;
  // Not level 0: no guide.
  EXPECT_EQ(canvas->find("guide"), nullptr);
  // Something moved the start button meanwhile; its return is to 0 all the same.
  at(ui_paths::kStartButton).transform().set_local_position({-900, 40, 0});
  EventController::SendMessage(Game_State::Game_Over);
  run_for(2.05);
  back_to_main();
  for (const Case& c : leaving)
    EXPECT_FLOAT_EQ(x(c.path), c.path == ui_paths::kStartButton ? 0 : c.from) << c.path;
  EXPECT_TRUE(button(ui_paths::kStartButton).enabled());
}

TEST_F(GameUiControllerTest, AReturningPlayersStartGoesThroughTheRecommendationDecision) {
  relaunch_as_returning_player(4);
  (void)take_flow();
  ASSERT_TRUE(press(ui_paths::kStartButton));
  run_for(1.05);
  // No recommendation panel in this scene: the dispatcher starts the level itself.
  EXPECT_TRUE(log.contains("show_recommend"));
  EXPECT_EQ(take_flow(), (Strings{"Click_Start", "Enter_Game", "In_Game"}));
}

TEST_F(GameUiControllerTest, PressingStartAgainDuringTheLeaveSlideDoesNothing) {
  relaunch_as_returning_player(1);
  record().ph = 3;
  (void)take_flow();
  ASSERT_TRUE(press(ui_paths::kStartButton));
  // Early, halfway and just before the slide ends.
  for (const double step : {0.1, 0.4, 0.4}) {
    run_for(step);
    EXPECT_FALSE(press(ui_paths::kStartButton));
  }
  run_for(0.15);
  EXPECT_EQ(record().ph, 2);
  EXPECT_EQ(take_flow(), (Strings{"Click_Start", "Enter_Game", "In_Game"}));
}

TEST_F(GameUiControllerTest,
       TheLastStaminaPointStartsTheLevelAndTheNextStartOpensTheStaminaWindow) {
  relaunch_as_returning_player(1);
  record().ph = 1;
  record().show_ph = false;
  record().save();
  (void)take_flow();
  play_from_main();
  EXPECT_EQ(record().ph, 0);
  EXPECT_EQ(take_flow(), (Strings{"Click_Start", "Enter_Game", "In_Game"}));
  EventController::SendMessage(Game_State::Game_Over);
  run_for(2.05);
  back_to_main();
  (void)take_flow();

  // Out of stamina: the window opens instead; closing it leaves the main screen as it was.
  ASSERT_TRUE(press(ui_paths::kStartButton));
  EXPECT_TRUE(layer_shown("PH"));
  EXPECT_TRUE(button(ui_paths::kStartButton).enabled());
  ASSERT_TRUE(at("Layers/PH/First/BtnClose").get_component<engine::Button>()->press());
  run_for(1.5);
  EXPECT_FALSE(layer_shown("PH"));
  EXPECT_EQ(take_flow(), Strings{});
  EXPECT_FLOAT_EQ(x(ui_paths::kStartButton), 0);
  EXPECT_TRUE(button(ui_paths::kStartButton).enabled());

  // Taking the free refill starts the blocked level: no Click_Start, no further point spent.
  ASSERT_TRUE(press(ui_paths::kStartButton));
  ASSERT_TRUE(at("Layers/PH/First/BtnFree").get_component<engine::Button>()->press());
  EXPECT_FALSE(button(ui_paths::kStartButton).enabled());
  run_for(1.05);
  EXPECT_EQ(take_flow(), (Strings{"Enter_Game", "In_Game"}));
  EXPECT_EQ(record().ph, PHWindow::kFreePoints);
  EXPECT_FLOAT_EQ(x(ui_paths::kStartButton), -750);
}

TEST_F(GameUiControllerTest, ASkipPaidByAVideoWinsTheLevelAndAnUnfinishedVideoChangesNothing) {
  for (const bool completed : {false, true}) {
    SCOPED_TRACE(completed ? "video completed" : "video not completed");
    relaunch_as_returning_player(5);
    play_from_main();
    (void)take_flow();
    bridge->clear_calls();
    ASSERT_TRUE(press(ui_paths::kSkipButton));
    EXPECT_EQ(bus->sent, Strings{"Click"});
    EXPECT_EQ(videos_asked(), 1u);
    answer_video(completed);
    if (!completed) {
      run_for(2.5);
      EXPECT_EQ(take_flow(), Strings{});
      EXPECT_EQ(flow->m_state, Game_State::In_Game);
      EXPECT_FLOAT_EQ(x(ui_paths::kSkipButton), kSkipHome);
      continue;
    }
    EXPECT_EQ(take_flow(), (Strings{"Game_Over", "Firework"}));
    EXPECT_FLOAT_EQ(x(ui_paths::kSkipButton), kSkipHome + 300);
    EXPECT_FLOAT_EQ(x(ui_paths::kRestartButton), kRestartHome - 300);
    run_for(2.05);
    EXPECT_EQ(take_flow(), (Strings{"Game_Settlement", "Success"}));
    EXPECT_TRUE(layer_shown("Success"));
  }
}

TEST_F(GameUiControllerTest, ASkipDuringTheGameButtonsSlideStopsThemAndPlayNeverBegins) {
  relaunch_as_returning_player(5);
  ASSERT_TRUE(press(ui_paths::kStartButton));
  run_for(1.05);
  run_for(0.1);
  ASSERT_TRUE(press(ui_paths::kSkipButton));
  answer_video(true);
  run_for(0.6);
  EXPECT_EQ(flow->m_state, Game_State::Game_Over);
}

TEST_F(GameUiControllerTest, RestartRebuildsAtOnceAndShowsTheRecordButtonOnlyAfterTheCurtain) {
  relaunch_as_returning_player(5);
  play_from_main();
  (void)take_flow();
  log.clear();
  ASSERT_TRUE(press(ui_paths::kRestartButton));
  EXPECT_EQ(bus->sent, (Strings{"Click", "Restart"}));
  EXPECT_TRUE(log.contains("456"));
  EXPECT_GE(log.index_of("456"), 0);
  EXPECT_TRUE(log.contains("show"));
  EXPECT_TRUE(layer_shown("Load"));
  EXPECT_FALSE(record_button->active_self());
  run_for(2.95);
  EXPECT_FALSE(record_button->active_self());
  run_for(0.1);
  EXPECT_TRUE(record_button->active_self());
  EXPECT_FALSE(layer_shown("Load"));
  // The game buttons stay where they are; play goes on.
  EXPECT_FLOAT_EQ(x(ui_paths::kSkipButton), kSkipHome);
  EXPECT_EQ(flow->m_state, Game_State::In_Game);
}

TEST_F(GameUiControllerTest, DoorTapsRevealTheDoorButtonOnTheTenthAndHideItOnTheThirteenth) {
  build();
  struct Case {
    int taps;
    bool shown;
    int count;
  };
  const Case cases[] = {{1, false, 1},  {9, false, 9},  {10, true, 10}, {11, true, 11},
                        {12, true, 12}, {13, false, 0}, {22, false, 9}, {23, true, 10}};
  int done = 0;
  for (const Case& c : cases) {
    for (; done < c.taps; ++done) ASSERT_TRUE(press(ui_paths::kDoorButton));
    EXPECT_EQ(at(ui_paths::kOpenButton).active_self(), c.shown) << c.taps;
    EXPECT_EQ(controller->door_count, c.count) << c.taps;
  }
}

TEST_F(GameUiControllerTest, MainScreenButtonsOpenTheirLayers) {
  relaunch_as_returning_player(2);
  struct Case {
    const char* path;
    const char* layer;
    bool clicks;
  };
  at(ui_paths::kOpenButton).set_active(true);
  const Case cases[] = {{ui_paths::kSetButton, "Set", true},
                        {ui_paths::kStoreButton, "Store", true},
                        {ui_paths::kOpenButton, "Door", false}};
  for (const Case& c : cases) {
    bus->sent.clear();
    ASSERT_TRUE(press(c.path)) << c.path;
    EXPECT_TRUE(layer_shown(c.layer)) << c.path;
    EXPECT_EQ(bus->sent, c.clicks ? Strings{"Click"} : Strings{}) << c.path;
  }
  // A store layer with nothing in it yet would open unseen and never close: a logged no-op.
  engine::GameObject& store = *LayerGroup::Instance()->layer("Store");
  store.set_active(false);
  scene->destroy(*store.find("Shelf"));
  frames(1);
  log.clear();
  ASSERT_TRUE(press(ui_paths::kStoreButton));
  EXPECT_FALSE(layer_shown("Store"));
  EXPECT_TRUE(log.contains("store has nothing to show"));
  // Without the reward panels in this scene the sign-in and roulette calls are logged, not fatal.
  log.clear();
  ASSERT_TRUE(press(ui_paths::kSignButton));
  EXPECT_TRUE(log.contains("show_sign"));
  ASSERT_TRUE(press(ui_paths::kZhuanButton));
  EXPECT_TRUE(log.contains("show_turntable"));
}

// Every button the controller binds is a button in the shipped canvas, so no tap goes unheard.
TEST(GameUiControllerLayoutTest, TheShippedCanvasHasEveryButtonTheControllerBinds) {
  std::string error;
  const std::optional<GameData> data = load_game_data(default_asset_dir(), &error);
  ASSERT_TRUE(data) << error;
  const engine::Layout* layout = data->ui.layout(ui_paths::kCanvasLayout);
  ASSERT_NE(layout, nullptr);
  engine::Scene scene;
  engine::GameObject& root = layout->build(scene);
  for (const char* path : {ui_paths::kStartButton, ui_paths::kStoreButton, ui_paths::kSignButton,
                           ui_paths::kZhuanButton, ui_paths::kOnlineButton, ui_paths::kSetButton,
                           ui_paths::kDoorButton, ui_paths::kOpenButton}) {
    const engine::GameObject* object = root.find(path);
    ASSERT_NE(object, nullptr) << path;
    EXPECT_NE(object->get_component<engine::Button>(), nullptr) << path;
  }
  // The developer door stays hidden until it is tapped open.
  EXPECT_FALSE(root.find(ui_paths::kOpenButton)->active_self());
  for (const char* pill : {ui_paths::kCashGroup, ui_paths::kPowerGroup}) {
    EXPECT_NE(root.find(pill)->get_component<engine::CanvasGroup>(), nullptr) << pill;
  }
}

}  // namespace
}  // namespace pondrix
