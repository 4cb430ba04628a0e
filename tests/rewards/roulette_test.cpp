#include "rewards/roulette.h"

#include <set>

#include <gtest/gtest.h>

#include "tests/rewards/daily_panels_fixture.h"

namespace pondrix {
namespace {

using testing_support::DailyPanelsFixture;

TEST(RouletteSectors, TheAngleTableNamesTheSectorUnderThePointer) {
  const struct {
    float z;
    int sector;
  } cases[] = {{352.8f, 0}, {0, 0},       {-22.5f, 0}, {337.5f, 0}, {22.6f, 1},  {37.8f, 1},
               {67.5f, 1},  {67.6f, 2},   {112.5f, 2}, {157.5f, 3}, {180, 4},    {202.5f, 4},
               {247.5f, 5}, {292.5f, 6},  {300, 7},    {-22.6f, 7}, {-67.5f, 7}, {-67.6f, 6},
               {-180, 4},   {-337.5f, 1}, {361, 0},    {-340, 0},   {22.5f, -1}};
  for (const auto& c : cases) {
    // -1: no row takes 22.5 exactly, so the previous sector (here 5) stays.
    EXPECT_EQ(Roulette::sector_at(c.z, 5), c.sector == -1 ? 5 : c.sector) << c.z;
  }
}

class RouletteTest : public DailyPanelsFixture {
 protected:
  void SetUp() override {
    DailyPanelsFixture::SetUp();
    engine::GameObject& root = element(*canvas, "Roulette");
    wheel = &root.add_component<Roulette>();
    engine::GameObject& pan = element(root, "_PanBg");
    for (int i = 0; i < 8; ++i) image(pan, "Mark" + std::to_string(i));
    wheel->_PanBg = pan;
    wheel->_ButtonLuck = button(root, "_ButtonLuck");
    wheel->_ButtonVideo = button(root, "_ButtonVideo");
    wheel->_ButtonClose = button(root, "_ButtonClose");
    wheel->_ButtonTomorrow = button(root, "_ButtonTomorrow");
    wheel->seed(7);
    plan->_RewardData = {50, 100, 13, 200, 80, 16, 300, 500};
    plan->CustomLuck = {0};
    plan->_Roulette = engine::Handle<RoulettePanel>(wheel);
    scene->load();
  }
  void open() {
    wheel->Show([this](int prize, engine::GameObject*) { prizes.push_back(prize); },
                [this] { ++closed; });
  }
  // Spins with `press` and runs until the wheel has stopped and any coins have landed.
  void spin(engine::Button* press) {
    ASSERT_TRUE(shown(press));
    press->press();
    if (press == wheel->_ButtonVideo.get()) answer_video(true);
    ASSERT_TRUE(wheel->IsStar);
    run_for(5.2);
    ASSERT_FALSE(wheel->IsStar);
    run_for(1.3);
  }
  [[nodiscard]] std::string buttons() const {
    std::string s;
    if (shown(wheel->_ButtonLuck.get())) s += "Luck ";
    if (shown(wheel->_ButtonVideo.get())) s += "Video ";
    if (shown(wheel->_ButtonClose.get())) s += "Close ";
    if (shown(wheel->_ButtonTomorrow.get())) s += "Tomorrow ";
    return s;
  }
  int marks_shown() {
    int n = 0;
    for (int i = 0; i < 8; ++i)
      n += wheel->_PanBg->child(static_cast<std::size_t>(i))->active_self();
    return n;
  }

  Roulette* wheel = nullptr;
  std::vector<int> prizes;
  int closed = 0;
};

// Two days: the free spin lands on the steered sector 0, seven video spins win every other
// sector once each, then only Tomorrow; the next day starts over with the free spin.
TEST_F(RouletteTest, TwoDaysOfSpinsWinEachSectorOnceADay) {
  for (int day = 0; day < 2; ++day) {
    SCOPED_TRACE("day " + std::to_string(day + 1));
    open();
    EXPECT_EQ(buttons(), "Luck ") << "a new day: only the free spin, no way out";
    EXPECT_EQ(marks_shown(), 0);
    spin(wheel->_ButtonLuck.get());
    EXPECT_EQ(wheel->_rewardIndex, 0);
    // Five turns less 360·dt: about 7.2 degrees short of the target.
    EXPECT_NEAR(wheel->wheel_angle(), 1800 - 360 * 0.02, 0.2);
    std::set<int> won = {wheel->_rewardIndex};
    for (int s = 1; s < 8; ++s) {
      EXPECT_EQ(buttons(), "Video Close ");
      spin(wheel->_ButtonVideo.get());
      EXPECT_TRUE(won.insert(wheel->_rewardIndex).second) << "sector won twice";
    }
    EXPECT_EQ(won.size(), 8u);
    EXPECT_EQ(buttons(), "Tomorrow ");
    EXPECT_EQ(marks_shown(), 8);
    std::vector<int> day_prizes(prizes.end() - 8, prizes.end());
    std::sort(day_prizes.begin(), day_prizes.end());
    EXPECT_EQ(day_prizes, (std::vector<int>{13, 16, 50, 80, 100, 200, 300, 500}));
    wheel->_ButtonTomorrow->press();
    EXPECT_EQ(closed, 1 + day * 2);
    open();
    EXPECT_EQ(buttons(), "Tomorrow ") << "also when reopened that day";
    wheel->_ButtonTomorrow->press();
    advance_clock(kDay);
  }
}

TEST_F(RouletteTest, SmallPrizesComeAtOnceAndLargeOnesAfterTheCoins) {
  for (const int prize : {80, 200}) {
    SCOPED_TRACE(prize);
    plan->_RewardData[0] = prize;
    prizes.clear();
    open();
    wheel->_ButtonLuck->press();
    run_for(5.1);
    ASSERT_FALSE(wheel->IsStar);
    EXPECT_EQ(prizes.size(), prize < 100 ? 1u : 0u);
    run_for(1.3);
    EXPECT_EQ(prizes, std::vector<int>{prize});
    advance_clock(kDay);
  }
}

TEST_F(RouletteTest, CloseExtraVideoClockSetBackAndGoogle) {
  plan->MoreAD[4] = 1;
  open();
  spin(wheel->_ButtonLuck.get());
  const std::size_t asked = videos_asked();
  wheel->_ButtonClose->press();
  EXPECT_FALSE(wheel->game_object().active_self());
  EXPECT_EQ(closed, 1);
  EXPECT_EQ(videos_asked(), asked + 1) << "one extra capped video";

  // A day back: the spin of "tomorrow" still counts as today's, no second free spin.
  advance_clock(-kDay);
  open();
  EXPECT_TRUE(wheel->InitTodays());
  EXPECT_EQ(buttons(), "Video Close ");
  EXPECT_EQ(marks_shown(), 1);
  wheel->_ButtonClose->press();

  plan->AdType = ADTYPE::Google;
  open();
  EXPECT_FALSE(wheel->game_object().active_self());
  EXPECT_EQ(closed, 3) << "the close action runs in place of the wheel";
}

// A steering table changed between two spins of one day can list every unwon sector, or the one
// the current spin would give when it is won already: the spin still lands, on an unwon sector.
TEST_F(RouletteTest, ASteeringTableWithoutCandidateStillLandsOnAnUnwonSector) {
  open();
  spin(wheel->_ButtonLuck.get());  // sector 0 under the table {0}
  store.set_int("rouLuck0", 0);
  store.set_int("rouLuck1", 1);
  const struct {
    std::vector<int> table;
  } cases[] = {{{0, 2, 3, 4, 5, 6, 7}}, {{1}}, {{0, 0, 2, 3, 4, 5, 6, 7, 9}}};
  for (const auto& c : cases) {
    plan->CustomLuck = c.table;
    const int target = wheel->choose_target(plan->CustomLuck);
    EXPECT_NE(target, 1);
    EXPECT_GE(target, 0);
  }
  plan->CustomLuck = {0, 2, 3, 4, 5, 6, 7};
  spin(wheel->_ButtonVideo.get());
  EXPECT_NE(wheel->_rewardIndex, 1);
  EXPECT_EQ(store.get_int("rouLuck" + std::to_string(wheel->_rewardIndex)), 1);
}

}  // namespace
}  // namespace pondrix
