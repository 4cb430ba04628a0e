/*
 * Exercises the Zorvane hub in two ways: inside a loaded scene, where creation, events and the
 * first frame drive it, and through its static helpers for lists, times, names and turning
 * objects. Scene tests build the hub and its pool first, load the scene, and only then send events
 * or step frames, because loading runs the creation work. Settings, locales and the time zone are
 * replaced for a test and put back afterwards, so results do not depend on the machine. The locale
 * parsing beneath the hub's language choice is checked here too.
 */
#include "framework/zorvane.h"

#include <cctype>
#include <chrono>
#include <cmath>
#include <map>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/log.h"
#include "engine/core/scene.h"
#include "engine/platform/settings_store.h"
#include "engine/platform/system_language.h"
#include "framework/event_controller.h"
#include "framework/step_table.h"
#include "rewards/ad_controller.h"
#include "rewards/plan_manager.h"
#include "tests/support/event_recorder.h"
#include "tests/support/scene_fixture.h"

namespace pondrix {
namespace {

using namespace std::chrono;
using engine::platform::Locale;

// Sets TZ for one test and puts the old value back.
class ScopedTimeZone {
 public:
  explicit ScopedTimeZone(const char* tz) {
    // The old value is copied into a string because the pointer from getenv may go stale once
    // setenv changes the variable. An empty saved_ then means there is nothing to put back.
    if (const char* old = getenv("TZ")) saved_ = old;
    setenv("TZ", tz, 1);
    // The C library keeps its own reading of TZ, so it must be told to read the variable again
    // after a change.
    tzset();
  }
  ~ScopedTimeZone() {
    if (saved_.empty()) {
      unsetenv("TZ");
    } else {
      setenv("TZ", saved_.c_str(), 1);
    }
    tzset();
  }

 private:
  std::string saved_;
};

// Gives each test a scene plus an empty in-memory settings store, so a record saved by one test
// cannot reach the next.
class ZorvaneTest : public testing_support::SceneFixture {
 protected:
  void TearDown() override {
    SceneFixture::TearDown();
    // The locale override is global and outlives the fixture object. Without this reset, the
    // Chinese locales set by one test would leak into later ones.
    engine::platform::set_locales_for_tests(std::nullopt);
  }
  // The hub and its pool on two scene objects, created with the scene.
  Zorvane& make_hub() {
    GameObject& pool_object = scene->create_object("Pool");
    GameObjectPool& pool = pool_object.add_component<GameObjectPool>();
    pool.root = pool_object;
    // Asks for two copies of the template, which the creation test later counts as the pool
    // object's two children. The caller still has to load the scene.
    pool.pool = {{scene->create_template("GroundTrigger"), 2}};
    Zorvane& hub = scene->create_object("Zorvane").add_component<Zorvane>();
    hub.pool = pool;
    return hub;
  }
  using GameObject = engine::GameObject;

  engine::MemorySettingsStore store;
  // Declared after the store it refers to, so the store is built first and destroyed last.
  engine::ScopedSettingsStore scope{store};
};

TEST_F(ZorvaneTest, CreationLoadsTheRecordInitialisesThePoolAndFillsTheSteps) {
  engine::platform::set_locales_for_tests(std::vector<Locale>{{"zh", "TW"}});
  // The record must be in the store before load(), since the hub reads it during creation and the
  // test looks for level 7 and ph 2 straight afterwards.
  store.set_string("PondrixZorvane.Framework.Tools.PlayerData", R"({"level":7,"ph":2})");
  Zorvane& hub = make_hub();
  hub.recommend_texture = std::make_shared<engine::Texture>();
  scene->load();

  EXPECT_EQ(Zorvane::Instance(), &hub);
  EXPECT_EQ(ADController::recommend_texture, hub.recommend_texture) << "handed to the dispatcher";
  EXPECT_TRUE(hub.chinese());
  EXPECT_EQ(hub.player_data.level, 7);
  EXPECT_EQ(hub.player_data.ph, 2);
  ASSERT_NE(GameObjectPool::Instance(), nullptr);
  EXPECT_EQ(scene->find("Pool")->child_count(), 2u);
  EXPECT_EQ(hub.steps, std::vector<int>(kStepTable.begin(), kStepTable.end()));
  EXPECT_EQ(hub.steps[0], 1);
  EXPECT_EQ(hub.steps[1], 1);
  // Indexes wrap after 195 entries: 194 is the last direct one, 195 reads steps[0] again, and 195
  // + 37 = 232 reads steps[37].
  EXPECT_EQ(hub.get_steps(194), 35);
  EXPECT_EQ(hub.get_steps(195), hub.steps[0]);
  EXPECT_EQ(hub.get_steps(195 + 37), hub.steps[37]);
}

TEST_F(ZorvaneTest, LevelUpEventAdvancesAndSavesWhileTheHubIsEnabled) {
  Zorvane& hub = make_hub();
  scene->load();
  EventController::SendMessage(Game_Event::Level_Up);
  EXPECT_EQ(hub.player_data.level, 1);
  // The stored text is compared without any explicit save call, so the event handler itself has to
  // write the record after raising the level.
  EXPECT_EQ(store.get_string(hub.player_data.key()), hub.player_data.to_json_text());

  // A disabled hub must no longer react to the event: the second Level_Up leaves the level at 1
  // instead of taking it to 2.
  hub.set_enabled(false);
  EventController::SendMessage(Game_Event::Level_Up);
  EXPECT_EQ(hub.player_data.level, 1);
}

TEST_F(ZorvaneTest, FirstFrameHandsThePanelManagerItsButtonAndCoinSounds) {
  make_hub();
  PlanManager& plan = scene->create_object("PlanManager").add_component<PlanManager>();
  testing_support::EventRecorder sounds;
  sounds.listen(Audio_Event::Click, "Click");
  sounds.listen(Audio_Event::Default_Currency, "Default_Currency");
  scene->load();
  EXPECT_FALSE(plan._ActionButtonSound) << "handed over on the first frame, not at creation";
  frames(1);
  // These assertions end the test before an empty callback could be called below.
  ASSERT_TRUE(plan._ActionButtonSound);
  ASSERT_TRUE(plan._ActionGoldSound);
  plan._ActionButtonSound();
  plan._ActionGoldSound();
  // Each callback must send exactly one audio event, so the recorder ends with two labels in the
  // order of the calls.
  EXPECT_EQ(sounds.sent, (std::vector<std::string>{"Click", "Default_Currency"}));
}

// Only the first locale decides, whatever its region: en_US followed by zh_CN gives English, and
// so does an empty list.
TEST_F(ZorvaneTest, LanguageIsChineseForEveryChineseVariantOnly) {
  const struct {
    std::vector<Locale> locales;
    Language expected;
  } cases[] = {
      {{{"zh", "CN"}}, Language::Chinese},
      {{{"zh", "TW"}}, Language::Chinese},
      {{{"zh", "HANT"}}, Language::Chinese},
      {{{"zh", ""}}, Language::Chinese},
      {{{"ja", "JP"}}, Language::English},
      {{{"en", "US"}, {"zh", "CN"}}, Language::English},
      {{}, Language::English},
  };
  // This hub belongs to no scene, so update_language() is called by hand after each change of
  // locales.
  Zorvane hub;
  for (const auto& c : cases) {
    engine::platform::set_locales_for_tests(c.locales);
    hub.update_language();
    EXPECT_EQ(hub.language, c.expected)
        << (c.locales.empty() ? "(none)" : c.locales[0].language + "-" + c.locales[0].region);
  }
}

// Parsing drops the encoding after a dot and the modifier after an at sign, and keeps just the
// first subtag after the language, in capitals: zh-Hant-TW gives HANT, not TW. "C", "POSIX" and
// names without a language yield no locale.
TEST(SystemLanguage, LocaleNamesAndEnvironmentPrecedence) {
  const struct {
    const char* name;
    std::optional<Locale> expected;
  } names[] = {
      {"zh_TW.UTF-8", Locale{"zh", "TW"}},
      {"zh-Hant-TW", Locale{"zh", "HANT"}},
      {"en_GB.utf8@euro", Locale{"en", "GB"}},
      {"ja", Locale{"ja", ""}},
      {"C", std::nullopt},
      {"POSIX", std::nullopt},
      {"", std::nullopt},
      {".UTF-8", std::nullopt},
  };
  for (const auto& c : names)
    EXPECT_EQ(engine::platform::parse_locale(c.name), c.expected) << c.name;

  // LANGUAGE is a colon-separated list that comes ahead of LANG, so zh_CN:en with ja_JP gives
  // three locales. LC_ALL set to C hides LANG and leaves the list empty, whereas an empty LC_ALL
  // counts as unset and lets LANG through.
  const struct {
    std::map<std::string, std::string> env;
    std::vector<Locale> expected;
  } envs[] = {
      {{{"LANGUAGE", "zh_CN:en"}, {"LANG", "ja_JP.UTF-8"}},
       {{"zh", "CN"}, {"en", ""}, {"ja", "JP"}}},
      {{{"LC_ALL", "C"}, {"LANG", "zh_CN.UTF-8"}}, {}},
      {{{"LC_ALL", ""}, {"LANG", "zh_CN.UTF-8"}}, {{"zh", "CN"}}},
      {{}, {}},
  };
  for (const auto& c : envs) {
    // Stands in for getenv: an absent variable gives null, which differs from one set to an empty
    // string. The returned pointer stays valid because the map is not changed during the call.
    const auto env = [&](const char* name) -> const char* {
      const auto it = c.env.find(name);
      return it == c.env.end() ? nullptr : it->second.c_str();
    };
    EXPECT_EQ(engine::platform::locales_from_environment(env), c.expected);
  }
}

// Each item is closed by a bar rather than separated by one, which keeps an empty list ("")
// distinct from a list holding one empty string ("|"). Unpacking ignores text after the last bar,
// so "a||b" gives "a" and an empty item, and "ab" gives nothing.
TEST(ZorvaneUtilities, ListPacking) {
  using List = std::vector<std::string>;
  EXPECT_EQ(Zorvane::list_to_string({"a", "b"}), "a|b|");
  EXPECT_EQ(Zorvane::list_to_string({}), "");
  EXPECT_EQ(Zorvane::list_to_string({""}), "|");
  const struct {
    const char* text;
    List expected;
  } unpack[] = {
      {"a|b|", {"a", "b"}}, {"a||b", {"a", ""}},          {"ab", {}}, {"", {}},
      {"|", {""}},          {"玫瑰|星|", {"玫瑰", "星"}},
  };
  for (const auto& c : unpack) EXPECT_EQ(Zorvane::string_to_list(c.text), c.expected) << c.text;
  const List round{"x", "", "yz"};
  EXPECT_EQ(Zorvane::string_to_list(Zorvane::list_to_string(round)), round);
}

TEST(ZorvaneUtilities, TimeStampsCountFromTheLocalEpoch) {
  const struct {
    const char* tz;
    sys_seconds instant;
    std::int64_t expected;  // the instant's Unix time plus its offset minus the 1970 offset
  } cases[] = {
      {"UTC", sys_days{2024y / 3 / 5} + 10h, 1709632800},
      {"Asia/Shanghai", sys_days{2024y / 3 / 5} + 10h, 1709632800},
      // London kept summer time all through 1970: the local epoch is 01:00, the winter clock an
      // hour behind it.
      {"Europe/London", sys_days{2024y / 1 / 15} + 12h, 1705320000 - 3600},
      {"Europe/London", sys_days{2024y / 7 / 15} + 12h, 1721044800},
  };
  for (const auto& c : cases) {
    // The zone must be in force before to_local() runs and stay so through both conversions; it is
    // put back at the end of each pass.
    ScopedTimeZone tz(c.tz);
    const DateTime local = Zorvane::to_local(c.instant);
    EXPECT_EQ(Zorvane::convert_date_time_to_long(local), c.expected) << c.tz;
    EXPECT_EQ(Zorvane::convert_long_to_date_time(c.expected), local) << c.tz;
  }

  ScopedTimeZone tz("Asia/Shanghai");
  EXPECT_EQ(Zorvane::local_epoch(), DateTime{local_days{1970y / 1 / 1} + 8h});
  // 90.75 seconds after the epoch becomes the stamp 90, and reading it back gives 90 seconds
  // exactly.
  const DateTime t = Zorvane::local_epoch() + 90s + 750ms;
  EXPECT_EQ(Zorvane::convert_date_time_to_long(t), 90);
  EXPECT_EQ(Zorvane::convert_long_to_date_time(Zorvane::convert_date_time_to_long(t)),
            Zorvane::local_epoch() + 90s)
      << "the round trip drops the fraction of a second";
  // Minus 1.5 seconds tells truncation from rounding down, which would give -2.
  EXPECT_EQ(Zorvane::convert_date_time_to_long(Zorvane::local_epoch() - 1500ms), -1)
      << "truncated toward zero";
  // A stamp from a damaged record is held to the clock's range instead of overflowing.
  EXPECT_GT(Zorvane::convert_long_to_date_time(INT64_MAX), Zorvane::local_epoch());
}

TEST(ZorvaneUtilities, NamesComeFromTheirPools) {
  Zorvane hub;
  ASSERT_EQ(hub.name_item_en.size(), 50u);
  ASSERT_EQ(hub.name_item_ch.size(), 179u);
  // The sets count distinct names. Both pools hold repeats, 50 entries with 49 distinct and 179
  // with 143, so a change to either list has to update both numbers.
  const std::set<std::string> en(hub.name_item_en.begin(), hub.name_item_en.end());
  const std::set<std::string> ch(hub.name_item_ch.begin(), hub.name_item_ch.end());
  EXPECT_EQ(en.size(), 49u);
  EXPECT_EQ(ch.size(), 143u);
  for (const std::string& n : en) {
    EXPECT_TRUE(n.size() >= 3 && n.size() <= 9) << n;
    // isalpha has undefined behaviour for negative values other than EOF, hence the cast to
    // unsigned char.
    for (const char c : n) EXPECT_TRUE(std::isalpha(static_cast<unsigned char>(c))) << n;
  }
  for (const std::string& c : ch) EXPECT_EQ(c.size(), 3u) << "one CJK character in UTF-8";

  // The static draw follows the language of the hub that is Instance.
  engine::LogCapture log;  // the hub has no pool here
  engine::Scene scene;
  Zorvane& live = scene.create_object("Zorvane").add_component<Zorvane>();
  engine::MemorySettingsStore store;
  engine::ScopedSettingsStore scope(store);
  scene.load();
  // Set after load(), because creation chooses a language from the locales and would replace an
  // earlier value.
  live.language = Language::English;
  for (int i = 0; i < 50; ++i) EXPECT_EQ(en.count(Zorvane::get_name()), 1u);
  live.language = Language::Chinese;
  // Chinese names are built from two or three pool characters of three bytes each, so valid sizes
  // are 6 and 9 bytes. Both lengths must turn up within the 200 draws.
  std::set<std::size_t> lengths;
  for (int i = 0; i < 200; ++i) {
    const std::string name = Zorvane::get_name();
    ASSERT_EQ(name.size() % 3, 0u);
    lengths.insert(name.size() / 3);
    for (std::size_t k = 0; k < name.size(); k += 3) EXPECT_EQ(ch.count(name.substr(k, 3)), 1u);
  }
  EXPECT_EQ(lengths, (std::set<std::size_t>{2, 3}));
}

TEST_F(ZorvaneTest, LookAtTargetTurnsTheAxisOntoTheTarget) {
  const struct {
    engine::Vec3 own_euler;
    engine::Vec3 axis;
    engine::Vec3 target;
  } cases[] = {
      {{0, 0, 0}, engine::kForward, {3, 0, 0}},
      {{0, 0, 0}, engine::kForward, {-2, 0, -2}},
      {{30, 45, 10}, engine::kUp, {1, 2, 3}},
      {{0, 0, 0}, engine::kForward, {0, 0, -4}},  // straight behind: a half turn
      {{0, 90, 0}, engine::kRight, {0, 5, 0}},
  };
  GameObject& target = scene->create_object("Target");
  for (const auto& c : cases) {
    // A fresh object per case keeps an earlier turn from carrying over. It stays at the origin, so
    // the target's position is also the direction to it.
    GameObject& own = scene->create_object("Own");
    own.transform().set_euler_angles(c.own_euler);
    target.transform().set_position(c.target);
    Zorvane::look_at_target(own, target, c.axis);
    const engine::Vec3 pointing = own.transform().rotation() * c.axis;
    // For unit vectors a dot product of 1 means the same direction, so the check does not depend
    // on any roll about the axis.
    EXPECT_NEAR(glm::dot(glm::normalize(pointing), glm::normalize(c.target)), 1.0f, 1e-4f)
        << c.target.x << "," << c.target.y << "," << c.target.z;
  }
  // Already pointing straight ahead: nothing turns, and a yaw of exactly 0 becomes 180.
  GameObject& own = scene->create_object("Own");
  target.transform().set_position({0, 0, 5});
  Zorvane::look_at_target(own, target, engine::kForward);
  const engine::Quat expected = engine::quat_from_euler({0, 180, 0});
  // A quaternion and its negative describe the same rotation, so the sign of the dot product is
  // dropped.
  EXPECT_NEAR(std::abs(glm::dot(own.transform().local_rotation(), expected)), 1.0f, 1e-6f);
}

TEST_F(ZorvaneTest, FullScreenRewardWithoutItsTemplateIsALoggedNoOp) {
  Zorvane& hub = make_hub();
  scene->load();
  bool completed = false;
  // With no template the call must return early: the completion callback stays uncalled, and the
  // log names the method.
  hub.full_screen_show_get(nullptr, "x", true, [&] { completed = true; });
  EXPECT_FALSE(completed);
  EXPECT_TRUE(log.contains("full_screen_show_get"));
}

}  // namespace
}  // namespace pondrix
