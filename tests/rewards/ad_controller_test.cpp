/*
 * Drives the static functions of ADController on a built play scene and checks what they leave
 * behind: slot counters in the store, calls on the native bridge, the shared log of panel calls,
 * and sent events. SetUp only builds the scene; load() starts it and fetches the hub, so whatever
 * must be in place at start-up has to be prepared before that call. The tests then play the user's
 * part by invoking the fake panels' callbacks by hand, such as grant, close, ad and enter, and
 * compare the player record before and after.
 */
#include "rewards/ad_controller.h"

#include <algorithm>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/game_object.h"
#include "framework/zorvane.h"
#include "play/play_scene.h"
#include "tests/rewards/rewards_fixture.h"
#include "tests/support/event_recorder.h"

namespace pondrix {
namespace {

using testing_support::EventRecorder;
using testing_support::FakePanels;
using testing_support::panel_calls;
using Texts = std::vector<std::string>;

// The dispatcher on the play scene the game runs (hub, flow, manager, ad bridge), with stand-in
// panels, a record button, and caps "0-1-2-3" from the scripted server.
class ADControllerTest : public testing_support::RewardsFixture {
 protected:
  // The base set-up runs first because the rest works on its scene and its scripted http. The plan
  // manager can be looked up only once build_play_scene has created it.
  void SetUp() override {
    RewardsFixture::SetUp();
    build_play_scene(*scene, {});
    plan = scene->find("PlanManager")->get_component<PlanManager>();
    plan->URL = "http://127.0.0.1:8080/Byte/class/";
    plan->PlanAPP_ID = "pondrix";
    panels = add_panels(*plan);
    // Created before load(), because loading is what binds ADController::VideoRecordBtn to this
    // object and hides it.
    record = &scene->create_object("VideoRecordBtn");
    record->set_tag("VideoRecordBtn");
    http->auto_answer = answer(caps_body());
  }
  // The numbers are read by position as the cap of that slot id: id 1 may be spent once, id 2
  // twice, id 3 three times. It is virtual so that a derived fixture can script other caps; SetUp
  // runs after construction, so the override takes effect.
  virtual std::string caps_body() const { return "0-1-2-3"; }

  // Kept apart from SetUp so that a test or derived fixture can still change the store first.
  // `hub` is null until this has run.
  void load() {
    scene->load();
    hub = Zorvane::Instance();
    frames(1);
  }
  [[nodiscard]] Texts calls() const { return panel_calls(); }
  // Slot use is counted in the store under the id, for example MOREAD3 for interstitials, so the
  // count belongs to the installation and not to the scene.
  [[nodiscard]] int spent(int id) const { return store.get_int("MOREAD" + std::to_string(id)); }

  PlanManager* plan = nullptr;
  FakePanels panels;
  engine::GameObject* record = nullptr;
  Zorvane* hub = nullptr;
};

TEST_F(ADControllerTest, SettlementHidesTheRecordButtonOnlyOnChannelZeroAndShowsInterstitials) {
  for (const ADTYPE channel : {ADTYPE::抖音, ADTYPE::Google}) {
    SCOPED_TRACE(channel == ADTYPE::抖音 ? "抖音" : "Google");
    // The scene is loaded in the first pass only; the second pass changes the channel on the same
    // running scene and store.
    if (channel == ADTYPE::抖音) load();
    plan->AdType = channel;
    // Shows the button again, so that each pass starts from a visible one and the check after
    // settlement can tell hiding from having been hidden already.
    ADController::restart_game_success();
    ASSERT_TRUE(record->active_self());
    bridge->clear_calls();
    // Taken per pass because the count carries over: the first pass goes from 0 to 1, the second
    // from 1 to 2.
    const int before = spent(ADController::insertscreen);
    EventController::SendMessage(Game_State::Game_Settlement);
    EXPECT_EQ(record->active_self(), channel != ADTYPE::抖音);
    EXPECT_EQ(spent(ADController::insertscreen), before + 1) << "one slot of id 3";
    EXPECT_EQ(bridge->call_texts(), (Texts{"ShowVideo()", "ShowChaPing()"}))
        << "the slot's video, then the native interstitial";
    EXPECT_TRUE(log.contains("show"));
  }
  // The caps allow three interstitial slots over the life of the installation.
  bridge->clear_calls();
  // Two slots are spent by now. The first of these messages takes the third and last one; the
  // second is over the cap, so it brings no video, yet the native interstitial still shows.
  EventController::SendMessage(Game_State::Game_Settlement);
  EventController::SendMessage(Game_State::Game_Settlement);
  EXPECT_EQ(spent(ADController::insertscreen), 3);
  EXPECT_EQ(bridge->call_texts(), (Texts{"ShowVideo()", "ShowChaPing()", "ShowChaPing()"}));
}

TEST_F(ADControllerTest, InitHidesTheRecordButtonAndRestartHidesThenShowsIt) {
  load();
  EXPECT_FALSE(record->active_self()) << "hidden when the hub starts the dispatcher";
  EXPECT_EQ(ADController::VideoRecordBtn.get(), record);
  ADController::restart_game_success();
  EXPECT_TRUE(record->active_self());
  ADController::restart_game_call();
  EXPECT_FALSE(record->active_self());
}

TEST_F(ADControllerTest, TheFlowSpendsSlotOneAfterOneSecondAndSlotTwoOnEachMainScreen) {
  load();
  EXPECT_EQ(spent(ADController::game_start), 0);
  // Just over one second, enough for the delayed start slot to be spent once.
  run_for(1.05);
  EXPECT_EQ(spent(ADController::game_start), 1) << "first frame + 1 s real time";
  EXPECT_EQ(bridge->call_texts("ShowVideo"), Texts{"ShowVideo()"});
  // Three requests against a cap of 2: the third spends nothing and shows nothing, so the total is
  // one start video plus two from here.
  for (int i = 0; i < 3; ++i) EventController::SendMessage(Game_State::Enter_Main);
  EXPECT_EQ(spent(ADController::game_end), 2) << "the cap of id 2 is 2";
  EXPECT_EQ(bridge->call_texts("ShowVideo").size(), 3u);
  // The list records requests, not spent slots, so it holds id 2 three times although the last was
  // turned down.
  EXPECT_EQ(ADController::more_ad_requests(),
            (std::vector<int>{ADController::game_start, ADController::game_end,
                              ADController::game_end, ADController::game_end}));
}

TEST_F(ADControllerTest, TheSignInOrBoxRuleOnBothChannels) {
  load();
  struct Case {
    const char* name;
    ADTYPE channel;
    bool auto_check;
    bool same_day;
    int play_count;
    int level;
    Texts opened;
  };
  // hub: sign 2, box 3.
  const Case cases[] = {
      {"the day's first chance", ADTYPE::抖音, true, false, 2, 0, {"Day7.isSameDay", "Day7.Show"}},
      {"taken today, a box level",
       ADTYPE::抖音,
       true,
       true,
       2,
       6,
       {"Day7.isSameDay", "RewardBox.Show"}},
      {"taken today, no box level", ADTYPE::抖音, true, true, 2, 4, {"Day7.isSameDay"}},
      {"not the sign-in play count, a box level",
       ADTYPE::抖音,
       true,
       false,
       1,
       3,
       {"Day7.isSameDay", "RewardBox.Show"}},
      {"not the sign-in play count", ADTYPE::抖音, true, false, 3, 1, {"Day7.isSameDay"}},
      {"another channel opens nothing by itself", ADTYPE::Google, true, false, 2, 0, {}},
      {"another channel, the sign-in button", ADTYPE::Google, false, true, 1, 3, {"Day7.Show"}},
      {"the sign-in button", ADTYPE::抖音, false, true, 1, 3, {"Day7.Show"}},
  };
  // With these values levels 3 and 6 open the box and levels 1 and 4 do not. An automatic check on
  // channel zero asks the sign-in panel about the day first, and falls through to the box rule
  // when sign-in is not due. Without the automatic check the sign-in panel opens directly and the
  // day is not asked.
  hub->sign = 2;
  hub->box = 3;
  for (const Case& c : cases) {
    // The call log is shared by all cases, so it is emptied to leave only what this case opened.
    panel_calls().clear();
    plan->AdType = c.channel;
    panels.day7->same_day = c.same_day;
    hub->player_data.play_count = c.play_count;
    hub->player_data.level = c.level;
    ADController::show_sign(c.auto_check);
    EXPECT_EQ(calls(), c.opened) << c.name;
  }
  // The panels' grants land in the player record.
  const int cash = hub->player_data.default_currency;
  panels.box->grant(40, nullptr);
  EXPECT_EQ(hub->player_data.default_currency, cash + 40);
  panels.day7->grant(ADController::kNone, ADController::kNone, nullptr);
  EXPECT_EQ(hub->player_data.default_currency, cash + 40) << "10086 and 10086 change nothing";
  // The first argument is a skin and the second is cash: 60 on top of the 40 from the box makes
  // 100.
  panels.day7->grant(5, 60, nullptr);
  EXPECT_EQ(hub->player_data.used_skin, 5);
  EXPECT_EQ(hub->player_data.default_currency, cash + 100);
}

TEST_F(ADControllerTest, TheSignInSkinIsTheNextDaysSkin) {
  load();
  // Seven days with one skin set, at index 4, the fifth day.
  plan->_RewardTypes = std::vector<PlanManager::_Day7RewardType>(7);
  plan->_RewardTypes[4]._PropID = 9;
  struct Case {
    int login_days;
    int skin;
  };
  // The search goes forward from loginDays, that index included: 0 and 4 both reach index 4 and
  // give 9, while 5 and 7 start past it and find none. A negative count gives the same answer as
  // 0.
  for (const Case& c : {Case{0, 9}, Case{4, 9}, Case{5, ADController::kNoSkin},
                        Case{7, ADController::kNoSkin}, Case{-3, 9}}) {
    store.set_int("loginDays", c.login_days);
    EXPECT_EQ(ADController::get_sign_skin(), c.skin) << "loginDays " << c.login_days;
  }
}

TEST_F(ADControllerTest, TheRouletteOrTheFlopAndTheirGrants) {
  load();
  std::vector<std::string> closed;
  // An automatic call asks the roulette about today first: not yet spun opens the roulette,
  // already spun opens the flop instead.
  panels.roulette->spun_today = false;
  ADController::show_turntable(true, nullptr, true);
  panels.roulette->spun_today = true;
  ADController::show_turntable(
      true, [&] { closed.push_back("after flop"); }, true);
  // Not automatic: the roulette opens without the question, even though spun_today is still true.
  ADController::show_turntable(false, nullptr, true);
  EXPECT_EQ(calls(), (Texts{"Roulette.InitTodays", "Roulette.Show", "Roulette.InitTodays",
                            "Flop.Show", "Roulette.Show"}));
  ASSERT_TRUE(panels.roulette->close) << "an empty close action, never none";
  panels.roulette->close();
  // The action handed to show_turntable went to the flop, so running both callbacks records it
  // exactly once.
  panels.flop->next();
  EXPECT_EQ(closed, Texts{"after flop"});

  const int cash = hub->player_data.default_currency;
  panels.roulette->grant(13, nullptr);
  EXPECT_EQ(hub->player_data.used_skin, 13);
  // The same argument carries either kind of prize: 13 was taken as a skin, 12 is taken as cash.
  // The total of cash + 12 also proves that the 13 added no money; 30 and 8 then bring it to 42
  // and 50.
  panels.roulette->grant(12, nullptr);
  EXPECT_EQ(hub->player_data.default_currency, cash + 12);
  panels.flop->grant(30, nullptr);
  EXPECT_EQ(hub->player_data.default_currency, cash + 42);
  ADController::show_online();
  panels.online->grant(8, nullptr);
  EXPECT_EQ(hub->player_data.default_currency, cash + 50);
}

TEST_F(ADControllerTest, TheRecommendationFlowUsesEachEntryOnceTakenOrDeclined) {
  load();
  EventRecorder events;
  events.listen(Game_State::Enter_Game, "Enter_Game");
  events.listen(Game_State::In_Game, "In_Game");
  // Level 4 is a multiple of the interval 2, so the recommendation is due.
  hub->recommend = 2;
  hub->player_data.level = 4;
  // Makes the random pick repeatable. The checks still accept either remaining entry, so they do
  // not depend on the generator's sequence.
  ADController::random().seed(7);

  // Leave two entries: position 3 (skin "4") and position 9 (skin "10").
  for (int i = 0; i < ADController::kRecommendEntries; ++i) {
    // Unlocking an entry marks it as used, which is how the test narrows the choice to two.
    if (i != 3 && i != 9) ADController::recommend_unlock(i);
  }
  ASSERT_TRUE(ADController::have_recommend());
  ADController::show_recommend();
  ASSERT_EQ(calls(), Texts{"EnterExtend.Show"});
  EXPECT_TRUE(events.sent.empty()) << "the level waits for the panel";
  const int first = ADController::index;
  ASSERT_TRUE(first == 3 || first == 9) << first;
  panels.enter_extend->ad();  // the video succeeded
  // Positions count from 0 and skins from 1 here, so position 3 grants skin 4 and position 9
  // grants skin 10.
  EXPECT_EQ(hub->player_data.used_skin, first + 1) << "the entry's number is the skin";
  EXPECT_EQ(events.sent, (Texts{"Enter_Game", "In_Game"}));

  ADController::show_recommend();
  const int second = ADController::index;
  EXPECT_EQ(second, first == 3 ? 9 : 3) << "the used entry is never offered again";
  const int skin = hub->player_data.used_skin;
  // Declining uses the entry up as well, which is why nothing is left to offer below.
  panels.enter_extend->enter();  // declined
  EXPECT_EQ(hub->player_data.used_skin, skin) << "declining grants nothing";

  // Every entry used: straight into the level.
  events.sent.clear();
  panel_calls().clear();
  EXPECT_FALSE(ADController::have_recommend());
  ADController::show_recommend();
  EXPECT_TRUE(calls().empty());
  EXPECT_EQ(events.sent, (Texts{"Enter_Game", "In_Game"}));
  std::string all_used;
  // 2147483647 takes the place of a used entry's number, and each entry is followed by a bar, the
  // last one too.
  for (int i = 0; i < ADController::kRecommendEntries; ++i) all_used += "2147483647|";
  EXPECT_EQ(store.get_string(ADController::recommend_key()), all_used) << "saved as it changed";
}

TEST_F(ADControllerTest, RecommendationsTestThePositionAndTheInterval) {
  load();
  EventRecorder events;
  events.listen(Game_State::In_Game, "In_Game");
  // Only position 0 is left, and the player owns skin 0: the position test says no, whatever
  // number the entry holds.
  for (int i = 1; i < ADController::kRecommendEntries; ++i) ADController::recommend_unlock(i);
  EXPECT_FALSE(ADController::have_recommend());
  ADController::recommend_unlock(0);
  // Puts one usable entry back, so that only the interval can hold the panel back in the next
  // step.
  ADController::recommend_showed[5] = "6";
  ASSERT_TRUE(ADController::have_recommend());
  hub->recommend = 3;
  hub->player_data.level = 4;  // not a multiple of 3
  // Level 4 does not divide by 3, so the level starts at once and the entry stays available for
  // the check by name.
  ADController::show_recommend();
  EXPECT_TRUE(calls().empty());
  EXPECT_EQ(events.sent, Texts{"In_Game"});
  // By name: every entry with that text.
  ADController::recommend_showed[7] = "6";
  // Positions 5 and 7 both hold "6" now; a single call by text must mark both, or one would still
  // be on offer.
  ADController::recommend_unlock(std::string("6"));
  EXPECT_FALSE(ADController::have_recommend());
  ADController::recommend_unlock(99);  // no such position: logged, nothing changes
  EXPECT_TRUE(log.contains("no recommendation entry 99"));
}

class StoredTableTest : public ADControllerTest {
 protected:
  void SetUp() override {
    ADControllerTest::SetUp();
    // Written after the base set-up has made the store and before load(), which is when the table
    // is read.
    store.set_string(ADController::recommend_key(), "1|2|3|x|5");
  }
};

TEST_F(StoredTableTest, AStoredTableWithoutItsTrailingBarLosesItsLastEntry) {
  load();
  // The bar ends an entry instead of separating two, so the "5" after the last bar is dropped and
  // four entries remain.
  EXPECT_EQ(ADController::recommend_showed, (Texts{"1", "2", "3", "x"}));
  // A damaged entry is never offered; the rest are, and the table is saved in full form. (The
  // player owns none of skins 0 to 2, so no position is ruled out by the position test.)
  hub->player_data.level = 0;
  hub->player_data.skins = {16};
  // Three usable entries, one used up per round by declining, so the fourth check finds none.
  // Position 3 holds the damaged "x", hence the bound on the index.
  for (int round = 0; round < 3; ++round) {
    panel_calls().clear();
    ADController::show_recommend();
    ASSERT_EQ(calls(), Texts{"EnterExtend.Show"}) << "round " << round;
    EXPECT_LT(ADController::index, 3);
    panels.enter_extend->enter();
  }
  EXPECT_FALSE(ADController::have_recommend());
  // Saving writes the bar after the last entry and keeps the damaged text as it was, so the next
  // read gets all four entries back.
  EXPECT_EQ(store.get_string(ADController::recommend_key()), "2147483647|2147483647|2147483647|x|");
}

TEST_F(ADControllerTest, SharingOnlyOnChannelZeroAndMissingPanelsAreLoggedNoOps) {
  load();
  EventRecorder events;
  events.listen(UIEvent::Open_Share, "Open_Share");
  events.listen(UIEvent::Done_Share, "Done_Share");
  events.listen(UIEvent::Close_Share, "Close_Share");
  plan->AdType = ADTYPE::微信;
  ADController::show_share();
  EXPECT_TRUE(events.sent.empty());
  plan->AdType = ADTYPE::抖音;
  ADController::show_share();
  ASSERT_EQ(calls(), Texts{"CaptureScreens.Show"});
  const int cash = hub->player_data.default_currency;
  panels.share->share();
  panels.share->close();
  EXPECT_EQ(events.sent, (Texts{"Open_Share", "Done_Share", "Close_Share"}));
  // The 1000 is checked after both callbacks, so sharing and then closing pays it once in total.
  EXPECT_EQ(hub->player_data.default_currency, cash + 1000);

  // Dropping the plan's references leaves the dispatcher without these two panels; each request
  // must then end in a log line.
  plan->_RewardBox.reset();
  plan->_Day7.reset();
  ADController::show_box();
  EXPECT_TRUE(log.contains("no reward box panel in this scene"));
  // Matching the sign-in play count makes the automatic sign-in due, so the missing panel is what
  // the call runs into.
  hub->player_data.play_count = hub->sign;
  ADController::show_sign(true);
  EXPECT_TRUE(log.contains("no sign-in panel in this scene"));
}

}  // namespace
}  // namespace pondrix
