/*
 * Runs a PlanManager in a scene where server answers, video replies and, in one exception, a real
 * database stand behind it, then checks its log, counters, objects and outgoing calls. URL and app
 * id are set before the scene loads, because the caps request leaves during the load and a later
 * frame takes in the answer. The caps then decide what GetMoreAd grants, with spent counts kept in
 * the settings store. Layout tests build the game's own UI data, and the separate ADUtilBeta
 * switch is tested on its own: it sends its request on the first frame, not at load.
 */
#include "rewards/plan_manager.h"

#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/game_object.h"
#include "engine/platform/sqlite_settings_store.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "play/game_data.h"
#include "rewards/ad_util_beta.h"
#include "tests/rewards/rewards_fixture.h"

namespace pondrix {
namespace {

using testing_support::FakeTip;
using testing_support::RewardsFixture;

class PlanManagerTest : public RewardsFixture {
 protected:
  // A loaded manager whose caps arrived as `body` from the scripted server.
  PlanManager& manager_with_caps(const std::string& body) {
    PlanManager& plan = add_manager();
    plan.URL = "http://127.0.0.1:8080/Byte/class/";
    plan.PlanAPP_ID = "pondrix";
    // The answer must be in place before the load, which sends the request; the frame after it
    // lets the manager read the body, so callers get filled caps.
    http->auto_answer = answer(body);
    scene->load();
    frames(1);
    return plan;
  }
  std::vector<std::string> videos() const { return bridge->call_texts("ShowVideo"); }
};

TEST_F(PlanManagerTest, TheCapsRequestAsksTheServerOnceAndFillsTheCapsItNames) {
  PlanManager& plan = add_manager();
  plan.URL = "http://127.0.0.1:8080/Byte/class/";
  plan.PlanAPP_ID = "pondrix";
  scene->load();
  ASSERT_EQ(http->requests().size(), 1u) << "sent when the manager is created";
  EXPECT_EQ(http->requests()[0].request.url,
            "http://127.0.0.1:8080/Byte/class/pondrix/OpenInfo.php");
  EXPECT_EQ(http->requests()[0].request.max_body_bytes, kRemoteAnswerLimit);
  EXPECT_TRUE(plan.caps_pending());
  // No automatic answer is set here, so the request stays open through these frames and grants are
  // refused meanwhile.
  frames(3);
  EXPECT_EQ(plan.MoreAD, (std::array<int, kCapsSlots>{})) << "zeros until the answer arrives";
  EXPECT_FALSE(plan.GetMoreAd(1, true));

  ASSERT_TRUE(http->answer_last(answer("1-1")));
  frames(1);
  EXPECT_FALSE(plan.caps_pending());
  EXPECT_TRUE(log.contains("Web=1-1"));
  // The body is split at the dashes and the position gives the id: "1-1" sets ids 0 and 1 to 1,
  // and the ids it leaves out keep 0.
  std::array<int, kCapsSlots> expected{};
  expected[0] = expected[1] = 1;
  EXPECT_EQ(plan.MoreAD, expected);
  EXPECT_EQ(http->requests().size(), 1u) << "never asked again";
}

TEST_F(PlanManagerTest, WithoutAServerTheRequestIsSkippedWithOneLine) {
  PlanManager& plan = add_manager();
  scene->load();
  frames(5);
  EXPECT_TRUE(http->requests().empty());
  EXPECT_FALSE(plan.caps_pending());
  int lines = 0;
  // Adds one per matching line, since log.contains() would also pass if the message were repeated
  // on later frames.
  for (const std::string& l : log.lines()) lines += l.find("no server URL") != std::string::npos;
  EXPECT_EQ(lines, 1);
}

TEST_F(PlanManagerTest, AFailedRequestLogsItsErrorAndLeavesEveryCapAtZero) {
  PlanManager& failed = add_manager();
  failed.URL = "http://127.0.0.1:8080/Byte/class";  // no trailing "/": one is put in between
  failed.PlanAPP_ID = "pondrix";
  http->auto_answer = answer("", 404);
  scene->load();
  frames(1);
  EXPECT_EQ(http->requests().back().request.url,
            "http://127.0.0.1:8080/Byte/class/pondrix/OpenInfo.php");
  EXPECT_TRUE(log.contains(" 连接错误：HTTP 404"));
  EXPECT_EQ(failed.MoreAD, (std::array<int, kCapsSlots>{}));
}

TEST_F(PlanManagerTest, GetMoreAdSpendsSlotsOverTheLifeOfTheInstallation) {
  PlanManager& plan = manager_with_caps("0-1-0-0-0-2");
  struct Step {
    const char* name;
    int id;
    bool query;
    bool granted;
  };
  // The order matters, because the steps share one counter. Id 5 has a cap of 2: the first two
  // steps raise MOREAD5 to 1 and 2, and the third finds 2 of 2 used and is refused without raising
  // it.
  const Step steps[] = {
      {"query mode, first slot", 5, true, true},
      {"query mode, second slot", 5, true, true},
      {"query mode, slots spent", 5, true, false},
      {"id 15 is past the table", 15, false, false},
      {"id -1", -1, false, false},
      {"an id with cap 0", 2, false, false},
      {"id 0 belongs to no feature and has cap 0", 0, false, false},
  };
  for (const Step& s : steps) EXPECT_EQ(plan.GetMoreAd(s.id, s.query), s.granted) << s.name;
  EXPECT_TRUE(videos().empty()) << "query mode never plays a video";
  EXPECT_EQ(store.get_int("MOREAD5"), 2);
  EXPECT_FALSE(store.has_key("MOREAD15"));
  EXPECT_FALSE(store.has_key("MOREAD2")) << "a refused id is not even counted";
}

TEST_F(PlanManagerTest, APlayModeGrantPlaysAVideoThatRunsTheCallersActions) {
  PlanManager& plan = manager_with_caps("0-2");
  std::vector<std::string> ran;
  EXPECT_TRUE(plan.GetMoreAd(
      1, false, [&] { ran.push_back("done"); }, [&] { ran.push_back("failed"); }));
  EXPECT_EQ(videos(), (std::vector<std::string>{"ShowVideo()"}));
  EXPECT_TRUE(log.contains("Video+++"));
  // The reply is addressed by object name, which has to match the object add_manager() creates;
  // the frame after it lets the actions run.
  bridge->reply("TolvaniAdsManager", "VideoRewardCallBack");
  frames(1);
  EXPECT_EQ(ran, (std::vector<std::string>{"done"}));

  EXPECT_TRUE(plan.GetMoreAd(
      1, false, [&] { ran.push_back("done"); }, [&] { ran.push_back("failed"); }));
  bridge->reply("TolvaniAdsManager", "VideoRewardFail", "cancel");
  frames(1);
  EXPECT_EQ(ran, (std::vector<std::string>{"done", "failed"}));
  // A cancelled video gives no slot back: with 2 of 2 used, this request is refused and no third
  // ShowVideo goes out.
  EXPECT_FALSE(plan.GetMoreAd(1, false)) << "both slots spent";
  EXPECT_EQ(videos().size(), 2u);

  plan.ShowChaping(true);
  EXPECT_FALSE(store.has_key("MOREAD3")) << "ShowChaping(true) does nothing";
}

// Works without the fixture, whose in-memory store could not show that counts reach the disk; here
// a database file is opened again for each launch.
TEST(PlanManagerStore, SpentSlotsSurviveARestartOfTheStore) {
  const std::filesystem::path dir =
      std::filesystem::temp_directory_path() / ("pondrix-moread-" + std::to_string(::getpid()));
  // The process id keeps parallel runs apart; clearing the directory drops what an aborted run
  // with the same id may have left, which would start the count above 0.
  std::filesystem::remove_all(dir);
  std::filesystem::create_directories(dir);
  const std::filesystem::path file = dir / "settings.db";
  auto* http = new engine::ScriptedHttpClient;
  const engine::ScopedHttpClient installed{std::unique_ptr<engine::HttpClient>(http)};
  auto* bridge = new engine::ScriptedNativeBridge;
  const engine::ScopedNativeBridge bridged{std::unique_ptr<engine::NativeBridge>(bridge)};
  http->auto_answer = RewardsFixture::answer("0-0-0-2");
  // One launch: a scene, a manager with its caps, some slots spent; then everything goes.
  auto launch = [&](int queries) {
    // Declaration order sets the lifetimes: the scene is destroyed first, then the store is
    // uninstalled, then the local store goes, so objects torn down with the scene still find a
    // store.
    auto store = engine::platform::SqliteSettingsStore::open(file);
    const engine::ScopedSettingsStore scoped(*store);
    engine::Scene scene;
    auto& plan = scene.create_object("PlanManager").add_component<PlanManager>();
    plan.URL = "http://127.0.0.1:1/Byte/class/";
    plan.PlanAPP_ID = "p";
    scene.load();
    // This frame takes in the caps; without it the queries would meet a cap of 0 and be refused.
    scene.run_frame(1.0 / 60);
    std::vector<bool> got;
    for (int i = 0; i < queries; ++i) got.push_back(plan.GetMoreAd(3, true));
    return got;
  };
  // Id 3 has two slots for three launches: the first uses one, the second uses the last and is
  // then refused, the third starts at 2 of 2.
  EXPECT_EQ(launch(1), (std::vector<bool>{true}));
  EXPECT_EQ(launch(2), (std::vector<bool>{true, false})) << "the count came back from the file";
  EXPECT_EQ(launch(1), (std::vector<bool>{false}));
  // A plain TEST has no fixture TearDown, so the shared ad manager state is reset by hand before
  // other tests run.
  TolvaniAdsManager::reset_for_tests();
  std::filesystem::remove_all(dir);
}

TEST_F(PlanManagerTest, ButtonsFollowTheChannel) {
  PlanManager& plan = add_manager();
  engine::GameObject& button = scene->create_object("Button");
  auto& image = button.add_component<engine::Image>();
  scene->load();
  struct Case {
    ADTYPE channel;
    bool image_shown;
    bool shown_at_once;
  };
  const Case cases[] = {{ADTYPE::抖音, true, true},
                        {ADTYPE::微信, true, true},
                        {ADTYPE::Google, false, false},
                        {ADTYPE::IOS国内, false, false}};
  for (const Case& c : cases) {
    const std::string name(testing::PrintToString(static_cast<int>(c.channel)));
    plan.AdType = c.channel;
    // Starts from the opposite state, so the check below proves that InitButtonImage set the
    // image.
    image.set_enabled(!c.image_shown);
    plan.InitButtonImage(button);
    EXPECT_EQ(image.enabled(), c.image_shown) << "channel " << name;
    button.set_active(false);
    plan.DisplayButton(button);
    EXPECT_EQ(button.active_self(), c.shown_at_once) << "channel " << name;
    // The checks at 1.9 s and 2.1 s lie on either side of the 2 s wait; buttons shown at once must
    // stay shown.
    run_for(1.9);
    EXPECT_EQ(button.active_self(), c.shown_at_once) << "channel " << name << " at 1.9 s";
    run_for(0.2);
    EXPECT_TRUE(button.active_self()) << "channel " << name << " after 2 s of game time";
  }
  // A button control: its target graphic is the image it means.
  engine::GameObject& control = scene->create_object("Control");
  auto& face = control.create_child("Face").add_component<engine::Image>();
  auto& own = control.add_component<engine::Image>();
  auto& pressable = control.add_component<engine::Button>();
  pressable.target_graphic = engine::Handle<engine::Graphic>(face);
  plan.AdType = ADTYPE::Google;
  plan.InitButtonImage(pressable);
  EXPECT_FALSE(face.enabled());
  EXPECT_TRUE(own.enabled());
  pressable.target_graphic.reset();
  plan.InitButtonImage(pressable);
  EXPECT_FALSE(own.enabled()) << "without a target graphic, the button's own image";

  // An unknown channel value changes nothing.
  plan.AdType = static_cast<ADTYPE>(7);
  // The last table row left the image disabled; it is turned on so that treating 7 like a hiding
  // channel would show.
  image.set_enabled(true);
  plan.InitButtonImage(button);
  EXPECT_TRUE(image.enabled());

  // Game time: with the time scale at 0 the button stays hidden.
  plan.AdType = ADTYPE::Google;
  plan.DisplayButton(button);
  scene->set_time_scale(0);
  run_for(5);
  EXPECT_FALSE(button.active_self());
  scene->set_time_scale(1);
  run_for(2.1);
  EXPECT_TRUE(button.active_self());
}

TEST_F(PlanManagerTest, TheCoinBurstGrantsOnceAfterTheLastOfTenCoinsArrives) {
  PlanManager& plan = add_manager();
  engine::GameObject& canvas = scene->create_object("Canvas");
  canvas.add_component<engine::Canvas>();
  engine::GameObject& start = canvas.create_child("Start");
  start.add_component<engine::RectTransform>().anchored_position = {-200, -300};
  engine::GameObject& end = canvas.create_child("CoinCounter");
  end.add_component<engine::RectTransform>().anchored_position = {250, 600};
  engine::GameObject& coin = scene->create_template("Coin");
  coin.add_component<engine::RectTransform>().size_delta = {40, 40};
  coin.add_component<engine::Image>();
  plan._Prefab = engine::Handle<engine::GameObject>(coin);
  plan._endTran = engine::Handle<engine::GameObject>(end);
  int sounds = 0;
  plan.AddButtonSoundListener({}, [&] { ++sounds; });
  scene->load();

  int granted = 0;
  double granted_at = -1;
  plan.CreateEffectGold(&start, [&] {
    ++granted;
    granted_at = scene->time().time;
  });
  EXPECT_EQ(sounds, 1);
  ASSERT_EQ(end.child_count(), 10u);
  // Each coin starts over the start point, in the counter's units.
  const engine::Vec3 first = end.child(0)->transform().local_position();
  EXPECT_NEAR(first.x, -450, 0.5f);
  EXPECT_NEAR(first.y, -900, 0.5f);
  run_for(0.75);
  EXPECT_EQ(granted, 0) << "no coin can have arrived before 0.8 s";
  // Brings the clock to 1.35 s, past the latest arrival at 1.2 s; the upper bound below leaves
  // 0.02 s for the frame that notices the landing.
  run_for(0.6);
  EXPECT_EQ(granted, 1);
  EXPECT_GE(granted_at, 0.8 - 1e-6);
  EXPECT_LE(granted_at, 1.2 + 0.02);
  EXPECT_TRUE(end.child_count() == 0) << "every coin is destroyed on arrival";

  // Without a place to fly to the reward comes at once, and no coin is made.
  plan._endTran.reset();
  plan.CreateEffectGold(&start, [&] { ++granted; });
  // No frame runs between the call and this check, so the action has to run inside
  // CreateEffectGold itself.
  EXPECT_EQ(granted, 2);
}

TEST_F(PlanManagerTest, PanelsAreHiddenAtCreationAndTipsGoOverTheCanvas) {
  PlanManager& plan = add_manager();
  // The panels are assigned before the load, because the manager hides them while it is being
  // created.
  const testing_support::FakePanels panels = add_panels(plan);
  engine::GameObject& canvas = scene->create_object("Canvas");
  canvas.add_component<engine::Canvas>();
  engine::GameObject& tip = scene->create_template("Tips");
  tip.add_component<FakeTip>();
  plan._Canvas = engine::Handle<engine::GameObject>(canvas);
  scene->load();
  EXPECT_FALSE(panels.day7->game_object().active_self());
  EXPECT_FALSE(panels.share->game_object().active_self());

  plan.ShowTips("不够金币");  // before a template is known this would only be logged
  ASSERT_EQ(canvas.child_count(), 0u) << "no tip template yet";
  plan._TipsTrans = engine::Handle<engine::GameObject>(tip);
  plan.ShowTips("不够金币");
  ASSERT_EQ(canvas.child_count(), 1u);
  EXPECT_EQ(canvas.child(0)->name(), "Tips(Clone)");
  EXPECT_EQ(canvas.child(0)->get_component<FakeTip>()->shown, "不够金币");
}

// The burst's coins fly to a target laid over the currency counter's coin, last in the canvas so
// that they are drawn over every layer.
TEST(PlanManagerLayouts, TheCoinTargetLiesOverTheCurrencyCoin) {
  engine::Scene scene;
  engine::GameObject& canvas = game_ui().layout("canvas")->build(scene);
  engine::GameObject& burst = game_ui().layout("coin_burst")->build(scene, &canvas);
  EXPECT_EQ(canvas.child(canvas.child_count() - 1), &burst);
  const engine::Vec2 size = engine::Canvas::kReferenceResolution;
  // A second screen size is checked too, because elements with different anchors can meet at the
  // reference size and drift apart on another shape.
  for (const engine::Vec2 screen : {size, engine::Vec2{750, 1624}}) {
    const auto centre = [&screen](const engine::GameObject& o) {
      const engine::LayoutFrame f = engine::layout_frame(o, screen);
      // Maps each centre into canvas coordinates; the two elements have different parents, so
      // their own rects can't be compared directly.
      return f.canvas_point(f.rect.center());
    };
    const engine::Vec2 target = centre(*burst.find("Target"));
    const engine::Vec2 coin = centre(*canvas.find("Cash/Icon"));
    EXPECT_NEAR(target.x, coin.x, 0.5f);
    EXPECT_NEAR(target.y, coin.y, 0.5f);
  }
  ASSERT_NE(game_ui().layout("plan_coin"), nullptr);
  engine::GameObject& coin = game_ui().layout("plan_coin")->build_template(scene);
  EXPECT_NE(coin.get_component<engine::Image>(), nullptr);
}

TEST(PlanManagerUrls, TheSwitchTakesTheBasesServerWithItsOwnPath) {
  struct Case {
    std::string base;
    std::string url;
  };
  const Case cases[] = {
      {"http://127.0.0.1:8080/Byte/class/", "http://127.0.0.1:8080/googleCo/OpenInfo.php"},
      {"https://example.invalid/Byte/class/", "https://example.invalid/googleCo/OpenInfo.php"},
      {"http://127.0.0.1:8080", "http://127.0.0.1:8080/googleCo/OpenInfo.php"},
      {"http://h?x=/a", "http://h/googleCo/OpenInfo.php"},
      {"", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(url_with_path(c.base, ADUtilBeta::kPath), c.url) << c.base;
}

// The body must equal "1" to the character: a trailing newline already counts as closed, and so
// does an HTTP error, which logs its own line.
TEST_F(PlanManagerTest, TheStandAloneSwitchIsOpenOnlyForExactlyOne) {
  struct Case {
    engine::HttpResponse response;
    bool open;
    std::string line;
  };
  const Case cases[] = {
      {answer("1"), true, "是否开启True"},
      {answer("0"), false, "是否开启False"},
      {answer("1\n"), false, "是否开启False"},
      {answer("", 500), false, " 网络连接错误：HTTP 500"},
  };
  for (const Case& c : cases) {
    scene = std::make_unique<engine::Scene>();
    log.clear();
    auto& beta = scene->create_object("ADUtilBeta").add_component<ADUtilBeta>();
    beta.URL = "http://127.0.0.1:8080/googleCo/OpenInfo.php";
    http->auto_answer = c.response;
    // The client outlives the scenes and keeps its list of requests, so counts are compared with
    // the one before this row.
    const std::size_t before = http->requests().size();
    scene->load();
    EXPECT_EQ(http->requests().size(), before) << "not sent at creation";
    frames(1);
    EXPECT_EQ(http->requests().size(), before + 1) << "sent on the first frame";
    frames(2);
    EXPECT_EQ(beta.IsOpen, c.open) << c.line;
    EXPECT_TRUE(log.contains(c.line)) << c.line;
  }
}

}  // namespace
}  // namespace pondrix
