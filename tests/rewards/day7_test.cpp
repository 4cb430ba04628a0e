#include "rewards/day7.h"

#include <gtest/gtest.h>

#include "rewards/day_stamp.h"
#include "tests/rewards/daily_panels_fixture.h"

namespace pondrix {
namespace {

using testing_support::DailyPanelsFixture;
using testing_support::Grant;

class Day7Test : public DailyPanelsFixture {
 protected:
  void SetUp() override {
    DailyPanelsFixture::SetUp();
    engine::GameObject& root = element(*canvas, "Day7");
    day7 = &root.add_component<Day7>();
    engine::GameObject& content = element(root, "ContentObject");
    for (int i = 0; i < 6; ++i) image(image(content, "Day").game_object(), "Marker");
    engine::Image& big = image(root, "Day7Object");
    image(big.game_object(), "Marker");
    day7->ContentObject = content;
    day7->Day7Object = big.game_object();
    day7->_ButtonGet = button(root, "_ButtonGet");
    day7->_ButtonDouble = button(root, "_ButtonDouble");
    day7->_ButtonAdv = button(root, "_ButtonAdv");
    day7->_ButtonTomorrow = button(root, "_ButtonTomorrow");
    day7->_ButtonClose = button(root, "_ButtonClose");
    day7->_OpenSprite = sprite("open");
    day7->_7OpenSprite = sprite("open7");
    day7->_DefaultSprite = sprite("default");
    day7->_TodaySprite = sprite("today");
    for (int i = 0; i < 7; ++i) {
      day7->_RewardTypes[static_cast<std::size_t>(i)]._Sprite =
          sprite(("reward" + std::to_string(i)).c_str());
    }
    plan->_RewardTypes = {{10086, 100}, {10086, 200}, {4, 0},      {10086, 300},
                          {10086, 400}, {9, 0},       {10086, 800}};
    plan->_Day7 = engine::Handle<Day7Panel>(day7);
    scene->load();
  }

  void open() {
    day7->Show(
        [this](int prop, int cash, engine::GameObject*) {
          grants.push_back({prop, cash});
        },
        [this] { ++closed; });
  }
  // Opens on the current clock and claims plainly, letting the coins land.
  void open_and_get() {
    open();
    ASSERT_TRUE(shown(day7->_ButtonGet.get()));
    day7->_ButtonGet->press();
    run_for(1.4);
  }
  [[nodiscard]] std::string buttons() const {
    std::string s;
    if (shown(day7->_ButtonGet.get())) s += "Get ";
    if (shown(day7->_ButtonDouble.get())) s += "Double ";
    if (shown(day7->_ButtonAdv.get())) s += "Adv ";
    if (shown(day7->_ButtonTomorrow.get())) s += "Tomorrow ";
    if (shown(day7->_ButtonClose.get())) s += "Close ";
    return s;
  }
  engine::Image& cell(int i) {
    engine::GameObject* o =
        i < 6 ? day7->ContentObject->child(static_cast<std::size_t>(i)) : day7->Day7Object.get();
    return *o->get_component<engine::Image>();
  }
  std::string marker(int i) {
    return sprite_name(*cell(i).game_object().child(0)->get_component<engine::Image>());
  }

  Day7* day7 = nullptr;
  std::vector<Grant> grants;
  int closed = 0;
};

// Nine days of signing in, one opening a day: days 1 to 7 give their own rewards, the eighth
// and ninth give day 7's again; reopening the same day neither counts a day nor claims again.
TEST_F(Day7Test, NineDaysOfSignInClaimEachDayOnceAndRepeatTheSeventh) {
  const std::vector<Grant> expected = {{10086, 100}, {10086, 200}, {4, 0},
                                       {10086, 300}, {10086, 400}, {9, 0},
                                       {10086, 800}, {10086, 800}, {10086, 800}};
  for (std::size_t day = 0; day < expected.size(); ++day) {
    SCOPED_TRACE("day " + std::to_string(day + 1));
    open();
    EXPECT_EQ(day7->loginDays, std::min<int>(static_cast<int>(day) + 1, 7));
    EXPECT_EQ(store.get_int("loginDays"), static_cast<int>(day) + 1) << "counted past 7 too";
    EXPECT_EQ(buttons(), day < 6 ? "Get Double " : "Get Double Tomorrow ")
        << "no advance from day 7 on: there is no eighth reward";
    EXPECT_EQ(marker(day7->loginDays - 1), "today");
    if (day7->loginDays > 1) {
      EXPECT_EQ(sprite_name(cell(day7->loginDays - 2)), "open") << "earlier days show claimed";
    }
    day7->_ButtonGet->press();
    run_for(1.4);
    ASSERT_EQ(grants.size(), day + 1);
    EXPECT_EQ(grants.back(), expected[day]);
    EXPECT_EQ(buttons(), day < 6 ? "Adv Tomorrow " : "Tomorrow ");
    day7->_ButtonTomorrow->press();
    EXPECT_FALSE(day7->game_object().active_self());
    EXPECT_EQ(closed, 2 * static_cast<int>(day) + 1);

    open();  // the same day again
    EXPECT_EQ(store.get_int("loginDays"), static_cast<int>(day) + 1);
    EXPECT_FALSE(shown(day7->_ButtonGet.get()));
    EXPECT_TRUE(day7->isSameDay());
    day7->_ButtonTomorrow->press();
    advance_clock(kDay);
  }
}

TEST_F(Day7Test, MissedDaysCountOnceAndAClockSetBackGrantsNothingTwice) {
  open_and_get();
  advance_clock(3 * kDay);
  open();
  EXPECT_EQ(day7->loginDays, 2) << "three days away advance the sign-in by one";
  EXPECT_EQ(sprite_name(cell(0)), "open");
  day7->_ButtonGet->press();
  run_for(1.4);
  ASSERT_EQ(grants.size(), 2u);

  // Back by a day: yesterday's stamps lie in the future, which reads as today.
  advance_clock(-kDay);
  open();
  EXPECT_EQ(store.get_int("loginDays"), 2);
  EXPECT_EQ(buttons(), "Adv Tomorrow ");
  EXPECT_EQ(grants.size(), 2u);
  // Back to the true day and on: the next day counts as usual.
  advance_clock(2 * kDay);
  open();
  EXPECT_EQ(day7->loginDays, 3);
  EXPECT_EQ(buttons(), "Get Double ");
}

TEST_F(Day7Test, DoubleAdvanceAndTheExtraVideo) {
  plan->MoreAD[6] = 1;
  plan->_RewardTypes[0] = {10086, 200};
  plan->_RewardTypes[1] = {13, 0};
  open();
  // A failed video changes nothing.
  day7->_ButtonDouble->press();
  answer_video(false);
  EXPECT_TRUE(grants.empty());
  EXPECT_EQ(buttons(), "Get Double ");
  day7->_ButtonDouble->press();
  answer_video(true);
  EXPECT_TRUE(grants.empty()) << "the doubled reward comes after the coins";
  run_for(1.4);
  ASSERT_EQ(grants.size(), 1u);
  EXPECT_EQ(grants[0], (Grant{10086, 400}));
  EXPECT_EQ(buttons(), "Adv Tomorrow ");
  EXPECT_EQ(videos_asked(), 2u) << "Double asks no extra video";

  // The advance gives tomorrow's (13, 0) at once, without coins, once a day.
  day7->_ButtonAdv->press();
  answer_video(true);
  ASSERT_EQ(grants.size(), 2u);
  EXPECT_EQ(grants[1], (Grant{13, 0}));
  EXPECT_EQ(store.get_int("TomGet"), 1);
  EXPECT_EQ(buttons(), "Close ");
  day7->_ButtonClose->press();
  open();
  EXPECT_EQ(buttons(), "Close ");

  // The next day offers its own entry again; Get spends the one extra video of the cap.
  advance_clock(kDay);
  open();
  EXPECT_EQ(store.get_int("TomGet"), 0);
  day7->_ButtonGet->press();
  ASSERT_EQ(grants.size(), 3u);
  EXPECT_EQ(grants[2], (Grant{13, 0}));
  EXPECT_EQ(videos_asked(), 4u);
  EXPECT_EQ(store.get_int("MOREAD6"), 1);
  // A late video answer after the claim (the extra one) grants nothing more.
  answer_video(true);
  EXPECT_EQ(grants.size(), 3u);
}

TEST_F(Day7Test, FirstOpeningEverStartsDayOne) {
  open();
  EXPECT_EQ(store.get_int("loginDays"), 1);
  EXPECT_EQ(marker(0), "today");
  EXPECT_EQ(marker(1), "default");
  EXPECT_EQ(sprite_name(cell(0)), "reward0");
  EXPECT_EQ(sprite_name(cell(6)), "reward6");
  EXPECT_EQ(buttons(), "Get Double ");
}

// The stamps are 32-bit floats (128 s apart today): the one written a few seconds either side
// of midnight still reads as the day it was written on.
TEST_F(Day7Test, StampsNearMidnightStayOnTheirDay) {
  const std::int64_t midnight = kNoon + 12 * 3600;
  for (const std::int64_t at : {midnight - 90, midnight - 30, midnight - 1, midnight, midnight + 1,
                                midnight + 30, midnight + 90}) {
    SCOPED_TRACE(at - midnight);
    set_clock(at);
    const float stamp = day_stamp_now();
    EXPECT_TRUE(day_stamp_is_today(stamp));
    set_clock(at + static_cast<std::int64_t>(kDay));
    EXPECT_FALSE(day_stamp_is_today(stamp)) << "the next day is a new day";
  }
}

}  // namespace
}  // namespace pondrix
