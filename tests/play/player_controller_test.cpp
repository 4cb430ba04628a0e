#include "play/player_controller.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <numbers>

#include <gtest/gtest.h>

#include "engine/anim/animator.h"
#include "engine/render/mesh_renderer.h"
#include "engine/ui/canvas.h"
#include "engine/ui/pointer_input.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "framework/zorvane.h"
#include "map/board_templates.h"
#include "play/interface_paths.h"
#include "play/step_helper.h"
#include "play/step_window_helper.h"
#include "tests/play/play_fixture.h"
#include "tests/support/event_recorder.h"

namespace pondrix {
namespace {

using testing_support::kCross;
using testing_support::test_level;
using Texts = std::vector<std::string>;

class PieceTest : public testing_support::PlayFixture {
 protected:
  std::vector<LevelMessage> levels() const override { return {test_level(board())}; }
  virtual std::vector<std::string> board() const { return kCross; }

  void SetUp() override {
    PlayFixture::SetUp();
    for (const auto& [key, name] :
         std::vector<std::pair<EventKey, std::string>>{{Audio_Event::Down, "Down"},
                                                       {Audio_Event::Drop, "Drop"},
                                                       {Audio_Event::Wall, "Wall"},
                                                       {Game_Event::Update_Step, "Update_Step"},
                                                       {Game_State::Game_Over, "Game_Over"}}) {
      events.listen(key, name);
    }
  }

  // Starts, enters play with `steps` and forgets the events so far.
  void play(int steps) {
    start();
    enter_play();
    parts.piece->step = steps;
    events.sent.clear();
  }
  void move(float angle) {
    parts.piece->move_event(angle);
    settle();
  }
  [[nodiscard]] engine::Vec3 cell() const {
    const engine::Vec3 p = piece_position();
    return {std::round(p.x), std::round(p.y * 100) / 100, std::round(p.z)};
  }

  // Active copies of the paint effect standing at `at`.
  int paint_bursts_at(const engine::Vec3& at) const {
    int found = 0;
    std::function<void(const engine::GameObject&)> walk = [&](const engine::GameObject& o) {
      if (!o.active_self()) return;
      if (o.name() == std::string(kPaintEffectName) + "(Clone)" &&
          glm::distance(o.transform().position(), at) < 1e-4f) {
        ++found;
      }
      for (std::size_t i = 0; i < o.child_count(); ++i) walk(*o.child(i));
    };
    for (const auto& root : scene->roots()) walk(*root);
    return found;
  }

  testing_support::EventRecorder events;
};

TEST_F(PieceTest, TheDropLandsOnTheStartTileAndPaintsItOnce) {
  start();
  EXPECT_EQ(piece_position(), engine::Vec3(3, 0, 3));
  EXPECT_EQ(parts.flow->active_count(), 1);
  EXPECT_EQ(parts.flow->total_count(), 9);
  EXPECT_EQ(painted(), 1);
  EXPECT_EQ(events.sent, (Texts{"Update_Step", "Drop"}))
      << "the budget is loaded on the first frame; the landing paints, the flow not being in play";
  EXPECT_TRUE(parts.piece->last_first);
}

struct AngleCase {
  float angle;
  engine::Vec3 destination;
};

void PrintTo(const AngleCase& c, std::ostream* os) {
  *os << "angle " << c.angle << " to (" << c.destination.x << ", " << c.destination.z << ")";
}

class AngleTest : public PieceTest, public ::testing::WithParamInterface<AngleCase> {};

TEST_P(AngleTest, TheAnglePicksTheDirectionWithTheBoundariesGoingBehind) {
  play(5);
  move(GetParam().angle);
  EXPECT_EQ(cell(), GetParam().destination) << "angle " << GetParam().angle;
  EXPECT_EQ(parts.piece->step, 4);
  EXPECT_EQ(painted(), 3) << "the start and the two tiles of that arm";
}

const engine::Vec3 kUp{3, 0, 5}, kDown{3, 0, 1}, kLeft{1, 0, 3}, kRight{5, 0, 3};

INSTANTIATE_TEST_SUITE_P(Angles, AngleTest,
                         ::testing::Values(AngleCase{0, kUp}, AngleCase{44.9f, kUp},
                                           AngleCase{-44.9f, kUp}, AngleCase{45, kDown},
                                           AngleCase{45.1f, kLeft}, AngleCase{90, kLeft},
                                           AngleCase{134.9f, kLeft}, AngleCase{135, kDown},
                                           AngleCase{180, kDown}, AngleCase{-180, kDown},
                                           AngleCase{-135, kDown}, AngleCase{-134.9f, kRight},
                                           AngleCase{-90, kRight}, AngleCase{-45, kDown}));

class CorridorTest : public PieceTest {
 protected:
  // S at x = 1, three tiles to its right, then the wall at x = 5; the walls above, below and to
  // the left are next door. The walled-in tile at x = 6 keeps the level from being won.
  std::vector<std::string> board() const override { return {"########", "#Sooo#o#", "########"}; }
};

TEST_F(CorridorTest, ASlideCoversTheRoomInFrontOfTheBlockerAtTwentyUnitsASecond) {
  play(3);
  EventController::SendMessage(Game_Event::Update_Step);
  EXPECT_EQ(parts.counter->show->text, "3");
  events.sent.clear();
  parts.piece->move_event(-90);  // right: the wall's face is 3.5 away
  EXPECT_EQ(parts.piece->step, 2) << "the step is spent when the slide starts";
  EXPECT_EQ(parts.counter->show->text, "2");
  EXPECT_EQ(events.sent, (Texts{"Update_Step"}));
  EXPECT_TRUE(parts.piece->is_moving);
  frames(6);  // 0.1 s: two thirds of the way
  EXPECT_NEAR(piece_position().x, 3.0f, 0.05f);
  frames(2);
  EXPECT_LT(piece_position().x, 4.0f);
  frames(2);  // 0.15 s have passed
  EXPECT_EQ(piece_position(), engine::Vec3(4, 0, 1));
  settle();
  EXPECT_FALSE(parts.piece->is_moving);
  EXPECT_EQ(painted(), 4);
  EXPECT_EQ(events.sent, (Texts{"Update_Step", "Down", "Down", "Down", "Wall"}));
}

TEST_F(CorridorTest, NoRoomInFrontRefusesTheMoveAndSpendsNothing) {
  play(3);
  for (const float angle : {0.0f, 180.0f, 90.0f}) {  // walls up, down and left are next door
    parts.piece->move_event(angle);
    frames(2);
    EXPECT_FALSE(parts.piece->is_moving);
  }
  EXPECT_EQ(parts.piece->step, 3);
  EXPECT_TRUE(events.sent.empty());
  EXPECT_EQ(piece_position(), engine::Vec3(1, 0, 1));

  // Off the cell's centre, 0.58 from the wall's face: still no room for a slide.
  parts.piece->game_object().transform().set_position({1.08f, 0, 1});
  parts.piece->move_event(90);
  frames(2);
  EXPECT_FALSE(parts.piece->is_moving);
  EXPECT_EQ(parts.piece->step, 3);
}

// Tiles to the right of the start and no wall at their end: a ray that meets nothing.
class OpenEndTest : public PieceTest {
 protected:
  std::vector<std::string> board() const override { return {"#####", "#Soo.", "#####"}; }
};

TEST_F(OpenEndTest, ARayThatMeetsNothingRefusesTheMove) {
  play(3);
  parts.piece->move_event(-90);
  frames(2);
  EXPECT_FALSE(parts.piece->is_moving);
  EXPECT_EQ(parts.piece->step, 3);
  EXPECT_TRUE(events.sent.empty());
  EXPECT_EQ(piece_position(), engine::Vec3(1, 0, 1));
}

TEST_F(CorridorTest, RequestsDuringASlideAreIgnoredWhereverTheyPoint) {
  play(3);
  parts.piece->move_event(-90);
  frames(2);
  parts.piece->move_event(-90);
  parts.piece->move_event(90);
  parts.piece->move_event(0);
  EXPECT_EQ(parts.piece->step, 2);
  settle();
  EXPECT_EQ(cell(), engine::Vec3(4, 0, 1));
  // Back again: the slide home repaints three tiles and does not count them.
  move(90);
  EXPECT_EQ(cell(), engine::Vec3(1, 0, 1));
  EXPECT_EQ(parts.flow->active_count(), 4);
  EXPECT_EQ(parts.piece->step, 1);
}

TEST_F(CorridorTest, MovesOutsidePlayAreRefused) {
  start();
  parts.piece->step = 3;
  for (const Game_State state :
       {Game_State::Standby, Game_State::Enter_Game, Game_State::Game_Over, Game_State::In_Main}) {
    parts.flow->m_state = state;
    parts.piece->move_event(-90);
    frames(2);
    EXPECT_FALSE(parts.piece->is_moving) << static_cast<int>(state);
  }
  EXPECT_EQ(parts.piece->step, 3);
}

// The last step: a slide that paints the last tile wins and opens nothing; one that does not
// opens the out-of-steps window when it ends, and from then on no move is accepted.
class LastStepTest : public PieceTest {
 protected:
  // S at (1, 1); tiles right to x = 3 and up from there to z = 3.
  std::vector<std::string> board() const override {
    return {"#####", "###o#", "###o#", "#Soo#", "#####"};
  }
};

TEST_F(LastStepTest, TheLastStepThatWinsOpensNoWindow) {
  play(2);
  move(-90);
  EXPECT_FALSE(step_window_open());
  move(0);
  EXPECT_EQ(parts.flow->m_state, Game_State::Game_Over);
  EXPECT_EQ(parts.piece->step, 0);
  EXPECT_FALSE(step_window_open()) << "the win took the flow out of play first";
}

TEST_F(LastStepTest, TheLastStepThatDoesNotWinOpensTheWindowAndThenNothingMoves) {
  play(1);
  move(-90);
  EXPECT_TRUE(step_window_open());
  EXPECT_EQ(parts.flow->m_state, Game_State::In_Game);
  EXPECT_EQ(bridge->call_texts("VisableBanner"), Texts{"VisableBanner(0)"})
      << "the window hides the banner when it opens";

  // Closing abandons the level: the header buttons go back where the main screen wants them,
  // the record button hides, and the flow returns to the main screen on the same level.
  engine::GameObject* skip = scene->find("Canvas/Head/BtnSkip");
  engine::GameObject* restart = scene->find("Canvas/Head/BtnRestart");
  engine::GameObject& record = scene->create_object("VideoRecordBtn");
  ADController::VideoRecordBtn = engine::Handle<engine::GameObject>(record);
  const engine::Vec3 skip_at = skip->transform().local_position();
  const engine::Vec3 restart_at = restart->transform().local_position();
  testing_support::EventRecorder flow_events;
  flow_events.listen(Audio_Event::Click, "Click");
  flow_events.listen(Game_State::Enter_Main, "Enter_Main");
  parts.step_window->on_click_close();
  EXPECT_FALSE(step_window_open());
  EXPECT_EQ(flow_events.sent, (Texts{"Click", "Enter_Main"}));
  EXPECT_EQ(skip->transform().local_position(), skip_at + engine::Vec3(300, 0, 0));
  EXPECT_EQ(restart->transform().local_position(), restart_at - engine::Vec3(300, 0, 0));
  EXPECT_FALSE(record.active_self());
  EXPECT_EQ(parts.flow->m_state, Game_State::Enter_Main);
  EXPECT_FALSE(parts.counter->son->active_self()) << "the counter hides on the main screen";
  EXPECT_EQ(Zorvane::Instance()->player_data.level, 0);

  parts.flow->m_state = Game_State::In_Game;
  parts.piece->move_event(0);
  frames(2);
  EXPECT_FALSE(parts.piece->is_moving) << "no steps: refused even with the window closed";

  // The next game of the same level has the full budget again.
  EventController::SendMessage(Game_State::Enter_Game);
  EXPECT_EQ(parts.piece->step, Zorvane::Instance()->get_steps(0));
  EXPECT_EQ(parts.counter->show->text, std::to_string(parts.piece->step));
  EXPECT_TRUE(parts.counter->son->active_self());
  ADController::VideoRecordBtn.reset();
}

TEST_F(LastStepTest, ACompletedVideoBuysFiveStepsAndTheCounterShowsThem) {
  play(1);
  move(-90);
  ASSERT_TRUE(step_window_open());
  parts.step_window->on_click_video();
  EXPECT_EQ(bridge->call_texts("ShowVideo"), Texts{"ShowVideo()"});
  bridge->reply("TolvaniAdsManager", "VideoRewardFail");
  frames(1);
  EXPECT_TRUE(step_window_open()) << "a failed video leaves the window open";
  EXPECT_EQ(parts.piece->step, 0);

  parts.step_window->on_click_video();
  bridge->reply("TolvaniAdsManager", "VideoRewardCallBack");
  frames(1);
  EXPECT_FALSE(step_window_open());
  EXPECT_EQ(parts.piece->step, 5);
  EXPECT_EQ(parts.counter->show->text, "5");
  move(0);
  EXPECT_EQ(parts.flow->m_state, Game_State::Game_Over);
}

// The window's laid-out buttons, pressed as a finger presses them: through the pointer stream at
// their centres, routed by the interface to the topmost element.
class StepWindowTapTest : public LastStepTest {
 protected:
  void tap(const char* path) {
    engine::GameObject* button = parts.step_window->game_object().find(path);
    ASSERT_TRUE(button && button->active_in_hierarchy()) << path;
    const engine::LayoutFrame frame =
        engine::layout_frame(*button, engine::Canvas::kReferenceResolution);
    const engine::Vec2 at = frame.canvas_point(frame.rect.center());
    auto& input = scene->service<engine::PointerInput>();
    input.press(0, at);
    frames(1);
    input.release(0, at);
    frames(1);
  }
};

TEST_F(StepWindowTapTest, TheVideoButtonBuysStepsAndTheCloseButtonLeaves) {
  play(1);
  move(-90);
  ASSERT_TRUE(step_window_open());
  tap(ui_paths::kStepVideoButton);
  EXPECT_EQ(bridge->call_texts("ShowVideo"), Texts{"ShowVideo()"});
  bridge->reply("TolvaniAdsManager", "VideoRewardCallBack");
  frames(1);
  EXPECT_FALSE(step_window_open());
  EXPECT_EQ(parts.piece->step, 5);
  EXPECT_EQ(parts.flow->m_state, Game_State::In_Game) << "the tap did not reach the joystick";

  parts.piece->step = 0;
  parts.layers->open_layer("Step");
  testing_support::EventRecorder flow_events;
  flow_events.listen(Game_State::Enter_Main, "Enter_Main");
  tap(ui_paths::kStepCloseButton);
  EXPECT_FALSE(step_window_open());
  EXPECT_EQ(flow_events.sent, Texts{"Enter_Main"});
}

TEST_F(PieceTest, ARepaintIsNotCountedAndTheStopOnAPaintedTileShowsTheBurst) {
  play(5);
  const engine::Vec3 top_burst = engine::Vec3(3, 0, 5) + engine::Vec3(0, 0.86f, 0);
  move(0);  // up: two new tiles
  EXPECT_EQ(events.sent, (Texts{"Update_Step", "Down", "Down", "Wall"}));
  EXPECT_TRUE(parts.piece->last_first);
  EXPECT_EQ(paint_bursts_at(top_burst), 1) << "a stop on a new tile shows only that tile's burst";
  events.sent.clear();

  move(180);  // down through the start to the bottom arm: two repaints, then two new tiles
  EXPECT_EQ(events.sent, (Texts{"Update_Step", "Down", "Down", "Wall"}));
  EXPECT_EQ(parts.flow->active_count(), 5);
  events.sent.clear();

  const int bursts_before = paint_bursts_at(top_burst);
  move(0);  // up again: everything on the way is painted
  EXPECT_EQ(events.sent, (Texts{"Update_Step", "Wall"}));
  EXPECT_FALSE(parts.piece->last_first);
  EXPECT_EQ(parts.flow->active_count(), 5);
  // The arrival burst: one more paint effect copy at the piece, raised by 0.86.
  EXPECT_EQ(paint_bursts_at(top_burst), bursts_before + 1);
}

TEST_F(PieceTest, SkinZeroPaintsInTheLevelColourAndOtherSkinsInTheirOwn) {
  struct Case {
    int skin;
    engine::Vec4 paint;
  };
  const Case cases[] = {{0, testing_support::kLevelColor},
                        {3, {0xba / 255.0f, 0x6f / 255.0f, 1.0f, 1.0f}},
                        {16, {1.0f, 0xde / 255.0f, 0.0f, 1.0f}}};
  start();
  for (const Case& c : cases) {
    Zorvane::Instance()->player_data.used_skin = c.skin;
    EventController::SendMessage(UIEvent::Skin_Change);
    const engine::Vec4 paint = parts.piece->get_my_color();
    EXPECT_NEAR(glm::distance(paint, c.paint), 0, 1e-5f) << "skin " << c.skin;
    // The tile under the piece takes the new colour at once.
    SlidewayItem* start_tile = tiles().front();
    auto* renderer = start_tile->game_object().get_component<engine::MeshRenderer>();
    EXPECT_NEAR(glm::distance(renderer->shared_material()->color(), c.paint), 0, 1e-5f);
  }
}

TEST(PieceColours, TheSkinTableParsesAsHtmlColours) {
  EXPECT_EQ(PlayerController::parse_html_color("#3372f3"),
            engine::Vec4(0x33 / 255.0f, 0x72 / 255.0f, 0xf3 / 255.0f, 1));
  EXPECT_EQ(PlayerController::parse_html_color("#FFFFFF"), engine::Vec4(1, 1, 1, 1));
  for (const char* bad : {"", "3372f3", "#3372f", "#3372f3a", "#33g2f3"}) {
    EXPECT_EQ(PlayerController::parse_html_color(bad), std::nullopt) << bad;
  }
}

TEST_F(PieceTest, ARestartInTheMiddleOfASlideDropsThePieceOnTheNewBoardWithNothingLeftOver) {
  play(5);
  parts.piece->move_event(0);
  frames(2);
  ASSERT_TRUE(parts.piece->is_moving);
  events.sent.clear();
  EventController::SendMessage(Game_Event::Restart);
  // The drop eases in (sine-in): a quarter of the way into its time it has fallen
  // 1 - cos(pi / 8) of the height, where an even fall would have covered a quarter.
  const double dropped_at = scene->time().time;
  run_game_seconds(PlayerController::kDropSeconds / 4);
  const double t = (scene->time().time - dropped_at) / PlayerController::kDropSeconds;
  EXPECT_NEAR(piece_position().y,
              PlayerController::kDropHeight * std::cos(std::numbers::pi * t / 2), 0.02);
  settle();
  run_for(1);
  // In play the drop enters the start tile and paints it; the landing then finds the piece's
  // own last tile below and says nothing more.
  EXPECT_EQ(std::count(events.sent.begin(), events.sent.end(), "Down"), 1);
  EXPECT_EQ(std::count(events.sent.begin(), events.sent.end(), "Drop"), 0);
  EXPECT_EQ(piece_position(), engine::Vec3(3, 0, 3));
  EXPECT_FALSE(parts.piece->is_moving);
  EXPECT_EQ(parts.flow->active_count(), 1) << "only the new start tile counts";
  EXPECT_EQ(painted(), 1);
  EXPECT_EQ(parts.piece->step, Zorvane::Instance()->get_steps(0)) << "the budget is refilled";
  EXPECT_FALSE(step_window_open());
}

// A rebuilt board takes the old boards' items back from the pool, so the tile the piece last
// entered may come back as the new start tile: the landing outside play still paints it.
TEST_F(PieceTest, EachRebuildOutsidePlayPaintsItsStartTileOnLanding) {
  start();
  const Game_State outside = parts.flow->m_state;
  enter_play();
  move(0);
  ASSERT_FALSE(parts.piece->is_moving);
  parts.flow->m_state = outside;
  for (int build = 0; build < 8; ++build) {
    EventController::SendMessage(Game_Event::Restart);
    run_game_seconds(0.75);
    EXPECT_EQ(painted(), 1) << "rebuild " << build;
  }
}

// A long frame carries the piece across several tiles between two physics steps of contacts;
// every one is still entered, in order, and the arrival sees them all.
class FrameRateTest : public PieceTest, public ::testing::WithParamInterface<double> {
 protected:
  std::vector<std::string> board() const override { return {"######", "#Sooo#", "######"}; }
};

TEST_P(FrameRateTest, ALongFrameSkipsNoTile) {
  frame_seconds = GetParam();
  play(1);
  parts.piece->move_event(-90);
  settle();
  EXPECT_EQ(painted(), 4);
  EXPECT_EQ(parts.flow->m_state, Game_State::Game_Over);
  EXPECT_FALSE(step_window_open());
  EXPECT_EQ(events.sent, (Texts{"Update_Step", "Down", "Down", "Down", "Game_Over", "Wall"}));
}

INSTANTIATE_TEST_SUITE_P(Rates, FrameRateTest, ::testing::Values(1.0 / 60, 1.0 / 5, 1.0 / 2));

}  // namespace
}  // namespace pondrix
