/*
 * Drives a GameController by events, frames and tile counts, and checks the states it records, the
 * ads and screenshot it asks for and the moment it declares a win. Each test gets a fresh scene
 * holding the controller and a PlanManager, while the events listened for land by name, in order
 * of sending, in events.sent. The first frame already sends Create_Map and BGM, so a test that
 * checks later events runs that frame and then empties the list.
 */
#include "play/game_controller.h"

#include <gtest/gtest.h>

#include "engine/core/scene.h"
#include "engine/render/screen_capture.h"
#include "rewards/ad_controller.h"
#include "rewards/plan_manager.h"
#include "tests/support/event_recorder.h"
#include "tests/support/scene_fixture.h"

namespace pondrix {
namespace {

using Sent = std::vector<std::string>;

class GameControllerTest : public testing_support::SceneFixture {
 protected:
  void SetUp() override {
    EventController::Clear();
    ADController::reset_for_tests();
    engine::GameObject& root = scene->create_object("Game");
    flow = &root.add_component<GameController>();
    plan = &root.add_component<PlanManager>();
    // Listening starts before the scene loads, so the first test can show that loading alone sends
    // none of these four events.
    events.listen(Game_Event::Create_Map, "Create_Map");
    events.listen(Audio_Event::BGM, "BGM");
    events.listen(Game_State::Game_Over, "Game_Over");
    events.listen(Game_Event::Firework, "Firework");
    scene->load();
  }
  void TearDown() override {
    SceneFixture::TearDown();
    EventController::Clear();
  }

  // Both point at components owned by the scene's Game object, so they must not be used once the
  // scene is torn down.
  GameController* flow = nullptr;
  PlanManager* plan = nullptr;
  testing_support::EventRecorder events;
};

TEST_F(GameControllerTest,
       FirstFrameBuildsTheBoardStartsMusicAndPlacesTheStartAdOneRealSecondLater) {
  EXPECT_EQ(GameController::Instance(), flow);
  EXPECT_TRUE(events.sent.empty());
  frames(1);
  EXPECT_EQ(events.sent, (Sent{"Create_Map", "BGM"}));
  EXPECT_EQ(flow->m_state, Game_State::Standby);

  scene->set_time_scale(0);  // the wait is on real time
  // The request has to fall between 0.9 s and 1.1 s. With the time scale at 0, a wait on game time
  // would never end and the second check would fail.
  run_for(0.9);
  EXPECT_TRUE(ADController::more_ad_requests().empty());
  run_for(0.2);
  EXPECT_EQ(ADController::more_ad_requests(), (std::vector<int>{ADController::game_start}));
}

TEST_F(GameControllerTest, RecordsEachAnnouncedState) {
  frames(1);
  // Each pair is the state sent and the state expected afterwards. The rows share one controller,
  // so their order matters: the In_Game row expects the Enter_Game left by the row before it, and
  // the Click_Start check below expects the Failed left by the last row.
  const std::pair<Game_State, Game_State> cases[] = {
      {Game_State::Enter_Game, Game_State::Enter_Game},
      {Game_State::In_Game, Game_State::Enter_Game},  // In_Game is written by the game screen
      {Game_State::Game_Over, Game_State::Game_Over},
      {Game_State::Game_Settlement, Game_State::Game_Settlement},
      {Game_State::Success, Game_State::Success},
      {Game_State::Enter_Main, Game_State::Enter_Main},
      {Game_State::In_Main, Game_State::In_Main},
      {Game_State::Failed, Game_State::Failed},
  };
  for (const auto& [sent, expected] : cases) {
    EventController::SendMessage(sent);
    EXPECT_EQ(flow->m_state, expected) << "after sending " << static_cast<int>(sent);
  }
  EventController::SendMessage(UIEvent::Click_Start);
  EXPECT_EQ(flow->m_state, Game_State::Failed) << "Click_Start changes nothing";
}

TEST_F(GameControllerTest, InGameTakesTheShareScreenshotOneRealSecondLater) {
  frames(1);
  // Game time stands still (the no-network overlay): the wait is in real time all the same.
  scene->set_time_scale(0);
  EventController::SendMessage(Game_State::In_Game);
  run_for(0.5);
  EXPECT_EQ(plan->captures_taken(), 0);
  run_for(0.6);
  EXPECT_EQ(plan->captures_taken(), 1);
  // Headless, the kept capture is filled with a blank picture of the reference screen.
  frames(1);
  ASSERT_NE(plan->capture(), nullptr);
  EXPECT_EQ(plan->capture()->width, engine::ScreenCapture::kHeadlessWidth);
}

TEST_F(GameControllerTest, EnterMainPlacesTheGameEndAdOncePerSendAndADisabledFlowHearsNothing) {
  frames(1);
  EventController::SendMessage(Game_State::Enter_Main);
  EXPECT_EQ(ADController::more_ad_requests(), (std::vector<int>{ADController::game_end}));

  flow->set_enabled(false);
  EventController::SendMessage(Game_State::Enter_Game);
  EXPECT_EQ(flow->m_state, Game_State::Enter_Main);
  // Switching on, off and on again would pile up registrations if disabling did not remove them.
  // One send must then add one request to the one from the start of the test, making 2.
  flow->set_enabled(true);
  flow->set_enabled(false);
  flow->set_enabled(true);
  EventController::SendMessage(Game_State::Enter_Main);
  EXPECT_EQ(ADController::more_ad_requests().size(), 2u) << "one registration after re-enabling";
}

TEST_F(GameControllerTest, TheTileThatCompletesTheBoardWins) {
  frames(1);
  events.sent.clear();
  flow->update_all_slideway_count(12);
  flow->reset_active_slideway_count();
  for (int i = 0; i < 11; ++i) flow->active_slideway();
  EXPECT_TRUE(events.sent.empty());
  EXPECT_EQ(log.lines().back(), "11/12");

  flow->active_slideway();
  EXPECT_EQ(events.sent, (Sent{"Game_Over", "Firework"}));
  const int count_line = log.index_of("12/12");
  ASSERT_GE(count_line, 0);
  EXPECT_EQ(log.lines()[count_line + 1], "win");
  // The search starts at the count line, so a banner line logged before the last tile does not
  // count.
  EXPECT_NE(log.index_of("横幅关闭...........0", count_line), -1);
  EXPECT_EQ(flow->m_state, Game_State::Game_Over);
}

TEST_F(GameControllerTest, AResetBoardCountsFromZeroAgain) {
  frames(1);
  flow->update_all_slideway_count(3);
  flow->active_slideway();
  flow->active_slideway();
  flow->reset_active_slideway_count();  // restart: the piece is dropped again
  events.sent.clear();
  // Two tiles before the reset and one after make three, the board's total. Had the reset kept the
  // old count, this call would reach 3/3 and send Game_Over.
  flow->active_slideway();  // the start tile on landing
  EXPECT_EQ(flow->active_count(), 1);
  EXPECT_EQ(log.lines().back(), "1/3");
  EXPECT_TRUE(events.sent.empty());
}

}  // namespace
}  // namespace pondrix
