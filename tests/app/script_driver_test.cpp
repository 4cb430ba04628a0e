#include "app/script_driver.h"

#include <gtest/gtest.h>

#include <sstream>

#include "engine/backends/null/null_backend.h"
#include "engine/core/frame_loop.h"
#include "engine/core/game_object.h"
#include "engine/platform/wall_clock.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/image.h"
#include "engine/ui/pointer_input.h"
#include "engine/ui/rect_transform.h"
#include "framework/zorvane.h"
#include "tests/support/scene_fixture.h"

namespace pondrix::app {
namespace {

// Writes down the pointer events each frame sees, with the frame they came in.
class PointerLog : public engine::Component {
 public:
  struct Seen {
    std::int64_t frame;
    engine::PointerPhase phase;
    engine::Vec2 position;
  };
  std::vector<Seen> seen;

 protected:
  void on_update() override {
    const auto* input = scene().find_service<engine::PointerInput>();
    if (!input) return;
    for (const auto& e : input->events()) {
      seen.push_back({scene().time().frame_count, e.phase, e.position});
    }
  }
};

// A layer that is shown when the scene loads and hides itself on its first frame, as the store
// does once it has built its first page.
class HidesOnItsFirstFrame : public engine::Component {
 protected:
  void on_start() override { game_object().set_active(false); }
};

class ScriptDriverTest : public testing_support::SceneFixture {
 protected:
  void SetUp() override {
    engine::GameObject& canvas = scene->create_object("Canvas");
    canvas.add_component<engine::Canvas>();
    engine::GameObject& panel = canvas.create_child("Panel");
    auto& rect = panel.add_component<engine::RectTransform>();
    // With both anchors on the same corner, size_delta is the panel's real size and
    // anchored_position is measured from that corner.
    rect.anchor_min = rect.anchor_max = {1, 0};  // bottom right corner
    rect.anchored_position = {-100, 50};
    rect.size_delta = {80, 40};
    panel.add_component<engine::Image>();
    // Exists but is inactive, so its path resolves and a tap is refused as hidden rather than as
    // not found.
    panel.create_child("Hidden").set_active(false);
    log_ = &scene->create_object("Log").add_component<PointerLog>();
  }
  void TearDown() override {
    engine::WallClock::set_offset(0);
    Zorvane::set_clock({});
    SceneFixture::TearDown();
  }

  // Runs the script through the real loop and backend; the driver's output in `out`.
  bool play(const std::string& text) {
    const ParsedScript parsed = parse_script(text);
    // EXPECT, since ASSERT cannot be used in a function that returns a value. A script that fails
    // to parse has no commands, so going on is harmless.
    EXPECT_EQ(parsed.error_line, 0) << parsed.error;
    ScriptDriver driver(*scene, parsed.commands, out, out);
    engine::NullBackend backend;
    engine::FrameLoopOptions loop;
    // Bounds a script that never ends, such as one waiting for a state that does not come.
    loop.max_frames = 600;
    loop.before_frame = [&driver] { return driver.before_frame(); };
    engine::run_frame_loop(*scene, backend, loop);
    // Called after normal endings too; it must not turn a finished run into a failed one, or every
    // ASSERT_TRUE on play() would break.
    driver.stopped_early("out of frames");
    return driver.finished() && !driver.failed();
  }

  std::ostringstream out;
  PointerLog* log_ = nullptr;
};

TEST_F(ScriptDriverTest, TapPressesAndReleasesAtTheCentreOnConsecutiveFrames) {
  ASSERT_TRUE(play("tap Panel\ntap //Panel")) << out.str();
  // The panel hangs from the right edge at x = 750, so 100 to the left gives 650, and 50 up from
  // the bottom gives 50.
  const engine::Vec2 centre{750 - 100, 50};  // the pivot is the centre
  ASSERT_EQ(log_->seen.size(), 6u);          // down; up and click; twice
  const engine::PointerPhase phases[] = {engine::PointerPhase::down, engine::PointerPhase::up,
                                         engine::PointerPhase::click};
  for (std::size_t i = 0; i < 6; ++i) {
    EXPECT_EQ(log_->seen[i].phase, phases[i % 3]) << i;
    EXPECT_EQ(log_->seen[i].position, centre) << i;
  }
  EXPECT_EQ(log_->seen[1].frame, log_->seen[0].frame + 1);
  // With the first press in frame n, its release and click come in n + 1 and the second press in n
  // + 2.
  EXPECT_EQ(log_->seen[3].frame, log_->seen[1].frame + 1);  // the next tap waits for the release
  EXPECT_NE(out.str().find("script: ok 2 lines"), std::string::npos);
}

TEST_F(ScriptDriverTest, DragTravelsFromTheJoystickInTheAngleDirection) {
  ASSERT_TRUE(play("drag 90")) << out.str();
  // At least one event has to lie between the press and the release.
  ASSERT_GE(log_->seen.size(), 3u);
  EXPECT_EQ(log_->seen.front().phase, engine::PointerPhase::down);
  EXPECT_EQ(log_->seen.back().phase, engine::PointerPhase::up);  // a drag is never a click
  // Taking the difference cancels the joystick's own position, so the test holds wherever the drag
  // starts.
  const engine::Vec2 travel = log_->seen.back().position - log_->seen.front().position;
  EXPECT_LT(travel.x, -50);  // 90 degrees counter-clockwise from up is left
  EXPECT_NEAR(travel.y, 0, 1e-3);
}

TEST_F(ScriptDriverTest, HiddenElementIsNotTappedAndNothingReachesTheStream) {
  EXPECT_FALSE(play("tap Panel/Hidden"));
  EXPECT_NE(out.str().find("script: line 1: tap: 'Panel/Hidden' is hidden"), std::string::npos);
  EXPECT_TRUE(log_->seen.empty());
}

// What a player cannot press, a script cannot either: each line fails, naming why, and no
// press reaches the stream.
TEST_F(ScriptDriverTest, CoveredAndDisabledControlsAreNotTapped) {
  engine::GameObject& canvas = *scene->find("Canvas");
  engine::GameObject& button = canvas.create_child("Ok");
  button.add_component<engine::RectTransform>().size_delta = {200, 80};
  button.add_component<engine::Image>();
  auto& control = button.add_component<engine::Button>();
  int clicks = 0;
  control.on_click.add_listener([&clicks] { ++clicks; });
  // Created after the button, so it lies on top, and stretched over the canvas it hides the button
  // completely.
  engine::GameObject& cover = canvas.create_child("Curtain");
  cover.add_component<engine::RectTransform>().stretch();
  cover.add_component<engine::Image>();

  // The rows run in order on one scene and build on each other: the curtain is up for row 0 only,
  // and from row 2 on the controls are disabled. Reordering them changes what they test.
  const struct {
    const char* script;
    const char* message;
  } cases[] = {
      {"tap Ok", "script: line 1: tap: 'Ok' is covered by 'Canvas/Curtain'"},
      {"expect Ok interactable\ntap Ok", "ok"},  // uncovered below
      {"expect Ok interactable", "script: line 1: expect: 'Ok' is not interactable"},
      {"tap Ok", "script: line 1: tap: 'Ok' is disabled"},
      {"expect Panel interactable", "script: line 1: expect: 'Panel' is no control"},
  };
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    if (i == 1) cover.set_active(false);
    // The group sits on the canvas, so the button is disabled through its parent while its own
    // settings stay as they were.
    if (i == 2) canvas.add_component<engine::CanvasGroup>().interactable = false;
    // Both logs collect across runs; without emptying them an earlier row's message or press could
    // decide a later row.
    out.str("");
    log_->seen.clear();
    const bool passed = play(cases[i].script);
    EXPECT_NE(out.str().find(cases[i].message), std::string::npos) << i << ": " << out.str();
    if (i != 1) {
      EXPECT_FALSE(passed) << i;
      EXPECT_TRUE(log_->seen.empty()) << i;
    }
  }
  EXPECT_EQ(clicks, 1) << "only the tap on the uncovered, enabled button clicks";
}

TEST_F(ScriptDriverTest, TheFirstLineTapsWhatTheFirstFrameShows) {
  engine::GameObject& canvas = *scene->find("Canvas");
  engine::GameObject& button = canvas.create_child("Start");
  button.add_component<engine::RectTransform>().size_delta = {200, 80};
  button.add_component<engine::Image>();
  int clicks = 0;
  button.add_component<engine::Button>().on_click.add_listener([&clicks] { ++clicks; });
  engine::GameObject& layer = canvas.create_child("Store");
  layer.add_component<engine::RectTransform>().stretch();
  layer.add_component<engine::Image>();
  layer.add_component<HidesOnItsFirstFrame>();
  scene->load();
  ASSERT_TRUE(play("tap Start")) << out.str();
  EXPECT_EQ(clicks, 1);
  EXPECT_FALSE(layer.active_self());
}

TEST_F(ScriptDriverTest, ClockMovesWhatTimeStampsRead) {
  const auto base = std::chrono::system_clock::time_point(std::chrono::seconds(1'700'000'000));
  // A frozen clock keeps real time out of the result, so only the offset can move the two readings
  // apart.
  Zorvane::set_clock([base] { return base; });
  // Starting from a nonzero offset tells a command that adds to it from one that overwrites it.
  engine::WallClock::set_offset(30);
  const std::int64_t before = Zorvane::convert_date_time_to_long(Zorvane::now());
  ASSERT_TRUE(play("clock +86400\nclock -0.5")) << out.str();
  const std::int64_t after = Zorvane::convert_date_time_to_long(Zorvane::now());
  // From the base, the first reading is 30 and the second 86429.5, cut to 86429; the difference is
  // 86399.
  EXPECT_EQ(after - before, 86399);  // 86399.5 s later, in whole seconds
  EXPECT_DOUBLE_EQ(engine::WallClock::offset(), 30 + 86400 - 0.5);
}

TEST_F(ScriptDriverTest, PathsPreferTheActiveElementOfANameAndFindScreensBelowTheCanvas) {
  engine::GameObject& canvas = *scene->find("Canvas");
  // This screen comes first but its Btn is inactive, so the search has to go on to the second
  // screen of the same name.
  engine::GameObject& off = canvas.create_child("Screen");
  off.create_child("Btn").set_active(false);
  engine::GameObject& on = canvas.create_child("Screen");
  engine::GameObject& live = on.create_child("Btn");
  EXPECT_EQ(find_element(*scene, "//Btn"), &live);
  EXPECT_EQ(find_element(*scene, "Btn"), &live);  // from a screen directly below the canvas
  EXPECT_EQ(find_element(*scene, "Canvas/Panel"), scene->find("Canvas/Panel"));
  EXPECT_EQ(find_element(*scene, "Panel/Missing"), nullptr);
  EXPECT_EQ(find_element(*scene, "//Missing"), nullptr);
}

}  // namespace
}  // namespace pondrix::app
