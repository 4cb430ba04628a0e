#include "ui/success_helper.h"

#include <algorithm>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "engine/anim/animator.h"
#include "engine/core/game_object.h"
#include "engine/physics/collider_2d.h"
#include "engine/platform/http_client.h"
#include "engine/ui/button.h"
#include "engine/ui/text.h"
#include "rewards/plan_manager.h"
#include "tests/rewards/rewards_fixture.h"
#include "tests/ui/hub_fixture.h"
#include "ui/success_random_helper.h"

namespace pondrix {
namespace {

constexpr float kEntrySeconds = 0.5f;
constexpr float kExitSeconds = 0.3f;
// The pointer rests left of the zones and sweeps to the right end and back in kSweepSeconds.
constexpr float kPointerRest = -300;
constexpr float kSweepSeconds = 2;

// The states are numbered as the helper expects: entries 0 and 10, each with an exit one higher.
// The clips have no tracks, only a length and an event at the end, because the tests need their
// timing and not their motion.
engine::ClipTable layer_clips() {
  engine::ClipTable clips;
  for (const int entry : {0, 10}) {
    engine::AnimationClip& in = clips[entry];
    in.duration = kEntrySeconds;
    in.add_event(kEntrySeconds, "on_animation_in_success");
    engine::AnimationClip& out = clips[entry + 1];
    out.duration = kExitSeconds;
    out.add_event(kExitSeconds, "on_animation_out_success");
  }
  return clips;
}

// The pointer goes from -300 to 300 in the first second and back in the next. The first and last
// keys are equal, so the loop restarts without a jump.
engine::ClipTable sweep_clip() {
  engine::ClipTable clips;
  engine::AnimationClip& sweep = clips[0];
  sweep.duration = kSweepSeconds;
  sweep.loop = true;
  sweep.add_track("", engine::AnimatedProperty::local_position,
                  {{0, {kPointerRest, 0, 0}},
                   {kSweepSeconds / 2, {-kPointerRest, 0, 0}},
                   {kSweepSeconds, {kPointerRest, 0, 0}}});
  return clips;
}

// The result layer as the scene lays it out: the three buttons, the multiplier text on
// "Double", and the pointer over a row of zones 100 wide named by their multipliers.
class SuccessHelperTest : public testing_support::HubFixture {
 protected:
  // The helper is added after the animator, buttons and zones, and the layer is inactive by the
  // time the scene loads. The first opening is thus the test's own.
  void SetUp() override {
    HubFixture::SetUp();
    layer = &scene->create_object("Success");
    root_animator = &layer->add_component<engine::Animator>();
    root_animator->set_clips(layer_clips());
    engine::GameObject& twice = layer->create_child("Double");
    double_button = &twice.add_component<engine::Button>();
    zoom_text = &twice.create_child("Text").add_component<engine::Text>();
    // This matches the multiplier of 2 that the screen starts with before any zone is entered.
    zoom_text->text = "X  2";
    default_button = &layer->create_child("Default").add_component<engine::Button>();
    share = &layer->create_child("Share");
    share->add_component<engine::Button>();
    pointer = &layer->create_child("Rand");
    pointer->transform().set_local_position({kPointerRest, 0, 0});
    sweep = &pointer->add_component<engine::Animator>();
    sweep->set_clips(sweep_clip());
    auto& body = pointer->add_component<engine::Collider2D>();
    // The pointer is the moving body and the zones are triggers, so a zone is entered when the
    // pointer overlaps it.
    body.is_body = true;
    body.size = {10, 40};
    pointer->add_component<SuccessRandomHelper>();
    // Zones 100 wide at steps of 100 touch each other and cover -250 to 250. The pointer is 10
    // wide and rests at -300, so its edge at -295 is clear of them all.
    const std::pair<const char*, float> zones[] = {
        {"2", -200}, {"3", -100}, {"5", 0}, {"3", 100}, {"2", 200}};
    for (const auto& [name, x] : zones) add_zone(name, x);
    helper = &layer->add_component<SuccessHelper>();
    layer->set_active(false);

    // The dispatcher opens the roulette through the panel manager.
    auto& plan = scene->create_object("PlanManager").add_component<PlanManager>();
    roulette = &scene->create_object("Roulette").add_component<testing_support::FakeRoulette>();
    // The fake stands in for the real panel and its calls are logged, so a test can look for
    // "Roulette.Show".
    plan._Roulette = engine::Handle<RoulettePanel>(roulette);
    testing_support::panel_calls().clear();

    events.listen(Audio_Event::Success, "Audio Success");
    events.listen(Audio_Event::Click, "Click");
    events.listen(Audio_Event::Cash, "Cash");
    events.listen(Game_Event::Level_Up, "Level_Up");
    events.listen(Game_State::Enter_Main, "Enter_Main");
    scene->load();
    frames(1);
  }
  // The object's name is the multiplier, so the name decides what the zone is worth. It can be
  // called after SetUp() to add more zones.
  void add_zone(const char* name, float x) {
    engine::GameObject& zone = layer->create_child(name);
    zone.transform().set_local_position({x, 0, 0});
    auto& trigger = zone.add_component<engine::Collider2D>();
    trigger.is_trigger = true;
    trigger.size = {100, 40};
  }

  // Opens the layer and plays its entry to the end.
  void open_and_enter() {
    layer->set_active(true);
    // The extra 0.05 seconds make sure that the frame with the end event has run.
    run_game_seconds(kEntrySeconds + 0.05);
  }
  // Runs until the pointer has entered a zone of `zoom` (at most one sweep).
  void sweep_to(int zoom) {
    // Returns at once if the multiplier is already the wanted one. A failed assertion here leaves
    // only this method, not the calling test.
    for (int i = 0; i < 200 && helper->m_zoom != zoom; ++i) frames(1);
    ASSERT_EQ(helper->m_zoom, zoom);
  }
  void finish_exit() { run_game_seconds(kExitSeconds + 0.05); }
  [[nodiscard]] bool buttons_on() const {
    return double_button->interactable && default_button->interactable;
  }
  [[nodiscard]] int currency() { return record().default_currency; }

  engine::GameObject* layer = nullptr;
  engine::Animator* root_animator = nullptr;
  engine::Button* double_button = nullptr;
  engine::Button* default_button = nullptr;
  engine::Text* zoom_text = nullptr;
  engine::GameObject* share = nullptr;
  engine::GameObject* pointer = nullptr;
  engine::Animator* sweep = nullptr;
  SuccessHelper* helper = nullptr;
  testing_support::FakeRoulette* roulette = nullptr;
  // The pointer is kept for use in tests, but installed_http owns the client. It must be declared
  // first, because members are initialised in order of declaration and the next one reads it.
  engine::ScriptedHttpClient* http = new engine::ScriptedHttpClient;
  engine::ScopedHttpClient installed_http{std::unique_ptr<engine::HttpClient>(http)};
};

TEST_F(SuccessHelperTest, EntryLevelsUpOnceAtItsEndAndOnlyThenOffersTheRewards) {
  record().level = 4;
  layer->set_active(true);
  // The opening sends its sound and nothing else; the level must not have moved yet.
  EXPECT_EQ(events.sent, std::vector<std::string>{"Audio Success"});
  EXPECT_TRUE(root_animator->enabled());
  EXPECT_TRUE(root_animator->state() == 0 || root_animator->state() == 10);
  EXPECT_FALSE(buttons_on());
  EXPECT_FALSE(default_button->press()) << "no reward before the level has advanced";
  // This stops at 0.45 of the 0.5 seconds, just short of the end event. The next run of 0.1 passes
  // it.
  run_game_seconds(kEntrySeconds - 0.05);
  EXPECT_EQ(record().level, 4);
  EXPECT_FALSE(sweep->enabled()) << "the pointer waits for the entry";

  run_game_seconds(0.1);
  EXPECT_EQ(events.sent, (std::vector<std::string>{"Audio Success", "Level_Up"}));
  EXPECT_EQ(record().level, 5);
  EXPECT_NE(saved().find("\"level\":5"), std::string::npos) << "saved at once";
  EXPECT_TRUE(buttons_on());
  EXPECT_TRUE(sweep->enabled());
  EXPECT_FALSE(root_animator->enabled());
  const float before = pointer->transform().local_position().x;
  frames(10);
  EXPECT_GT(pointer->transform().local_position().x, before) << "the sweep runs";
  // Three more seconds are enough for the entry to end several times over if it were still
  // playing, so a repeated event would raise the level again.
  run_game_seconds(3);
  EXPECT_EQ(record().level, 5) << "one level per screen";
}

TEST_F(SuccessHelperTest, DefaultPaysFiftyOnceAndTheExitReturnsToTheMainScreen) {
  open_and_enter();
  events.sent.clear();
  ASSERT_TRUE(default_button->press());
  EXPECT_EQ(currency(), SuccessHelper::kReward);
  EXPECT_EQ(events.sent, (std::vector<std::string>{"Click", "Cash"}));
  EXPECT_TRUE(root_animator->enabled());
  EXPECT_TRUE(root_animator->state() == 1 || root_animator->state() == 11);
  EXPECT_FALSE(sweep->enabled());

  // The exit takes a while: presses during it claim nothing more.
  EXPECT_FALSE(default_button->press());
  EXPECT_FALSE(double_button->press());
  // The handlers are also called directly, past the disabled buttons, so the helper itself must
  // remember that the reward was claimed.
  helper->on_click_default();
  helper->on_click_double();
  EXPECT_EQ(currency(), SuccessHelper::kReward);
  EXPECT_EQ(videos_asked(), 0u);

  finish_exit();
  EXPECT_FALSE(layer->active_self());
  EXPECT_FALSE(root_animator->enabled());
  // Enter_Main comes only after the exit clip has ended, not with the press.
  EXPECT_EQ(events.sent, (std::vector<std::string>{"Click", "Cash", "Enter_Main"}));
}

// Double with each answer of the video.
struct DoubleCase {
  const char* name;
  bool completed;
};

// The test framework finds this function by the type's namespace, so it has to stay beside
// DoubleCase. Failures then print the case name.
void PrintTo(const DoubleCase& c, std::ostream* os) {
  *os << c.name;
}

class SuccessDoubleTest : public SuccessHelperTest,
                          public ::testing::WithParamInterface<DoubleCase> {};

TEST_P(SuccessDoubleTest, PaysTheMultiplierOnlyForACompletedVideo) {
  open_and_enter();
  // A multiplier of 3 differs from the starting 2, so the payment must come from the zone that was
  // entered.
  sweep_to(3);
  ASSERT_EQ(zoom_text->text, "X  3");
  ASSERT_TRUE(double_button->press());
  EXPECT_EQ(videos_asked(), 1u);
  EXPECT_FALSE(buttons_on()) << "no second claim while the video plays";
  // The sweep is held by its speed rather than by disabling the animator, so it can go on from the
  // same place if the video fails.
  EXPECT_EQ(sweep->speed, 0) << "the pointer stops on its zone";
  const float held = pointer->transform().local_position().x;
  // Thirty frames would show any drift of the pointer away from the zone that the player chose.
  frames(30);
  EXPECT_EQ(pointer->transform().local_position().x, held);
  EXPECT_EQ(currency(), 0) << "nothing before the answer";

  answer_video(GetParam().completed);
  if (GetParam().completed) {
    EXPECT_EQ(currency(), 3 * SuccessHelper::kReward);
    EXPECT_TRUE(root_animator->state() == 1 || root_animator->state() == 11);
    finish_exit();
    EXPECT_FALSE(layer->active_self());
    EXPECT_EQ(events.sent.back(), "Enter_Main");
  } else {
    EXPECT_EQ(currency(), 0);
    EXPECT_TRUE(buttons_on()) << "the player chooses again";
    EXPECT_EQ(sweep->speed, 1);
    frames(5);
    EXPECT_NE(pointer->transform().local_position().x, held) << "the sweep goes on";
    EXPECT_TRUE(layer->active_self());
    // A failed video must not use up the claim: the plain reward can still be taken, and taken in
    // full.
    ASSERT_TRUE(default_button->press());
    EXPECT_EQ(currency(), SuccessHelper::kReward);
  }
}

// The third argument names the cases, so a report says Completed or Failed instead of a number.
INSTANTIATE_TEST_SUITE_P(Answers, SuccessDoubleTest,
                         ::testing::Values(DoubleCase{"Completed", true},
                                           DoubleCase{"Failed", false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(SuccessHelperTest, MultiplierIsTheLastZoneEnteredAndCarriesToTheNextScreen) {
  // First screen, pressed before the pointer reaches a zone: the starting 2.
  open_and_enter();
  // One frame is too short to reach a zone worth more than 2, because the first zone on the way is
  // itself a "2".
  frames(1);
  ASSERT_TRUE(double_button->press());
  answer_video(true);
  EXPECT_EQ(currency(), 2 * SuccessHelper::kReward);
  finish_exit();

  // Second screen: the pointer sweeps again although the last video left it stopped.
  open_and_enter();
  // A completed video leaves the speed at 0, so opening the screen has to set it back or the
  // pointer would stand still.
  EXPECT_EQ(sweep->speed, 1);
  sweep_to(5);
  ASSERT_TRUE(double_button->press());
  answer_video(true);
  // The currency adds up over the screens, so the earlier payment of 2 is part of the sum.
  EXPECT_EQ(currency(), (2 + 5) * SuccessHelper::kReward);
  finish_exit();

  // Third screen: until the pointer enters another zone, the 5 left from before holds. The
  // pointer starts the screen where its sweep begins, not where the last one stopped it.
  layer->set_active(true);
  // This is read before any frame runs, so the opening itself has to move the pointer back.
  EXPECT_EQ(pointer->transform().local_position().x, kPointerRest);
  run_game_seconds(kEntrySeconds + 0.05);
  // The text has to agree with the multiplier that will be paid, even when it was left by an
  // earlier screen.
  EXPECT_EQ(zoom_text->text, "X  5");
  ASSERT_TRUE(double_button->press());
  answer_video(true);
  EXPECT_EQ(currency(), (2 + 5 + 5) * SuccessHelper::kReward);
}

TEST_F(SuccessHelperTest, RouletteIsOfferedAfterTheWinsThatReachAMultipleOfTheInterval) {
  struct Case {
    int turntable;
    std::vector<int> offered_at;  // the levels reached by the wins that open it
  };
  // With an interval of 3, the wins that reach levels 3 and 6 open the roulette, and 7 does not.
  // An interval of 0 means no offer, and it must not be used as a divisor.
  const Case cases[] = {{1, {1, 2, 3, 4, 5, 6, 7}}, {3, {3, 6}}, {7, {7}}, {0, {}}};
  for (const Case& c : cases) {
    hub->turntable = c.turntable;
    // Starting from 0 makes the seven wins reach the levels 1 to 7 in every case.
    record().level = 0;
    std::vector<int> offered;
    for (int win = 0; win < 7; ++win) {
      // The log is emptied before each win, so an offer from an earlier win is not counted again.
      testing_support::panel_calls().clear();
      open_and_enter();
      const auto& calls = testing_support::panel_calls();
      if (std::find(calls.begin(), calls.end(), "Roulette.Show") != calls.end()) {
        offered.push_back(record().level);
      }
      ASSERT_TRUE(default_button->press());
      finish_exit();
    }
    EXPECT_EQ(offered, c.offered_at) << "turntable " << c.turntable;
  }
}

TEST_F(SuccessHelperTest, ShareButtonFollowsTheShareFlowWhileTheLayerIsOpen) {
  open_and_enter();
  ASSERT_TRUE(share->active_self());
  // Close_Share brings the button back, while Done_Share leaves it hidden for the rest of this
  // opening.
  const std::pair<UIEvent, bool> steps[] = {{UIEvent::Open_Share, false},
                                            {UIEvent::Close_Share, true},
                                            {UIEvent::Open_Share, false},
                                            {UIEvent::Done_Share, false}};
  for (const auto& [event, shown] : steps) {
    EventController::SendMessage(event);
    EXPECT_EQ(share->active_self(), shown) << static_cast<int>(event);
  }
  events.sent.clear();
  helper->on_click_share();
  // The click itself only sounds; it pays nothing.
  EXPECT_EQ(events.sent, std::vector<std::string>{"Click"});
  EXPECT_EQ(currency(), 0);

  ASSERT_TRUE(default_button->press());
  finish_exit();
  EventController::SendMessage(UIEvent::Close_Share);
  EXPECT_FALSE(share->active_self()) << "a closed layer does not listen";
  // The share flow had left the button hidden, so the opening has to show it again by itself.
  layer->set_active(true);
  EXPECT_TRUE(share->active_self()) << "shown again on the next opening";
}

TEST_F(SuccessHelperTest, EntryAndExitVariantsAreEachDrawnAtRandom) {
  std::set<int> entries;
  std::set<std::pair<int, int>> pairs;
  // With two entries and two exits drawn evenly, each pair has a chance of 1/4. Missing one of the
  // four in 64 rounds then has a chance of about 4 * (3/4)^64, or one in 25 million.
  for (int i = 0; i < 64; ++i) {
    layer->set_active(true);
    const int entry = root_animator->state();
    // The end events are called by hand, which saves playing 64 rounds of clips. Without this one
    // the buttons would stay disabled and the press would fail.
    helper->on_animation_in_success();
    ASSERT_TRUE(default_button->press());
    pairs.emplace(entry, root_animator->state());
    helper->on_animation_out_success();
    entries.insert(entry);
  }
  EXPECT_EQ(entries, (std::set<int>{0, 10}));
  EXPECT_EQ(pairs, (std::set<std::pair<int, int>>{{0, 1}, {0, 11}, {10, 1}, {10, 11}}))
      << "the exit is drawn again, independently of the entry";
}

TEST_F(SuccessHelperTest, WithoutItsAnimationsTheScreenStillLevelsUpAndCloses) {
  // This object has a Default button but no animator, no Double, no pointer and no share button.
  // It is inactive before the helper is added, so the helper starts only when the test opens it.
  engine::GameObject& bare = scene->create_object("Bare");
  auto& plain = bare.create_child("Default").add_component<engine::Button>();
  bare.set_active(false);
  bare.add_component<SuccessHelper>();
  record().level = 2;
  bare.set_active(true);
  EXPECT_TRUE(log.contains("the result screen has no animator"));
  // No end event will come, so the level has to rise during the opening itself.
  EXPECT_EQ(record().level, 3);
  ASSERT_TRUE(plain.press());
  EXPECT_EQ(currency(), SuccessHelper::kReward);
  // In the same way, the press hides the screen directly instead of waiting for an exit clip.
  EXPECT_FALSE(bare.active_self());
  EXPECT_EQ(events.sent.back(), "Enter_Main");
}

TEST_F(SuccessHelperTest, ZonesAreNamedByWholePositiveMultipliers) {
  // A name counts only if it consists of digits alone and its value is above 0, so signs, letters
  // and spaces are refused. Leading zeros are accepted: "007" is 7. The last name does not fit a
  // 32-bit int and must give nothing rather than a wrapped number.
  const std::pair<const char*, std::optional<int>> names[] = {{"2", 2},
                                                              {"10", 10},
                                                              {"007", 7},
                                                              {"0", std::nullopt},
                                                              {"-3", std::nullopt},
                                                              {"+3", std::nullopt},
                                                              {"x2", std::nullopt},
                                                              {"2 ", std::nullopt},
                                                              {"", std::nullopt},
                                                              {"99999999999", std::nullopt}};
  for (const auto& [name, zoom] : names) {
    EXPECT_EQ(SuccessRandomHelper::zone_multiplier(name), zoom) << '"' << name << '"';
  }
}

TEST_F(SuccessHelperTest, AZoneThatNamesNoMultiplierIsLoggedAndSkipped) {
  // A bad zone first in the row: the pointer passes it before reaching the "2".
  add_zone("-4", -250);
  open_and_enter();
  sweep_to(2);
  EXPECT_TRUE(log.contains("zone \"-4\" is not a multiplier"));
}

}  // namespace
}  // namespace pondrix
