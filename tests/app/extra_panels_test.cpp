// The reward boxes, the online reward, the quick click, the skin offer, the share panel, the tip
// and the about panel, in the game's own scene as the executable composes them, on simulated
// time with a scripted native side.

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "app/dev_reward_panel.h"
#include "engine/core/game_object.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/texture.h"
#include "engine/ui/button.h"
#include "engine/ui/event_system.h"
#include "engine/ui/image.h"
#include "engine/ui/raw_image.h"
#include "engine/ui/text.h"
#include "engine/ui/toggle.h"
#include "framework/zorvane.h"
#include "map/mode_helper.h"
#include "map/resources_controller.h"
#include "play/game_data.h"
#include "rewards/capture_screens.h"
#include "rewards/game_online.h"
#include "rewards/new_reward_box.h"
#include "rewards/plan_manager.h"
#include "rewards/quick_click.h"
#include "rewards/touch_co.h"
#include "rewards/ui_enter_extend.h"
#include "tests/app/game_scene_fixture.h"
#include "ui/layer_group.h"

namespace pondrix::app {
namespace {

class ExtraPanelsTest : public GameSceneFixture {
 protected:
  PlanManager& plan() { return *PlanManager::Instance(); }
  int cash() { return Zorvane::Instance()->player_data.default_currency; }
  engine::GameObject& canvas() { return *scene->find("Canvas"); }
  // A path that finds nothing counts as inactive, so a false result alone does not show that the
  // object exists.
  bool active(const char* path) {
    const engine::GameObject* o = canvas().find(path);
    return o && o->active_in_hierarchy();
  }
  // False covers three cases: no such object, no button on it, or a button that refuses the press.
  // True says only that the press was taken, not that it had an effect.
  bool press(const char* path) {
    engine::GameObject* o = canvas().find(path);
    auto* b = o ? o->get_component<engine::Button>() : nullptr;
    return b && b->press();
  }
  // Sets the callback with which the scripted bridge answers later videos: "VideoRewardCallBack"
  // for one that played, "VideoRewardFail" for one that failed.
  void videos(const char* answer) { bridge->auto_video_method = answer; }
  // Counts the requests recorded so far, so a test that has already asked for videos must compare
  // with an earlier count.
  int videos_asked() { return static_cast<int>(bridge->call_texts("ShowVideo").size()); }
  // Long enough for a coin burst to land and a hidden button to come back.
  void settle() { run_game_seconds(2.5); }
};

class RewardBoxTest : public ExtraPanelsTest {
 protected:
  void SetUp() override {
    // The base set-up builds the scene, and with it the PlanManager that the next lines reach
    // through its instance.
    ExtraPanelsTest::SetUp();
    // One amount for each of the nine boxes. All nine differ, so a changed order shows up when the
    // contents are compared.
    plan().GoldArr = {50, 80, 100, 120, 150, 200, 300, 500, 800};
    box = dynamic_cast<NewRewardBox*>(plan()._RewardBox.get());
    // A fatal failure in SetUp keeps the test body from running, so the tests can use the pointer
    // without checking it.
    ASSERT_NE(box, nullptr);
    // A fixed seed makes the shuffles the same in every run.
    box->seed(7);
  }
  std::string box_path(int i) { return "NewRewardBox/Panel/ContentObject/Box" + std::to_string(i); }
  bool press_box(int i) { return press(box_path(i).c_str()); }
  bool marked(int i) { return active((box_path(i) + "/Video").c_str()); }
  NewRewardBox* box = nullptr;
};

TEST_F(RewardBoxTest, TwoFreeKeysThenVideoMarksAndTheButtonsComeBack) {
  videos("VideoRewardCallBack");
  // Slot 8 arms the extra video, whose plays are counted in the store under MOREAD8. Reading that
  // key with a default of -1 tells a missing count from a stored 0.
  plan().MoreAD[8] = 5;
  const int before = cash();
  ADController::show_box();
  ASSERT_TRUE(active("NewRewardBox"));
  // While keys remain there is no way out but the boxes.
  EXPECT_FALSE(active("NewRewardBox/Panel/_ButtonBack"));
  EXPECT_FALSE(active("NewRewardBox/Panel/_ButtonVideo1"));
  // Amounts are read after the opening, because each opening may deal them out anew.
  const int first = box->amount(0);
  const int second = box->amount(4);
  ASSERT_TRUE(press_box(0));
  EXPECT_EQ(store.get_int("MOREAD8", -1), -1) << "only the second key-opened box plays it";
  ASSERT_TRUE(press_box(4));
  EXPECT_EQ(store.get_int("MOREAD8"), 1);
  EXPECT_EQ(cash(), before) << "the grant waits for the coins";
  // With both keys spent, the seven boxes still shut carry a mark, while the opened ones do not.
  for (int i : {1, 2, 3, 5, 6, 7, 8}) EXPECT_TRUE(marked(i)) << i;
  EXPECT_FALSE(marked(0));
  EXPECT_FALSE(press_box(0)) << "an opened box takes no press";
  settle();
  EXPECT_EQ(cash(), before + first + second);
  EXPECT_TRUE(active("NewRewardBox/Panel/_ButtonBack"));
  EXPECT_TRUE(active("NewRewardBox/Panel/_ButtonVideo3"));
  EXPECT_TRUE(active("NewRewardBox/Panel/_TextNum"));

  // A marked box opens for a video of its own, which does not count toward the extra video.
  const int third = box->amount(2);
  ASSERT_TRUE(press_box(2));
  settle();
  EXPECT_EQ(cash(), before + first + second + third);
  EXPECT_EQ(store.get_int("MOREAD8"), 1);

  // Video3 once: three keys, the marks go, the buttons hide until the keys are spent.
  ASSERT_TRUE(press("NewRewardBox/Panel/_ButtonVideo3"));
  // The bridge's answer needs frames to arrive, so the keys are checked only after a short run.
  frames(2);
  EXPECT_EQ(box->OpenNum, 3);
  EXPECT_FALSE(marked(1));
  EXPECT_FALSE(active("NewRewardBox/Panel/_ButtonBack"));
  // Three presses spend the three keys, which brings the buttons back once the coins have landed.
  for (int i : {1, 3, 5}) ASSERT_TRUE(press_box(i)) << i;
  settle();
  EXPECT_TRUE(active("NewRewardBox/Panel/_ButtonVideo3"));
  EXPECT_FALSE(press("NewRewardBox/Panel/_ButtonVideo3")) << "once per opening";
  ASSERT_TRUE(press("NewRewardBox/Panel/_ButtonVideo1"));
  frames(2);
  EXPECT_EQ(box->OpenNum, 1) << "Video1 again and again";

  // Spends the key from Video1, since Back stays hidden while a key is left and a box is still
  // shut. Boxes 7 and 8 are never opened, so leaving does not depend on emptying the grid.
  ASSERT_TRUE(press_box(6));
  settle();
  ASSERT_TRUE(press("NewRewardBox/Panel/_ButtonBack"));
  EXPECT_FALSE(active("NewRewardBox"));
}

TEST_F(RewardBoxTest, FailedVideosAndUnmarkedBoxesChangeNothing) {
  videos("VideoRewardFail");
  ADController::show_box();
  // The two free keys need no video, so these boxes open although every video fails.
  ASSERT_TRUE(press_box(0));
  ASSERT_TRUE(press_box(1));
  settle();
  // Taken once the free grants have landed, so any later change could come only from the failed
  // videos.
  const int paid = cash();
  ASSERT_TRUE(press("NewRewardBox/Panel/_ButtonVideo3"));
  ASSERT_TRUE(press_box(2));
  settle();
  EXPECT_EQ(cash(), paid);
  EXPECT_EQ(box->OpenNum, 0);
  EXPECT_TRUE(press("NewRewardBox/Panel/_ButtonVideo3")) << "a failed video does not spend it";
  // Keys at 0 and no mark (the marks are cleared by hand here): the press does nothing.
  canvas().find((box_path(3) + "/Video").c_str())->set_active(false);
  // Counted after the Video3 press above, so that request is not blamed on the box.
  const int asked = videos_asked();
  ASSERT_TRUE(press_box(3));
  frames(2);
  EXPECT_EQ(videos_asked(), asked);
}

TEST_F(RewardBoxTest, LeftoverKeysWithEveryBoxOpenStillGiveTheWayOut) {
  videos("VideoRewardCallBack");
  ADController::show_box();
  // Spends the two free keys, which leaves boxes 2 to 8 to be opened by video.
  for (int i = 0; i < 2; ++i) ASSERT_TRUE(press_box(i));
  settle();
  // One video at a time: a second request before the answer would replace the first.
  for (int i = 2; i < 8; ++i) {
    ASSERT_TRUE(press_box(i));
    frames(2);
  }
  settle();
  // Three keys arrive for the one box still shut. Opening it uses one, and the other two have
  // nowhere to go.
  ASSERT_TRUE(press("NewRewardBox/Panel/_ButtonVideo3"));
  frames(2);
  ASSERT_TRUE(press_box(8));
  settle();
  EXPECT_EQ(box->OpenNum, 2);
  // Leftover keys would normally keep Back hidden. With no box left to spend them on, that would
  // trap the player, so Back must show.
  EXPECT_TRUE(active("NewRewardBox/Panel/_ButtonBack"));
  EXPECT_FALSE(press("NewRewardBox/Panel/_ButtonVideo1")) << "nothing left to open";
}

TEST_F(RewardBoxTest, ButtonsSwapPlacesOnOpeningsFourToSixAndTenToTwelve) {
  // Returns the positions in a fixed order, Back, Video1, Video3, so two openings can be compared
  // item by item.
  const auto places = [&] {
    std::vector<engine::Vec3> p;
    for (const char* b : {"_ButtonBack", "_ButtonVideo1", "_ButtonVideo3"}) {
      p.push_back(canvas()
                      .find((std::string("NewRewardBox/Panel/") + b).c_str())
                      ->transform()
                      .local_position());
    }
    return p;
  };
  std::vector<std::vector<engine::Vec3>> seen;
  for (int opening = 1; opening <= 9; ++opening) {
    ADController::show_box();
    seen.push_back(places());
    // The counter must be even during openings 4 to 6 and odd during 1 to 3 and 7 to 9.
    EXPECT_EQ(box->mTuiJianEnterNum % 2 == 0, opening >= 4 && opening <= 6) << opening;
  }
  // The vector counts from 0, so seen[0] to seen[2] are openings 1 to 3, which share one
  // arrangement.
  EXPECT_EQ(seen[1], seen[0]);
  EXPECT_EQ(seen[2], seen[0]);
  // Openings 7 to 9 keep what opening 6 left.
  EXPECT_EQ(seen[6], seen[5]);
  EXPECT_EQ(seen[8], seen[5]);
  // Every arrangement is the same three places.
  for (const auto& s : seen) {
    for (const engine::Vec3& p : s) {
      // The comparison is exact, so a button must stand on one of the stored places and not merely
      // near it.
      EXPECT_NE(std::find(box->listVec.begin(), box->listVec.end(), p), box->listVec.end());
    }
  }
}

TEST_F(RewardBoxTest, ContentsAreReshuffledAndTheGoogleChannelNeverOpens) {
  std::vector<int> first;
  ADController::show_box();
  for (std::size_t i = 0; i < box->box_count(); ++i) first.push_back(box->amount(i));
  std::vector<int> sorted = first;
  // Sorting a copy takes the order out of the comparison: each amount must turn up exactly once,
  // wherever it lies.
  std::ranges::sort(sorted);
  EXPECT_EQ(sorted, (std::vector<int>{50, 80, 100, 120, 150, 200, 300, 500, 800}));
  bool differs = false;
  // A single shuffle could repeat the first order, so up to five reopenings are tried, stopping at
  // the first difference.
  for (int n = 0; n < 5 && !differs; ++n) {
    ADController::show_box();
    for (std::size_t i = 0; i < box->box_count(); ++i) differs |= box->amount(i) != first[i];
  }
  EXPECT_TRUE(differs);

  // Closed by hand first, so the last check speaks of the refused opening and not of the panel
  // left open above.
  box->game_object().set_active(false);
  plan().AdType = ADTYPE::Google;
  bool closed = false;
  // On this channel Show has to run the closing callback before it returns, so a caller waiting
  // for the panel can go on.
  box->Show([](int, engine::GameObject*) {}, [&] { closed = true; });
  EXPECT_TRUE(closed);
  EXPECT_FALSE(active("NewRewardBox"));
}

class OnlineTest : public ExtraPanelsTest {
 protected:
  void SetUp() override {
    ExtraPanelsTest::SetUp();
    // With 10 for every 60 seconds, the expected amounts below can be worked out by hand.
    plan()._AddReward = 10;
    plan()._AddTime = 60;
    online = dynamic_cast<GameOnline*>(plan()._GameOnline.get());
    ASSERT_NE(online, nullptr);
  }
  std::string shown() {
    return canvas().find("GameOnline/_BUttonIcon/_rewardText")->get_component<engine::Text>()->text;
  }
  GameOnline* online = nullptr;
};

TEST_F(OnlineTest, AmountGrowsPerPeriodOnGameTimeFromWhatWasCarriedOver) {
  struct Case {
    int saved;  // -1: no "onlygold" yet
    double seconds;
    const char* shown;
  };
  // A carried amount acts like time already served: 35 is 3.5 periods, or 210 s. After 31 s more
  // the total is 241 s, four full periods, so 40 is shown; after 91 s it is 301 s, so 50. After 29
  // s only three periods are full, yet the amount stays at 35 and does not drop to 30.
  for (const Case c : {Case{-1, 150, "20"}, Case{-1, 59, "0"}, Case{35, 0.1, "35"},
                       Case{35, 29, "35"}, Case{35, 31, "40"}, Case{35, 91, "50"}}) {
    if (c.saved >= 0) {
      store.set_int("onlygold", c.saved);
    } else {
      store.delete_key("onlygold");
    }
    // Clears the start time left by the previous case, so its seconds do not count in this one.
    online->starTime = -1;
    ADController::show_online();
    EXPECT_TRUE(store.has_key("onlygold"));
    EXPECT_EQ(shown(), std::to_string(c.saved < 0 ? 0 : c.saved)) << "at once";
    run_game_seconds(c.seconds);
    EXPECT_EQ(shown(), c.shown) << c.saved << " after " << c.seconds;
  }
}

TEST_F(OnlineTest, GetPaysOnceAndRestartsAtZeroPausedTimeDoesNotCount) {
  videos("VideoRewardCallBack");
  plan().MoreAD[9] = 1;
  ADController::show_online();
  // The button takes the press even with nothing to collect, so the dialog has to be checked
  // separately.
  ASSERT_TRUE(press("GameOnline/_BUttonIcon"));
  EXPECT_FALSE(active("GameOnline/_RewardDelog")) << "an amount of 0 opens nothing";
  run_game_seconds(150);
  scene->set_time_scale(0);
  // Counted in frames because run_game_seconds waits for scene time to advance, which a time scale
  // of 0 holds still.
  frames(600);
  scene->set_time_scale(1);
  frames(2);
  // 150 s hold two full periods of 60 s, so the amount is 20; the remaining 30 s add nothing.
  EXPECT_EQ(shown(), "20");
  EXPECT_EQ(store.get_int("onlygold"), 20);
  ASSERT_TRUE(press("GameOnline/_BUttonIcon"));
  ASSERT_TRUE(active("GameOnline/_RewardDelog"));
  const int before = cash();
  ASSERT_TRUE(press("GameOnline/_RewardDelog/Panel/_ButtonGet"));
  // Whether this second press is taken does not matter, so its result is dropped. The balance
  // below shows that only one of them paid.
  press("GameOnline/_RewardDelog/Panel/_ButtonGet");
  EXPECT_EQ(store.get_int("MOREAD9"), 1) << "the extra video after Get";
  settle();
  EXPECT_EQ(cash(), before + 20);
  EXPECT_FALSE(active("GameOnline/_RewardDelog"));
  EXPECT_EQ(store.get_int("onlygold"), 0);
  EXPECT_EQ(shown(), "0");
}

TEST_F(OnlineTest, VideoDoublesAndAFailedVideoLeavesTheDialogOpen) {
  ADController::show_online();
  // Just over one period, so the amount is 10 and the doubled one 20.
  run_game_seconds(61);
  ASSERT_TRUE(press("GameOnline/_BUttonIcon"));
  const int before = cash();
  videos("VideoRewardFail");
  ASSERT_TRUE(press("GameOnline/_RewardDelog/Panel/_ButtonVideo"));
  settle();
  EXPECT_EQ(cash(), before);
  // The dialog must survive the failure with its amount intact, because the second attempt below
  // collects from it.
  EXPECT_TRUE(active("GameOnline/_RewardDelog"));
  videos("VideoRewardCallBack");
  ASSERT_TRUE(press("GameOnline/_RewardDelog/Panel/_ButtonVideo"));
  settle();
  EXPECT_EQ(cash(), before + 20);
  EXPECT_FALSE(active("GameOnline/_RewardDelog"));
}

// The icon is part of the main screen: a layer opened over it takes the taps meant for it, and
// the icon answers again once the layer is gone.
TEST_F(OnlineTest, EveryLayerOpenedOverTheMainScreenCoversTheIcon) {
  ADController::show_online();
  frames(2);
  const engine::GameObject& icon = *canvas().find("GameOnline/_BUttonIcon");
  const auto& events = scene->service<engine::EventSystem>();
  ASSERT_TRUE(events.reachable(icon));
  struct Case {
    const char* key;
    const char* layer;
  };
  for (const Case c : {Case{"Store", "Layers/Store"}, Case{"PH", "Layers/PH"},
                       Case{"Success", "Layers/Success"}, Case{"Set", "Layers/SetLayer"}}) {
    if (std::string_view(c.key) == "PH") {
      LayerGroup::Instance()->open_layer(c.key, [] {});
    } else {
      LayerGroup::Instance()->open_layer(c.key);
    }
    run_game_seconds(1);
    ASSERT_TRUE(active(c.layer)) << c.key;
    EXPECT_FALSE(events.reachable(icon)) << c.key;
    canvas().find(c.layer)->set_active(false);
    // The result screen opens the wheel or the cards over itself; they are not under test here.
    for (const char* panel : {"Roulette", "Flop", "FlopAll"})
      canvas().find(panel)->set_active(false);
    frames(2);
    EXPECT_TRUE(events.reachable(icon)) << "after " << c.key;
  }
}

// Opened from the developer's test panel, the icon is not left under it.
TEST_F(OnlineTest, TheTestPanelAndTheDoorStepAsideForTheIcon) {
  LayerGroup::Instance()->open_layer("Door");
  frames(2);
  ASSERT_TRUE(press("Layers/Door/BtnPanels"));
  frames(2);
  ASSERT_TRUE(press("DevPanels/Panel/OpenGameOnline"));
  frames(2);
  EXPECT_FALSE(active("DevPanels"));
  EXPECT_FALSE(active("Layers/Door"));
  EXPECT_TRUE(
      scene->service<engine::EventSystem>().reachable(*canvas().find("GameOnline/_BUttonIcon")));
}

class QuickClickTest : public ExtraPanelsTest {
 protected:
  void SetUp() override {
    ExtraPanelsTest::SetUp();
    plan()._QClickReward = 200;
    quick = dynamic_cast<QuickClick*>(plan()._QuickClick.get());
    ASSERT_NE(quick, nullptr);
  }
  void open() {
    // Storing each payment checks both the amount and how often the callback ran.
    quick->Show([this](int n) { paid.push_back(n); });
  }
  bool tap() { return press("QuickClick/Panel/_ButtonClick"); }
  QuickClick* quick = nullptr;
  std::vector<int> paid;
};

TEST_F(QuickClickTest, FiveQuickTapsPayOnceAndAPauseStartsTheCountAgain) {
  open();
  ASSERT_TRUE(active("QuickClick"));
  ASSERT_TRUE(tap());
  frames(1);
  ASSERT_TRUE(tap());
  // The first tap only starts the bar, so after two taps the series stands at 1.
  EXPECT_EQ(quick->mNum, 1);
  run_game_seconds(0.6);
  EXPECT_FLOAT_EQ(quick->bar(), 0) << "drained";
  ASSERT_TRUE(tap());
  EXPECT_EQ(quick->mNum, 0) << "a tap on an empty bar starts the series again";
  // The tap above restarted the series at 0, and these four make it five. No frame runs between
  // them, so the bar cannot drain.
  for (int i = 0; i < 4; ++i) ASSERT_TRUE(tap());
  EXPECT_FALSE(active("QuickClick")) << "full: it pays and closes";
  EXPECT_FALSE(tap());
  settle();
  EXPECT_EQ(paid, std::vector<int>{plan()._QClickReward});
  EXPECT_EQ(videos_asked(), 0) << "no query slot, no video";
}

// The series counts the taps after the one that started the bar: its third is the fourth tap.
TEST_F(QuickClickTest, TheThirdQuickTapsVideoPaysEvenWhenItFails) {
  // Slot 10 arms the video for this panel. Without it, as in the test before, five taps pay with
  // no video at all.
  plan().MoreAD[10] = 1;
  videos("VideoRewardFail");
  open();
  EXPECT_TRUE(active("QuickClick/Panel/_ButtonClick/_videoIcon"));
  // The slot's count goes up when the panel opens, before any video has been asked for.
  EXPECT_EQ(store.get_int("MOREAD10"), 1);
  // These taps bring the series to 0, 1 and 2. The next one makes it 3 and asks for the video.
  for (int i = 0; i < 3; ++i) ASSERT_TRUE(tap());
  EXPECT_EQ(videos_asked(), 0);
  ASSERT_TRUE(tap());
  EXPECT_EQ(videos_asked(), 1);
  settle();
  // A single entry shows that the failed video still led to the full reward, and that it was not
  // paid twice.
  EXPECT_EQ(paid, std::vector<int>{plan()._QClickReward});
  EXPECT_FALSE(active("QuickClick"));

  plan().AdType = ADTYPE::Google;
  open();
  EXPECT_FALSE(active("QuickClick"));
}

class EnterExtendTest : public ExtraPanelsTest {
 protected:
  void SetUp() override {
    ExtraPanelsTest::SetUp();
    offer = dynamic_cast<UIEnterExtend*>(plan()._EnterExtend.get());
    ASSERT_NE(offer, nullptr);
  }
  void open() {
    // The second callback runs when the player leaves by Back, the third when the video has
    // played.
    offer->Show(
        nullptr, [this] { ++entered; }, [this] { ++got; });
  }
  engine::Vec3 at(const char* b) {
    return canvas()
        .find((std::string("UIEnterExtend/Panel/") + b).c_str())
        ->transform()
        .local_position();
  }
  UIEnterExtend* offer = nullptr;
  int entered = 0;
  int got = 0;
};

TEST_F(EnterExtendTest, QuerySlotSetsTheToggleAndAFailedVideoBringsBackBack) {
  plan().MoreAD[5] = 1;
  videos("VideoRewardFail");
  open();
  EXPECT_TRUE(active("UIEnterExtend/Panel/_Toggles"));
  EXPECT_FALSE(active("UIEnterExtend/Panel/_ButtonBack"));
  // With Back hidden, the video button stands alone in the middle.
  EXPECT_FLOAT_EQ(at("_ButtonVideo").x, 0);
  ASSERT_TRUE(press("UIEnterExtend/Panel/_ButtonVideo"));
  EXPECT_FALSE(press("UIEnterExtend/Panel/_ButtonVideo")) << "waiting for the answer";
  frames(3);
  EXPECT_TRUE(active("UIEnterExtend"));
  EXPECT_FALSE(active("UIEnterExtend/Panel/_Toggles"));
  EXPECT_TRUE(active("UIEnterExtend/Panel/_ButtonBack"));
  const float xs[] = {at("_ButtonBack").x, at("_ButtonVideo").x};
  // The sides are drawn at random, so either arrangement passes, as long as the two buttons take
  // opposite places.
  EXPECT_TRUE((xs[0] == offer->leftVec.x && xs[1] == offer->rightVec.x) ||
              (xs[0] == offer->rightVec.x && xs[1] == offer->leftVec.x));
  EXPECT_EQ(got + entered, 0);

  // The failure left the offer open, so the same panel can be tried again without another Show.
  videos("VideoRewardCallBack");
  ASSERT_TRUE(press("UIEnterExtend/Panel/_ButtonVideo"));
  frames(3);
  EXPECT_EQ(got, 1);
  EXPECT_FALSE(active("UIEnterExtend"));
  // The slot is spent: the next offer starts with the toggle off and Back offered.
  open();
  EXPECT_TRUE(active("UIEnterExtend/Panel/_ButtonBack"));
  ASSERT_TRUE(press("UIEnterExtend/Panel/_ButtonBack"));
  EXPECT_EQ(entered, 1);
}

TEST_F(EnterExtendTest, BothSidesComeUpWhenTheToggleIsOff) {
  // Seeding fixes the sequence of sides, so the 40 openings give the same result in every run.
  offer->seed(3);
  bool left = false, right = false;
  for (int i = 0; i < 40; ++i) {
    // The conditional below chooses which flag to set: left when Back stands at leftVec, right
    // otherwise.
    open();
    (at("_ButtonBack").x == offer->leftVec.x ? left : right) = true;
  }
  EXPECT_TRUE(left && right);
  EXPECT_LT(offer->leftVec.x, offer->rightVec.x);
}

// Before a level and from the developer's panel alike, the offer's picture is the preview model
// wearing the offered skin (the entry the dispatcher chose), not a blank one.
TEST_F(EnterExtendTest, TheOfferShowsThePreviewWearingTheOfferedSkin) {
  const std::function<void()> openers[] = {&ADController::show_recommend,
                                           [] { DevRewardPanel::open("UIEnterExtend"); }};
  for (const auto& opener : openers) {
    ModeHelper& mode = *ModeHelper::Instance();
    mode.update_mode(nullptr, nullptr);
    opener();
    ASSERT_TRUE(active("UIEnterExtend"));
    const auto picture = ui_control<engine::RawImage>(canvas(), "UIEnterExtend/Panel/_RawImage");
    ASSERT_TRUE(picture && mode.preview);
    EXPECT_EQ(picture->texture, mode.preview);
    const int offered = std::stoi(ADController::recommend_showed.at(ADController::index));
    EXPECT_EQ(mode.m_skin->shared_material(),
              ResourcesController::Instance()->get_player_material(offered));
    canvas().find("UIEnterExtend")->set_active(false);
  }
}

// The offer dresses the shared preview model in the offered skin; the store that opens next
// shows the skin in use, not the one declined.
TEST_F(EnterExtendTest, TheStoreOpensOnTheSkinInUseAfterAnOffer) {
  const ResourcesController& resources = *ResourcesController::Instance();
  ADController::show_recommend();
  ASSERT_TRUE(active("UIEnterExtend"));
  const ModeHelper& mode = *ModeHelper::Instance();
  ASSERT_NE(mode.m_skin->shared_material(), resources.get_player_material(0));
  canvas().find("UIEnterExtend")->set_active(false);
  LayerGroup::Instance()->open_layer("Store");
  frames(2);
  EXPECT_EQ(mode.m_skin->shared_material(),
            resources.get_player_material(Zorvane::Instance()->player_data.used_skin));
}

TEST_F(ExtraPanelsTest, ShareNeedsAScreenshotAndMarksItsFirstOpening) {
  auto* share = dynamic_cast<CaptureScreens*>(plan()._CaptureScreens.get());
  ASSERT_NE(share, nullptr);
  bool shared = false, closed = false;
  // Without a screenshot Show must only log and stay closed. It must not mark the first opening
  // either, or the real one later would no longer count as first.
  plan().screenShot = nullptr;
  share->Show([&] { shared = true; }, [&] { closed = true; });
  EXPECT_FALSE(active("CaptureScreens"));
  EXPECT_TRUE(log.contains("111"));
  EXPECT_FALSE(CaptureScreens::GetCaputreOnce());
  // An empty texture is enough, since the check is for a missing screenshot and not for its
  // content.
  plan().screenShot = std::make_shared<engine::Texture>();
  share->Show([&] { shared = true; }, [&] { closed = true; });
  EXPECT_TRUE(active("CaptureScreens"));
  EXPECT_TRUE(CaptureScreens::GetCaputreOnce());
  ASSERT_TRUE(press("CaptureScreens/Panel/_ButtonVideo"));
  frames(5);
  EXPECT_FALSE(shared) << "sharing does nothing on this platform";
  EXPECT_TRUE(active("CaptureScreens"));
  ASSERT_TRUE(press("CaptureScreens/Panel/_ButtonBack"));
  EXPECT_TRUE(closed);
  EXPECT_FALSE(active("CaptureScreens"));
}

TEST_F(ExtraPanelsTest, ATipLeavesAfterTwoSeconds) {
  plan().ShowTips("hello");
  frames(1);
  ASSERT_NE(canvas().find("TipsUI(Clone)"), nullptr);
  EXPECT_EQ(canvas().find("TipsUI(Clone)/Text")->get_component<engine::Text>()->text, "hello");
  // The two waits lie on either side of the limit: 1.9 s is too early for the tip to go, and 2.1 s
  // in total is past it.
  run_game_seconds(1.9);
  EXPECT_NE(canvas().find("TipsUI(Clone)"), nullptr);
  run_game_seconds(0.2);
  EXPECT_EQ(canvas().find("TipsUI(Clone)"), nullptr);
}

TEST_F(ExtraPanelsTest, NinthQuickTapOpensOneAboutPanelThatIgnoresItsFirstSecond) {
  engine::GameObject* title = canvas().find("DevPanels/Panel/Ribbon");
  ASSERT_NE(title, nullptr);
  auto* touch = title->get_component<TouchCo>();
  ASSERT_NE(touch, nullptr);
  // Gaps of 0.3 s keep the series alive, so these count as eight taps and the next one is the
  // ninth.
  for (int i = 0; i < 8; ++i) {
    touch->TouchDown();
    run_game_seconds(0.3);
  }
  EXPECT_EQ(canvas().find("AboutCo(Clone)"), nullptr);
  touch->TouchDown();
  frames(1);
  ASSERT_NE(canvas().find("AboutCo(Clone)"), nullptr);
  EXPECT_EQ(canvas().find("AboutCo(Clone)/Panel/_verText")->get_component<engine::Text>()->text,
            "v1.2.3");
  // The button itself accepts the press; it is the panel that ignores it. Hence the check after
  // two more frames that it is still there.
  EXPECT_TRUE(press("AboutCo(Clone)/Backdrop")) << "a press goes nowhere in the first second";
  frames(2);
  ASSERT_NE(canvas().find("AboutCo(Clone)"), nullptr);
  // A tenth tap, and a whole new series, while it is open: still one panel.
  touch->TouchDown();
  // A pause of 0.6 s ends the running series, so the nine taps that follow count from the start.
  run_game_seconds(0.6);
  for (int i = 0; i < 9; ++i) {
    touch->TouchDown();
    frames(1);
  }
  int panels = 0;
  for (std::size_t i = 0; i < canvas().child_count(); ++i) {
    // Find gives a single match and would hide a duplicate, so the children are counted by name,
    // each comparison adding 0 or 1.
    panels += canvas().child(i)->name() == "AboutCo(Clone)";
  }
  EXPECT_EQ(panels, 1);
  run_game_seconds(1);
  ASSERT_TRUE(press("AboutCo(Clone)/Backdrop"));
  frames(2);
  EXPECT_EQ(canvas().find("AboutCo(Clone)"), nullptr);
}

}  // namespace
}  // namespace pondrix::app
