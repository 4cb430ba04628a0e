/*
 * Checks that calls on the ads manager reach the Android activity through the native bridge and
 * that the answers coming back run the right action. A scripted bridge stands in for the activity:
 * a test makes calls, reads the recorded call texts, sends a reply addressed by object and method
 * name, runs a frame and looks at which actions wrote into `ran`. Pending video and channel name
 * are read through static functions, so the fixture resets that state around each test. One group
 * of tests installs the desktop bridge instead, which answers by itself after simulated time.
 */
#include "rewards/tolvani_ads_manager.h"

#include <gtest/gtest.h>

#include "engine/core/scene.h"
#include "engine/platform/native_bridge.h"
#include "rewards/ad_controller.h"
#include "rewards/tolvani_test.h"
#include "tests/support/scene_fixture.h"

namespace pondrix {
namespace {

using Texts = std::vector<std::string>;

class TolvaniAdsManagerTest : public testing_support::SceneFixture {
 protected:
  void SetUp() override {
    TolvaniAdsManager::reset_for_tests();
    ADController::reset_for_tests();
  }
  void TearDown() override {
    // The scene must be gone before the reset, so that nothing its objects do while being
    // destroyed leaves static state behind for the next test.
    SceneFixture::TearDown();
    TolvaniAdsManager::reset_for_tests();
  }

  // A manager on its own object, as the game scene has it.
  TolvaniAdsManager& add_manager() {
    auto& m = scene->create_object("TolvaniAdsManager").add_component<TolvaniAdsManager>();
    scene->load();
    return m;
  }
  // An action that writes its name into `ran`.
  std::function<void()> action(std::string name) {
    return [this, name] { ran.push_back(name); };
  }

  // Plain pointer for scripting replies and reading calls. `installed` takes ownership on the next
  // line, so this must stay declared first and must not be deleted here.
  engine::ScriptedNativeBridge* bridge = new engine::ScriptedNativeBridge;
  engine::ScopedNativeBridge installed{std::unique_ptr<engine::NativeBridge>(bridge)};
  Texts ran;
};

TEST_F(TolvaniAdsManagerTest, EachGameCallIsOneActivityMethodWithItsArguments) {
  add_manager();
  struct Case {
    std::function<void()> call;
    std::string native;
    std::string logged;  // empty: nothing logged
  };
  // The native name can differ from the C++ one: CloseBanner arrives as VisableBanner, and Quit as
  // OutGame with the argument 1. The calls are wrapped in lambdas so that they run inside the
  // loop, after the records are cleared.
  const Case cases[] = {
      {[] { TolvaniAdsManager::ShowBanner(0); }, "ShowBanner(0)", "横幅展示...........0"},
      {[] { TolvaniAdsManager::ShowBanner(100); }, "ShowBanner(100)", "横幅展示...........100"},
      {[] { TolvaniAdsManager::CloseBanner(0); }, "VisableBanner(0)", "横幅关闭...........0"},
      {[] { TolvaniAdsManager::ShowChaPing(); }, "ShowChaPing()", "插屏..........."},
      {[] { TolvaniAdsManager::ShowVideo(nullptr, nullptr); }, "ShowVideo()", "视频..........."},
      {[] { TolvaniAdsManager::OppoMoreGame(); }, "OppoMoreGame()", ""},
      {[] { TolvaniAdsManager::Instance()->Quit(); }, "OutGame(1)", ""},
      {[] { TolvaniAdsManager::Instance()->CreateVibrator(30); }, "createVibrator(30)", ""},
  };
  for (const Case& c : cases) {
    bridge->clear_calls();
    log.clear();
    c.call();
    EXPECT_EQ(bridge->call_texts(), Texts{c.native});
    // Compares the whole log, so an extra line fails as surely as a missing one.
    EXPECT_EQ(log.lines(), c.logged.empty() ? Texts{} : Texts{c.logged}) << c.native;
  }
}

// Each script: videos requested and answers delivered, in order; then the actions that ran.
struct VideoScript {
  const char* name;
  std::vector<std::string> steps;  // "video a b", "success", "fail"
  Texts ran;
};

// GoogleTest finds this by argument-dependent lookup and shows the script's name in failures
// instead of the raw bytes of the struct.
void PrintTo(const VideoScript& s, std::ostream* os) {
  *os << s.name;
}

class VideoAnswerTest : public TolvaniAdsManagerTest,
                        public ::testing::WithParamInterface<VideoScript> {};

TEST_P(VideoAnswerTest, OnePendingVideoAndOneActionPerAnswer) {
  add_manager();
  for (const std::string& step : GetParam().steps) {
    if (step.starts_with("video ")) {
      // Action names are one letter at fixed places: in "video a b" index 6 holds the success
      // action "a" and index 8 the failure action "b".
      TolvaniAdsManager::ShowVideo(action(step.substr(6, 1)), action(step.substr(8, 1)));
    } else {
      bridge->reply("TolvaniAdsManager",
                    step == "success" ? "VideoRewardCallBack" : "VideoRewardFail", "ignored");
      frames(1);
    }
  }
  EXPECT_EQ(ran, GetParam().ran);
}

// The script names become test names, so they must be unique and hold only letters and digits. In
// ASecondRequestReplacesTheFirst, "c" alone runs: the second request drops both "a" and "b", and
// the one success settles what is left.
INSTANTIATE_TEST_SUITE_P(
    Scripts, VideoAnswerTest,
    ::testing::Values(
        VideoScript{"SuccessRunsTheSuccessActionOnce", {"video a b", "success", "success"}, {"a"}},
        VideoScript{"FailureRunsOnlyTheFailureAction", {"video a b", "fail", "fail"}, {"b"}},
        VideoScript{"ASecondRequestReplacesTheFirst", {"video a b", "video c d", "success"}, {"c"}},
        VideoScript{
            "ASettledVideoIgnoresALateOppositeAnswer", {"video a b", "fail", "success"}, {"b"}},
        VideoScript{"AnAnswerWithNothingPendingDoesNothing", {"success", "fail"}, {}},
        VideoScript{"EachVideoItsOwnAnswer",
                    {"video a b", "success", "video c d", "fail", "video e f", "success"},
                    {"a", "d", "e"}}),
    [](const auto& info) { return std::string(info.param.name); });

// Holds only if the manager lets go of the finished video's actions before running one of them.
// Clearing them afterwards would wipe out the request made inside the first action, and "second"
// would never run.
TEST_F(TolvaniAdsManagerTest, AnActionThatRequestsTheNextVideoKeepsItPending) {
  add_manager();
  TolvaniAdsManager::ShowVideo(
      [this] {
        ran.push_back("first");
        TolvaniAdsManager::ShowVideo(action("second"), action("second failed"));
      },
      nullptr);
  bridge->reply("TolvaniAdsManager", "VideoRewardCallBack");
  frames(1);
  EXPECT_TRUE(TolvaniAdsManager::video_pending());
  bridge->reply("TolvaniAdsManager", "VideoRewardCallBack");
  frames(1);
  EXPECT_EQ(ran, (Texts{"first", "second"}));
}

TEST_F(TolvaniAdsManagerTest, TheFirstCallWithoutAManagerCreatesItsObjectAndAnswersReachIt) {
  scene->load();
  ASSERT_EQ(scene->find("TolvaniAdsManager"), nullptr);
  TolvaniAdsManager::ShowBanner(0);
  engine::GameObject* made = scene->find("TolvaniAdsManager");
  ASSERT_NE(made, nullptr);
  EXPECT_EQ(TolvaniAdsManager::Instance(), made->get_component<TolvaniAdsManager>());
  EXPECT_EQ(bridge->call_texts(), Texts{"ShowBanner(0)"});

  // Replies are addressed by object name, so this passes only if the object created on demand is
  // named exactly "TolvaniAdsManager".
  TolvaniAdsManager::ShowVideo(action("a"), nullptr);
  bridge->reply("TolvaniAdsManager", "VideoRewardCallBack");
  frames(1);
  EXPECT_EQ(ran, Texts{"a"});
}

TEST_F(TolvaniAdsManagerTest, AManagerAlreadyInTheSceneIsFoundNotDuplicated) {
  // The host has a different name on purpose: the manager has to be found by its component, since
  // a search by object name would miss it and create a second root.
  engine::GameObject& host = scene->create_object("Ads");
  auto& placed = host.add_component<TolvaniAdsManager>();
  scene->load();
  TolvaniAdsManager::reset_for_tests();  // as if nothing had recorded itself yet
  EXPECT_EQ(TolvaniAdsManager::Instance(), &placed);
  EXPECT_EQ(scene->roots().size(), 1u);
}

TEST_F(TolvaniAdsManagerTest, TheVibratorCallDoesNotCreateTheManager) {
  scene->load();
  TolvaniAdsManager probe;  // not in any scene; the call goes straight to the activity
  probe.CreateVibrator(10);
  EXPECT_EQ(scene->find("TolvaniAdsManager"), nullptr);
  EXPECT_EQ(bridge->call_texts(), Texts{"createVibrator(10)"});
}

TEST_F(TolvaniAdsManagerTest, ChannelInfoIsKeptAndStrayMessagesAreLoggedAndDropped) {
  add_manager();
  // The value before the activity has sent any channel.
  EXPECT_EQ(TolvaniAdsManager::channel_name(), "debug");
  bridge->reply("TolvaniAdsManager", "SendChannelInfo", "huawei");
  bridge->reply("TolvaniAdsManager", "NoSuchMethod", "x");
  bridge->reply("Elsewhere", "VideoRewardCallBack", "x");
  frames(1);
  EXPECT_EQ(TolvaniAdsManager::channel_name(), "huawei");
  EXPECT_TRUE(log.contains("NoSuchMethod has no receiver"));
  EXPECT_TRUE(log.contains("missing object \"Elsewhere\""));
}

TEST_F(TolvaniAdsManagerTest, AnInactiveManagerObjectHearsNothing) {
  TolvaniAdsManager& m = add_manager();
  TolvaniAdsManager::ShowVideo(action("a"), nullptr);
  m.game_object().set_active(false);
  bridge->reply("TolvaniAdsManager", "VideoRewardCallBack");
  frames(1);
  EXPECT_TRUE(ran.empty());
  // The ignored answer does not settle the video, so its actions stay stored until an answer is
  // heard, another request replaces them or the state is reset.
  EXPECT_TRUE(TolvaniAdsManager::video_pending()) << "the video is still waiting for its answer";
}

TEST_F(TolvaniAdsManagerTest, ShowVideoGoesToTheBridgeUnlessTheDeveloperSwitchIsOn) {
  add_manager();
  ADController::show_video(action("granted"), action("failed"));
  EXPECT_EQ(bridge->call_texts(), Texts{"ShowVideo()"});
  EXPECT_TRUE(ran.empty());
  bridge->reply("TolvaniAdsManager", "VideoRewardFail");
  frames(1);
  EXPECT_EQ(ran, Texts{"failed"});

  ADController::test_mode = true;
  ran.clear();
  bridge->clear_calls();
  ADController::show_video(action("granted"), action("failed"));
  // No frame has run since the request: with the switch on, the success action runs inside
  // show_video itself and the bridge is not called.
  EXPECT_EQ(ran, Texts{"granted"});
  EXPECT_TRUE(bridge->calls().empty());
  ADController::show_video(nullptr, nullptr);  // no action: nothing to run, nothing breaks
}

// The desktop stand-in for the Android side.
class DesktopBridgeTest
    : public TolvaniAdsManagerTest,
      public ::testing::WithParamInterface<std::tuple<engine::VideoAnswer, const char*>> {};

TEST_P(DesktopBridgeTest, AnswersEachVideoOnceAfterTheSimulatedVideoEvenWhilePaused) {
  const auto [answer, expected] = GetParam();
  // Replaces the fixture's scripted bridge for this test. Being a local, it is destroyed when the
  // body ends, before TearDown destroys the scene.
  engine::ScopedNativeBridge desktop{std::make_unique<engine::DesktopNativeBridge>(answer)};
  add_manager();
  scene->set_time_scale(0);  // the no-network overlay pauses the game; videos still end
  ADController::show_video(action("success"), action("failure"));
  // At 60 frames a second this is 84 frames, and the next call adds 12, which places the answer
  // between 1.4 and 1.6 seconds after the request. The last 3 seconds would expose a repeated
  // answer.
  run_for(1.4);
  EXPECT_TRUE(ran.empty());
  run_for(0.2);
  EXPECT_EQ(ran, Texts{expected});
  run_for(3);
  EXPECT_EQ(ran.size(), 1u);
}

// A cancelled video counts as a failure: the game has no third action for it.
INSTANTIATE_TEST_SUITE_P(Answers, DesktopBridgeTest,
                         ::testing::Values(std::tuple{engine::VideoAnswer::succeed, "success"},
                                           std::tuple{engine::VideoAnswer::fail, "failure"},
                                           std::tuple{engine::VideoAnswer::cancel, "failure"}));

TEST_F(TolvaniAdsManagerTest, TheTestButtonsForwardAndTheirVideoLogsItsReward) {
  add_manager();
  // Belongs to no scene; its handlers still reach the manager added above.
  TolvaniTest buttons;
  buttons.BtnEvent_ShowBanner(5);
  buttons.BtnEvent_CloseBanner(5);
  buttons.BtnEvent_ShowChaPing();
  buttons.BtnEvent_ShowVideo();
  EXPECT_EQ(bridge->call_texts(),
            (Texts{"ShowBanner(5)", "VisableBanner(5)", "ShowChaPing()", "ShowVideo()"}));
  bridge->reply("TolvaniAdsManager", "VideoRewardCallBack");
  frames(1);
  // Looks at the last line because the banner and video calls have logged lines of their own
  // before it.
  EXPECT_EQ(log.lines().back(), "获取视频奖励");
}

// Matching is exact and case-sensitive; other text, the empty string included, gives nullopt
// instead of a default answer.
TEST(VideoAnswerText, ParsesTheThreeAnswersOnly) {
  EXPECT_EQ(engine::parse_video_answer("succeed"), engine::VideoAnswer::succeed);
  EXPECT_EQ(engine::parse_video_answer("fail"), engine::VideoAnswer::fail);
  EXPECT_EQ(engine::parse_video_answer("cancel"), engine::VideoAnswer::cancel);
  EXPECT_EQ(engine::parse_video_answer("Succeed"), std::nullopt);
  EXPECT_EQ(engine::parse_video_answer(""), std::nullopt);
}

}  // namespace
}  // namespace pondrix
