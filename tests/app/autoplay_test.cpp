#include "app/autoplay.h"

#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "app/board_plan.h"
#include "app/options.h"
#include "app/panel_exit.h"
#include "engine/backends/null/null_backend.h"
#include "engine/core/game_object.h"
#include "engine/core/time.h"
#include "engine/platform/native_bridge.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "framework/zorvane.h"
#include "map/map_controller.h"
#include "play/game_controller.h"
#include "play/player_controller.h"
#include "tests/app/game_scene_fixture.h"
#include "tests/support/scene_fixture.h"
#include "ui/layer_group.h"
#include "ui/ph_window.h"

namespace pondrix::app {
namespace {

TEST(AutoplayLine, NamesEveryCounterAndWholeGameSeconds) {
  AutoplayReport r;
  r.won = 3;
  r.level = 7;
  r.currency = 150;
  r.stamina = 2;
  r.skins = 1;
  // 41.6 has to come out as 42, so a formatter that cuts the fraction off would print 41 and fail.
  r.seconds = 41.6;
  EXPECT_EQ(autoplay_line(r), "autoplay: won=3 level=7 currency=150 stamina=2 skins=1 seconds=42");
}

TEST(AutoplayOptions, CountsAreCheckedAndTheBotDoesNotMixWithOtherDrivers) {
  struct Case {
    std::vector<std::string> args;
    bool ok;
  };
  const Case cases[] = {
      {{"--headless", "--autoplay", "195"}, true},
      {{"--autoplay", "2", "--autoplay-double", "--data-dir", "/tmp/x"}, true},
      {{"--autoplay", "0"}, false},
      {{"--autoplay", "-3"}, false},
      {{"--autoplay", "many"}, false},
      {{"--autoplay"}, false},
      {{"--autoplay-double"}, false},
      {{"--autoplay", "2", "--script", "a.txt"}, false},
      {{"--autoplay", "2", "--level", "4"}, false},
  };
  for (const Case& c : cases) {
    const ParseResult r = parse_options(c.args);
    // An empty error stands for acceptance. The message can use back() because each row holds at
    // least one argument.
    EXPECT_EQ(r.error.empty(), c.ok)
        << c.args.size() << " args, first after: " << c.args.back() << ": " << r.error;
  }
  const ParseResult r = parse_options({"--autoplay", "12", "--autoplay-double"});
  // Stops the test here if no count was parsed, since the next line dereferences the optional.
  ASSERT_TRUE(r.options.autoplay);
  EXPECT_EQ(*r.options.autoplay, 12);
  EXPECT_TRUE(r.options.autoplay_double);
}

// The game's own scene, driven frame by frame as the executable's loop drives it: the bot
// queues its input, the null backend delivers it, the frame runs as long as the bot asks.
class AutoplayTest : public GameSceneFixture {
 protected:
  // Frames until the bot ends or `max_frames` ran; the frames run.
  int drive(Autoplay& bot, int max_frames) {
    int n = 0;
    // The budget is tested first, so a spent budget does not ask the bot for another frame. That
    // lets a test call drive again later and carry on from the same point.
    while (n < max_frames && bot.before_frame()) {
      // Polling sits between the bot and the frame so that input queued for this frame is
      // delivered before the frame runs.
      backend.poll(*scene);
      // The length is read after before_frame, because the bot may choose a different one for each
      // frame.
      scene->run_frame(bot.frame_seconds());
      ++n;
    }
    return n;
  }
  PlayerData& player() { return Zorvane::Instance()->player_data; }

  engine::NullBackend backend;
};

TEST_F(AutoplayTest, WinsLevelsThroughTheScreensAndStopsBetweenThem) {
  // The scripted native side never answers a video: whatever the bot wins, it wins by play.
  const int level = player().level;
  // Both starting values are read before the run, since winning changes them. Two wins at the
  // plain 50 give the 100 expected below.
  const int currency = player().default_currency;
  Autoplay bot(*scene, 2, false);
  drive(bot, 10'000);
  EXPECT_TRUE(bot.succeeded()) << bot.failure();
  const AutoplayReport r = bot.report();
  EXPECT_EQ(r.won, 2);
  EXPECT_EQ(r.level, level + 2);
  EXPECT_EQ(r.currency, currency + 100) << "the plain reward, once per result screen";
  EXPECT_FALSE(LayerGroup::Instance()->layer("Success")->active_self());
  EXPECT_GT(r.seconds, 0);
}

TEST_F(AutoplayTest, TheDoubledRewardIsTakenWhenItsVideoPlaysAndThePlainOneWhenItFails) {
  for (const bool video_plays : {true, false}) {
    SCOPED_TRACE(video_plays ? "video plays" : "video fails");
    // Replaces the fixture's scripted bridge for one pass of the loop, so each pass gets its own
    // video answer.
    const engine::ScopedNativeBridge desktop(std::make_unique<engine::DesktopNativeBridge>(
        video_plays ? engine::VideoAnswer::succeed : engine::VideoAnswer::fail));
    // Both passes share one scene, so the second starts with whatever the first paid. Reading the
    // balance in each pass keeps the two sums apart.
    const int currency = player().default_currency;
    Autoplay bot(*scene, 1, true);
    drive(bot, 10'000);
    EXPECT_TRUE(bot.succeeded()) << bot.failure();
    const int paid = player().default_currency - currency;
    if (video_plays) {
      // A lower bound: 2 x 50 is the least the doubled reward may pay, and a higher multiplier
      // passes too.
      EXPECT_GE(paid, 100) << "at least twice the plain reward";
    } else {
      EXPECT_EQ(paid, 50);
    }
  }
}

TEST_F(AutoplayTest, TheStaminaWindowsFreeOfferComesFirst) {
  player().ph = 0;
  player().show_ph = false;
  int started = 0;
  // The callback stands for the start that the window holds back. Counting its calls shows that it
  // ran, and ran once.
  LayerGroup::Instance()->open_layer("PH", [&started] { ++started; });
  Autoplay bot(*scene, 1, false);
  // The run is cut short on purpose: only the window and the start after it matter, so success is
  // not checked.
  drive(bot, 120);
  EXPECT_EQ(started, 1);
  EXPECT_TRUE(player().show_ph) << "the first-time offer is used up";
  // The offer's two points, less the one the bot's next start on the main screen spends.
  EXPECT_EQ(player().ph, 1);
}

TEST_F(AutoplayTest, WithNoOfferPossibleItClosesTheWindowAndWaitsOnLongFrames) {
  const engine::ScopedNativeBridge failing(
      std::make_unique<engine::DesktopNativeBridge>(engine::VideoAnswer::fail));
  player().ph = 0;
  player().show_ph = true;
  player().default_currency = 499;
  // Taken before the countdown starts, so the elapsed time checked at the end covers all of it.
  const double countdown_from = scene->time().time;
  EventController::SendMessage(UIEvent::Start_PH);  // the countdown a spent point starts
  int started = 0;
  engine::GameObject* window = LayerGroup::Instance()->layer("PH");
  LayerGroup::Instance()->open_layer("PH", [&started] { ++started; });
  Autoplay bot(*scene, 1, false);
  // The frame count is kept because the waiting loop below adds to it, and the limits apply to
  // both parts together.
  int frames_run = drive(bot, 600);
  EXPECT_FALSE(window->active_self()) << "closed once the video failed";
  EXPECT_EQ(started, 0);
  EXPECT_EQ(player().default_currency, 499);
  EXPECT_FLOAT_EQ(static_cast<float>(bot.frame_seconds()), engine::Time::max_delta_time);
  // The wait for the next point: 300 game seconds in a few hundred frames, not 18 000.
  while (player().ph == 0 && frames_run < 3000 && drive(bot, 1) == 1) ++frames_run;
  EXPECT_EQ(player().ph, 1);
  // More than 290 game seconds in fewer than 1500 frames means an average above 0.19 s a frame.
  EXPECT_LT(frames_run, 1500);
  EXPECT_GT(scene->time().time - countdown_from, 290) << "a whole countdown was waited out";
  EXPECT_TRUE(bot.failure().empty()) << bot.failure();
}

TEST_F(AutoplayTest, AVideoOfferIsWatchedToItsEndBeforeTheCoinsAreTried) {
  // The simulated video plays for longer than the bot's pause between two taps.
  const engine::ScopedNativeBridge failing(
      std::make_unique<engine::DesktopNativeBridge>(engine::VideoAnswer::fail));
  player().ph = 0;
  player().show_ph = true;
  player().default_currency = PHWindow::kCashPrice;
  int started = 0;
  engine::GameObject* window = LayerGroup::Instance()->layer("PH");
  LayerGroup::Instance()->open_layer("PH", [&started] { ++started; });
  Autoplay bot(*scene, 1, false);
  int frames_run = drive(bot, 70);
  ASSERT_TRUE(window->active_self()) << "nothing else was pressed while the video played";
  EXPECT_EQ(player().default_currency, PHWindow::kCashPrice);
  while (started == 0 && frames_run < 600 && drive(bot, 1) == 1) ++frames_run;
  EXPECT_EQ(started, 1) << "the coins paid for the play once the video had failed";
  EXPECT_EQ(player().default_currency, 0);
}

TEST_F(AutoplayTest, NothingToPressEndsTheRunNamingTheScreen) {
  // A full-screen cover that takes every press and offers no way out.
  engine::GameObject& cover = scene->create_object("Cover");
  auto& canvas = cover.add_component<engine::Canvas>();
  // The high sorting order puts the cover in front of the game's own canvases.
  canvas.sorting_order = 1000;
  auto& rect = cover.create_child("Blank").add_component<engine::RectTransform>();
  // Anchors from 0 to 1 stretch the rectangle over the whole canvas. It gets an image but no
  // button, so a press that lands on it has no effect.
  rect.anchor_min = {0, 0};
  rect.anchor_max = {1, 1};
  rect.game_object().add_component<engine::Image>();
  Autoplay bot(*scene, 1, false);
  drive(bot, 10'000);
  EXPECT_FALSE(bot.succeeded());
  EXPECT_NE(bot.failure().find("nothing to press for 60 s"), std::string::npos) << bot.failure();
  EXPECT_NE(bot.failure().find("flow"), std::string::npos) << bot.failure();
}

TEST_F(AutoplayTest, ABoardIsPlannedFromWhereThePieceStands) {
  const MapController* map = MapController::Instance();
  const PlayerController* piece = PlayerController::Instance();
  // Fatal, because the calls below dereference all three.
  ASSERT_TRUE(map && map->current_board() && piece);
  const BoardPlan plan = plan_board(*map->current_board(), piece->transform().position(), 100);
  EXPECT_TRUE(plan.error.empty()) << plan.error;
  EXPECT_FALSE(plan.moves.empty());
  const BoardPlan off = plan_board(*map->current_board(), {1000, 0, 1000}, 100);
  EXPECT_TRUE(off.moves.empty());
  EXPECT_NE(off.error.find("no tile"), std::string::npos) << off.error;
  // One move less than the plan just found must give an error and no moves, not a shortened plan.
  // This relies on the first plan being the shortest.
  const BoardPlan tight = plan_board(*map->current_board(), piece->transform().position(),
                                     static_cast<int>(plan.moves.size()) - 1);
  EXPECT_TRUE(tight.moves.empty());
  EXPECT_NE(tight.error.find("no plan"), std::string::npos) << tight.error;
}

// Panels made in the test: a card with a free claim and a close button, and a grid of boxes.
class PanelExitTest : public testing_support::SceneFixture {
 protected:
  void SetUp() override {
    engine::GameObject& root = scene->create_object("Canvas");
    root.add_component<engine::Canvas>();
    panel = &root.create_child("Day7");
    get = &button(*panel, "_ButtonGet", {-200, 0});
    close = &button(*panel, "_ButtonClose", {200, 0});
    close->get_component<engine::Button>()->back_button = true;
    engine::GameObject& grid = panel->create_child("ContentObject");
    grid.add_component<engine::RectTransform>();
    box = &button(grid, "Box", {0, 300});
    box->create_child("Image");
    box->create_child("Text");
    // The video mark has to stay the third child, because the test below reaches it as child(2).
    box->create_child("Video").set_active(false);
    scene->load();
    // Claim and box are hidden only after loading, which leaves the close button as the one exit
    // at the start.
    get->set_active(false);
    box->set_active(false);
  }
  engine::GameObject& button(engine::GameObject& parent, const char* name, engine::Vec2 at) {
    engine::GameObject& b = parent.create_child(name);
    auto& rect = b.add_component<engine::RectTransform>();
    rect.anchored_position = at;
    rect.size_delta = {120, 60};
    b.add_component<engine::Image>();
    b.add_component<engine::Button>();
    return b;
  }
  [[nodiscard]] engine::GameObject* exit_button(PanelExitKind* kind = nullptr) const {
    const std::optional<PanelExit> e = find_panel_exit(*scene, {});
    // The kind is written only when an exit is found, otherwise the caller's value stays as it
    // was.
    if (e && kind) *kind = e->kind;
    return e ? e->button : nullptr;
  }

  engine::GameObject* panel = nullptr;
  engine::GameObject* get = nullptr;
  engine::GameObject* close = nullptr;
  engine::GameObject* box = nullptr;
};

TEST_F(PanelExitTest, FreeOffersComeBeforeTheCloseButtonAndOnlyPressableOnesCount) {
  PanelExitKind kind{};
  EXPECT_EQ(exit_button(&kind), close);
  EXPECT_EQ(kind, PanelExitKind::close);
  EXPECT_EQ(open_panels(*scene), "Canvas/Day7");

  get->set_active(true);
  EXPECT_EQ(exit_button(&kind), get);
  EXPECT_EQ(kind, PanelExitKind::free_offer);
  get->get_component<engine::Button>()->interactable = false;
  EXPECT_EQ(exit_button(), close) << "a disabled claim is no way out";
  // The claim is disabled, the box is hidden and the filter refuses the close button, so nothing
  // is left to return.
  EXPECT_FALSE(find_panel_exit(*scene, [this](const engine::GameObject& b) { return &b != close; }))
      << "a button the bot gave up on is left alone";

  // A box opens free while its video mark is hidden; with the mark it needs a video.
  box->set_active(true);
  EXPECT_EQ(exit_button(), box);
  box->child(2)->set_active(true);
  EXPECT_EQ(exit_button(), close);

  // The buttons stay active themselves, but hiding their panel must take them all out of the
  // search.
  panel->set_active(false);
  EXPECT_EQ(exit_button(), nullptr);
  EXPECT_EQ(open_panels(*scene), "");
}

}  // namespace
}  // namespace pondrix::app
