#include "ui/ph_helper.h"

#include <gtest/gtest.h>

#include "engine/core/game_object.h"
#include "engine/ui/text.h"
#include "tests/ui/hub_fixture.h"

namespace pondrix {
namespace {

// The stamina count on the main screen with its countdown beside it (hidden until one runs).
class PHHelperTest : public testing_support::HubFixture {
 protected:
  void SetUp() override {
    HubFixture::SetUp();
    add_counter();
  }
  void add_counter() {
    engine::GameObject& counter = scene->create_object("PHText");
    count_text = &counter.add_component<engine::Text>();
    engine::GameObject& time_object = counter.create_child("Time");
    countdown_text = &time_object.add_component<engine::Text>();
    time_object.set_active(false);
    helper = &counter.add_component<PHHelper>();
    helper->show = engine::Handle<engine::Text>(*countdown_text);
  }

  // Loads the scene, puts the record as the last run left it, and runs the launch's first frame.
  void launch(int ph, std::int64_t seconds_since_stamp) {
    events.listen(UIEvent::Start_PH, "Start_PH");
    events.listen(UIEvent::Stop_PH, "Stop_PH");
    scene->load();
    record().ph = ph;
    record().ph_time = stamp() - seconds_since_stamp;
    record().save();
    frames(1);
  }
  [[nodiscard]] bool counting_shown() const { return countdown_text->game_object().active_self(); }

  engine::Text* count_text = nullptr;
  engine::Text* countdown_text = nullptr;
  PHHelper* helper = nullptr;
};

TEST_F(PHHelperTest, CountdownTextIsMinutesThenTwoDigitSeconds) {
  const std::pair<float, const char*> cases[] = {{300, "5:00"}, {299, "4:59"}, {69, "1:09"},
                                                 {60, "1:00"},  {10, "0:10"},  {9, "0:09"},
                                                 {1, "0:01"},   {0, "0:00"},   {1200, "20:00"}};
  for (const auto& [seconds, text] : cases) {
    helper->ph_time = seconds;
    EXPECT_EQ(helper->get_value(), text) << seconds;
  }
}

// What the first frame of a launch shows after the game was closed for a while.
struct CatchUpCase {
  const char* name;
  int ph;
  std::int64_t closed_seconds;
  int ph_after;
  bool counting;
  const char* countdown;  // the text after the first frame, when counting
};

void PrintTo(const CatchUpCase& c, std::ostream* os) {
  *os << c.name;
}

class PHCatchUpTest : public PHHelperTest, public ::testing::WithParamInterface<CatchUpCase> {};

TEST_P(PHCatchUpTest, FirstFrameAddsWholePeriodsAndCountsTheRest) {
  const CatchUpCase& c = GetParam();
  launch(c.ph, c.closed_seconds);
  EXPECT_EQ(record().ph, c.ph_after);
  EXPECT_EQ(count_text->text, std::to_string(c.ph_after)) << "the count shows on the first frame";
  EXPECT_EQ(helper->count_down, c.counting);
  EXPECT_EQ(counting_shown(), c.counting);
  if (c.counting) {
    EXPECT_EQ(countdown_text->text, c.countdown);
  }
  EXPECT_LE(helper->ph_time, PHHelper::kPeriod) << "never a countdown longer than one period";
}

INSTANTIATE_TEST_SUITE_P(
    Launches, PHCatchUpTest,
    ::testing::Values(
        CatchUpCase{"NewPlayer", 5, 0, 5, true, "4:59"},
        CatchUpCase{"ThreePointsAfter1000s", 3, 1000, 6, false, ""},
        CatchUpCase{"ThreePointsAfter450s", 3, 450, 4, true, "2:29"},
        // Exactly the three missing periods: full, and no countdown that would grant a 7th.
        CatchUpCase{"ThreePointsAfterExactly900s", 3, 900, 6, false, ""},
        // One second short of full: the last second runs out in the first frame.
        CatchUpCase{"ThreePointsAfter899s", 3, 899, 6, false, ""},
        CatchUpCase{"TwoPointsAfter299s", 2, 299, 3, true, "0:00"},
        CatchUpCase{"EmptyAfterAYear", 0, 365LL * 24 * 3600, 6, false, ""},
        CatchUpCase{"FullStaysFull", 6, 5000, 6, false, ""},
        CatchUpCase{"AboveFullIsLeftAlone", 9, 5000, 9, false, ""},
        // The clock was set back over an hour: nothing is added and the countdown is one period.
        CatchUpCase{"ClockSetBack", 3, -3700, 3, true, "4:59"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(PHHelperTest, ClockSetBackCountsFromNowAndTheNextLaunchDoesNotStartOver) {
  launch(3, -3700);
  EXPECT_EQ(record().ph_time, stamp()) << "the future stamp is replaced by now";
  EXPECT_TRUE(log.contains("ahead of the clock"));
  // Closed and launched again 400 s later: one period has passed since the correction.
  replace_scene();
  add_counter();
  advance_wall(400);
  scene->load();
  frames(1);
  EXPECT_EQ(record().ph, 4);
  EXPECT_EQ(countdown_text->text, "3:19");
}

TEST_F(PHHelperTest, NewPlayerGetsTheSixthPoint299SecondsLaterAndTheCountdownHides) {
  launch(5, 0);
  ASSERT_EQ(countdown_text->text, "4:59");
  run_game_seconds(298.9);
  EXPECT_EQ(record().ph, 5);
  EXPECT_EQ(countdown_text->text, "0:01");
  run_game_seconds(0.2);
  EXPECT_EQ(record().ph, 6);
  EXPECT_EQ(count_text->text, "6");
  EXPECT_FALSE(helper->count_down);
  EXPECT_FALSE(counting_shown());
  EXPECT_EQ(events.sent.back(), "Stop_PH");
}

TEST_F(PHHelperTest, EachPeriodGrantsOnePointAndRestartsUntilFull) {
  launch(3, 0);
  advance_wall(299);
  run_game_seconds(299.5);
  EXPECT_EQ(record().ph, 4);
  EXPECT_TRUE(helper->count_down) << "the next period starts at once";
  EXPECT_EQ(record().ph_time, stamp()) << "each new period is stamped";
  run_game_seconds(299.0);
  EXPECT_EQ(record().ph, 5);
  run_game_seconds(299.0);
  EXPECT_EQ(record().ph, 6);
  EXPECT_FALSE(counting_shown());
  run_game_seconds(900);
  EXPECT_EQ(record().ph, 6) << "nothing is added at six";
}

TEST_F(PHHelperTest, SpendingStartsOneCountdownThatFurtherSpendingDoesNotRestart) {
  launch(6, 0);
  ASSERT_FALSE(helper->count_down);
  ASSERT_TRUE(record().can_game());
  EXPECT_EQ(count_text->text, "5");
  EXPECT_TRUE(counting_shown());
  frames(1);
  EXPECT_EQ(countdown_text->text, "4:59");
  run_game_seconds(100);
  const float left = helper->ph_time;
  advance_wall(100);
  const std::int64_t started = record().ph_time;
  ASSERT_TRUE(record().can_game());
  ASSERT_TRUE(record().can_game());
  EXPECT_EQ(record().ph, 3);
  EXPECT_EQ(helper->ph_time, left) << "the running countdown goes on";
  EXPECT_EQ(record().ph_time, started) << "and keeps its stamp";
}

TEST_F(PHHelperTest, ARewardReachingSixStopsTheCountdown) {
  launch(4, 0);
  ASSERT_TRUE(helper->count_down);
  record().add_ph(2, false);
  EXPECT_FALSE(helper->count_down);
  EXPECT_FALSE(counting_shown());
  EXPECT_EQ(count_text->text, "6");
}

TEST_F(PHHelperTest, CountdownRunsOnGameTimeOnly) {
  launch(5, 0);
  scene->set_time_scale(0);
  run_for(30);
  EXPECT_EQ(countdown_text->text, "4:59") << "paused: no tick";
  scene->set_time_scale(1);
  run_game_seconds(30.5);
  EXPECT_EQ(countdown_text->text, "4:29");
}

}  // namespace
}  // namespace pondrix
