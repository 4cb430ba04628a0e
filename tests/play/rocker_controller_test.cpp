#include "play/rocker_controller.h"

#include <gtest/gtest.h>

#include "engine/ui/pointer_input.h"
#include "engine/ui/rect_transform.h"
#include "tests/play/play_fixture.h"

namespace pondrix {
namespace {

using testing_support::kCross;
using testing_support::test_level;

engine::PointerEvent pointer(engine::PointerPhase phase, engine::Vec2 at) {
  engine::PointerEvent e;
  e.phase = phase;
  e.position = at;
  return e;
}

class RockerTest : public testing_support::PlayFixture,
                   public ::testing::WithParamInterface<RockerType> {
 protected:
  std::vector<LevelMessage> levels() const override { return {test_level(kCross)}; }
  RockerType joystick_type() const override { return GetParam(); }

  void SetUp() override {
    PlayFixture::SetUp();
    start();
    rocker = parts.joystick.get();
    base = rocker->background.get();
    knob = rocker->handle.get();
  }
  void down(engine::Vec2 at) { rocker->on_pointer_down(pointer(engine::PointerPhase::down, at)); }
  void drag(engine::Vec2 at) { rocker->on_drag(pointer(engine::PointerPhase::drag, at)); }
  void up(engine::Vec2 at) { rocker->on_pointer_up(pointer(engine::PointerPhase::up, at)); }
  [[nodiscard]] bool base_shown() const { return base->game_object().active_self(); }
  [[nodiscard]] engine::Vec2 radius() const { return kJoystickSize * 0.5f; }

  RockerController* rocker = nullptr;
  engine::RectTransform* base = nullptr;
  engine::RectTransform* knob = nullptr;
};

TEST_P(RockerTest, TheBaseShowsAsTheModeSaysAndOnlyTheFreeModesFollowTheTouch) {
  const bool fixed = GetParam() == RockerType::Fixed;
  EXPECT_EQ(base_shown(), fixed) << "before the first touch";
  EXPECT_EQ(rocker->base_center(), kJoystickPosition);
  enter_play();

  const engine::Vec2 touch{200, 500};
  down(touch);
  EXPECT_TRUE(base_shown());
  EXPECT_EQ(rocker->base_center(), fixed ? kJoystickPosition : touch);
  up(touch);
  EXPECT_EQ(base_shown(), fixed) << "a release hides a free base";
  EXPECT_EQ(knob->anchored_position, engine::Vec2(0, 0));
}

TEST_P(RockerTest, EachDirectionOfTheKnobGivesItsAngleAndItsMove) {
  enter_play();
  struct Case {
    engine::Vec2 push;  // from the base's centre, in radii
    float angle;
    engine::Vec3 destination;
  };
  const Case cases[] = {{{0, 0.8f}, 0, {3, 0, 5}},
                        {{-0.8f, 0}, 90, {1, 0, 3}},
                        {{0.8f, 0}, -90, {5, 0, 3}},
                        {{0, -0.8f}, 180, {3, 0, 1}}};
  for (const Case& c : cases) {
    EventController::SendMessage(Game_Event::Restart);  // back on the start tile
    run_for(1);
    parts.piece->step = 3;
    down(kJoystickPosition);
    const engine::Vec2 at = rocker->base_center() + c.push * radius();
    drag(at);
    EXPECT_NEAR(rocker->y_aixs, c.angle, 1e-3f);
    EXPECT_NEAR(glm::distance(rocker->input, c.push), 0, 1e-5f);
    EXPECT_NEAR(glm::distance(knob->anchored_position, c.push * radius()), 0, 1e-3f);
    up(at);
    settle();
    EXPECT_EQ(piece_position(), c.destination) << "angle " << c.angle;
  }
}

TEST_P(RockerTest, PastTheRimTheKnobStaysOnItAndTheAngleFollowsTheFinger) {
  enter_play();
  parts.piece->step = 0;  // the piece refuses: only the knob is watched here
  down(kJoystickPosition);
  const engine::Vec2 centre = rocker->base_center();
  drag(centre + engine::Vec2(-3, 3) * radius());
  EXPECT_NEAR(glm::length(rocker->input), 1, 1e-5f);
  EXPECT_NEAR(rocker->y_aixs, 45, 1e-3f);
  if (GetParam() == RockerType::Dynamic) {
    // The base trails the finger by the distance past the threshold.
    EXPECT_GT(glm::distance(rocker->base_center(), centre), radius().x);
  } else {
    EXPECT_EQ(rocker->base_center(), centre);
  }
}

TEST_P(RockerTest, AKnobAtTheCentreSendsThePreviousAngleAgain) {
  enter_play();
  parts.piece->step = 3;
  down(kJoystickPosition);
  const engine::Vec2 centre = rocker->base_center();
  drag(centre + engine::Vec2(0.5f, 0) * radius());
  EXPECT_NEAR(rocker->y_aixs, -90, 1e-3f);
  settle();
  EXPECT_EQ(piece_position(), engine::Vec3(5, 0, 3));
  // Back to the centre: the knob rests, the angle stays -90, and the piece hears it again
  // (it is against the wall now, so nothing moves).
  drag(rocker->base_center());
  EXPECT_EQ(knob->anchored_position, engine::Vec2(0, 0));
  EXPECT_NEAR(rocker->y_aixs, -90, 1e-3f);
  EXPECT_EQ(parts.piece->step, 2);
}

TEST_P(RockerTest, TheDeadZoneHoldsTheKnobAtTheCentre) {
  enter_play();
  rocker->DeadZone(-0.3f);
  EXPECT_EQ(rocker->DeadZone(), 0.3f) << "kept as a magnitude";
  parts.piece->step = 3;
  rocker->y_aixs = 90;  // the angle of an earlier drag: left, where the piece has room
  down(kJoystickPosition);
  drag(rocker->base_center() + engine::Vec2(0.2f, 0.2f) * radius());
  EXPECT_EQ(rocker->input, engine::Vec2(0, 0));
  EXPECT_EQ(rocker->y_aixs, 90);
  // The knob rests at the centre and the piece still hears the kept angle.
  settle();
  EXPECT_EQ(piece_position(), engine::Vec3(1, 0, 3));
  EXPECT_EQ(parts.piece->step, 2);
}

TEST_P(RockerTest, OutsidePlayTouchesMoveNothingAndReachNoOne) {
  parts.piece->step = 3;
  const engine::Vec2 centre_before = rocker->base_center();
  for (const Game_State state :
       {Game_State::Standby, Game_State::Enter_Game, Game_State::Game_Over, Game_State::In_Main}) {
    parts.flow->m_state = state;
    down({100, 100});
    drag({100, 900});
    EXPECT_EQ(knob->anchored_position, engine::Vec2(0, 0));
    EXPECT_EQ(rocker->base_center(), centre_before);
  }
  frames(5);
  EXPECT_EQ(piece_position(), engine::Vec3(3, 0, 3));

  // A knob left off centre in play stays there when released outside play.
  parts.flow->m_state = Game_State::In_Game;
  parts.piece->step = 0;
  down(kJoystickPosition);
  drag(rocker->base_center() + engine::Vec2(0, 0.5f) * radius());
  const engine::Vec2 held = knob->anchored_position;
  parts.flow->m_state = Game_State::Game_Over;
  up({0, 0});
  EXPECT_EQ(knob->anchored_position, held);
}

INSTANTIATE_TEST_SUITE_P(Modes, RockerTest,
                         ::testing::Values(RockerType::Fixed, RockerType::Floating,
                                           RockerType::Dynamic),
                         [](const auto& info) {
                           switch (info.param) {
                             case RockerType::Fixed:
                               return "Fixed";
                             case RockerType::Floating:
                               return "Floating";
                             default:
                               return "Dynamic";
                           }
                         });

// Dynamic mode with the threshold at the rim: dragging to twice the radius moves the base by
// one radius toward the finger.
class DynamicRockerTest : public RockerTest {};

TEST_P(DynamicRockerTest, TheBaseTrailsTheFingerPastTheThreshold) {
  enter_play();
  rocker->MoveThreshold = 1;
  parts.piece->step = 0;
  down(kJoystickPosition);
  const engine::Vec2 centre = rocker->base_center();
  drag(centre + engine::Vec2(2, 0) * radius());
  EXPECT_NEAR(glm::distance(rocker->base_center(), centre + engine::Vec2(radius().x, 0)), 0, 1e-3f);
}

INSTANTIATE_TEST_SUITE_P(Dynamic, DynamicRockerTest, ::testing::Values(RockerType::Dynamic));

// In the free modes the base comes to the finger, so a drag steers by its own direction wherever
// on the screen it starts; the first few units of a press (a finger's jitter) pick nothing.
class FreeRockerTest : public RockerTest {
 protected:
  engine::PointerEvent from_press(engine::PointerPhase phase, engine::Vec2 at, engine::Vec2 press) {
    engine::PointerEvent e = pointer(phase, at);
    e.press_position = press;
    return e;
  }
};

TEST_P(FreeRockerTest, TheDragsOwnDirectionSteersWhereverItStarts) {
  enter_play();
  rocker->drag_threshold = 16;
  struct Case {
    engine::Vec2 press;
    engine::Vec2 way;  // the drag's direction on screen
    engine::Vec3 destination;
  };
  // Presses above, beside and below the laid-out base: a fixed base would read some of these
  // drags as the opposite move.
  const Case cases[] = {{{600, 1000}, {0, 1}, {3, 0, 5}},
                        {{120, 900}, {-1, 0}, {1, 0, 3}},
                        {{700, 150}, {1, 0}, {5, 0, 3}},
                        {{375, 1100}, {0, -1}, {3, 0, 1}}};
  for (const Case& c : cases) {
    EventController::SendMessage(Game_Event::Restart);
    run_for(1);
    parts.piece->step = 3;
    rocker->on_pointer_down(from_press(engine::PointerPhase::down, c.press, c.press));
    EXPECT_EQ(rocker->base_center(), c.press);
    // A jitter the other way stays below the threshold: no angle, no move.
    rocker->on_drag(from_press(engine::PointerPhase::drag, c.press - c.way * 6.0f, c.press));
    EXPECT_EQ(knob->anchored_position, engine::Vec2(0, 0));
    EXPECT_FALSE(parts.piece->is_moving);
    rocker->on_drag(from_press(engine::PointerPhase::drag, c.press + c.way * 60.0f, c.press));
    rocker->on_pointer_up(from_press(engine::PointerPhase::up, c.press + c.way * 60.0f, c.press));
    settle();
    EXPECT_EQ(piece_position(), c.destination) << "pressed at " << c.press.x << "," << c.press.y;
  }
}

INSTANTIATE_TEST_SUITE_P(Free, FreeRockerTest,
                         ::testing::Values(RockerType::Floating, RockerType::Dynamic));

// The pointer stream of a scene without an interface router, and the arrow keys.
class FeedTest : public testing_support::PlayFixture {
 protected:
  std::vector<LevelMessage> levels() const override { return {test_level(kCross)}; }
  void SetUp() override {
    PlayFixture::SetUp();
    start();
    enter_play();
    parts.piece->step = 5;
  }
  // One frame with what the backend delivered before it.
  template <typename Deliver>
  void frame_with(Deliver deliver) {
    engine::PointerInput& input = scene->service<engine::PointerInput>();
    input.begin_frame();
    deliver(input);
    frames(1);
  }
};

TEST_F(FeedTest, OneFingerDrivesTheJoystickAndASecondIsIgnored) {
  const engine::Vec2 centre = parts.joystick->base_center();
  frame_with([&](engine::PointerInput& in) {
    in.press(0, centre);
    in.press(1, centre + engine::Vec2(-100, 0));  // a second finger, pushing left
  });
  frame_with([&](engine::PointerInput& in) {
    in.move(1, centre + engine::Vec2(-200, 0));
    in.move(0, centre + engine::Vec2(0, 80));
  });
  frame_with([&](engine::PointerInput& in) { in.release(0, centre + engine::Vec2(0, 80)); });
  settle();
  EXPECT_EQ(piece_position(), engine::Vec3(3, 0, 5)) << "up, as the first finger dragged";
  EXPECT_EQ(parts.joystick->handle->anchored_position, engine::Vec2(0, 0));
}

TEST_F(FeedTest, AnArrowKeyIsAPressDragAndReleaseInItsDirection) {
  frame_with([](engine::PointerInput& in) { in.key(engine::Key::left, true); });
  settle();
  EXPECT_EQ(piece_position(), engine::Vec3(1, 0, 3));
  frame_with([](engine::PointerInput& in) { in.key(engine::Key::left, false); });
  frame_with([](engine::PointerInput& in) { in.key(engine::Key::right, true); });
  settle();
  EXPECT_EQ(piece_position(), engine::Vec3(5, 0, 3));
  EXPECT_EQ(parts.piece->step, 3);
}

}  // namespace
}  // namespace pondrix
