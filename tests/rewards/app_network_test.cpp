/*
 * Runs the network overlay inside a live scene while a scripted probe stands in for the platform's
 * reachability check, so a test cuts or restores the network by flipping one flag. The fixture
 * tests use a bare object with one child as the overlay and watch its visibility, the time scale
 * and the log lines. The layout test builds the shipped tree instead and checks its parts, its
 * sorting order and that the component can show it.
 */
#include "rewards/app_network.h"

#include <string>

#include <gtest/gtest.h>

#include "engine/core/game_object.h"
#include "engine/platform/network_reachability.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "play/game_data.h"
#include "tests/support/scene_fixture.h"

namespace pondrix {
namespace {

class AppNetworkTest : public testing_support::SceneFixture {
 protected:
  void SetUp() override {
    // The probe reads the flag on each call, so a change to it counts from the next check on. It
    // is set before the scene loads, so no check can run without it.
    engine::platform::set_network_probe([this] { return reachable; });
    engine::GameObject& object = scene->create_object("AppNetwork");
    overlay = &object.create_child("Overlay");
    network = &object.add_component<AppNetwork>();
    network->_Prefab = engine::Handle<engine::GameObject>(overlay);
    scene->load();
  }
  void TearDown() override {
    SceneFixture::TearDown();
    // The probe's lambda holds this fixture, so it must be dropped before the fixture is
    // destroyed.
    engine::platform::set_network_probe({});
  }
  int gone_lines() const {
    int n = 0;
    for (const std::string& line : log.lines()) n += line == "当前没有网络！";
    return n;
  }

  bool reachable = true;
  engine::GameObject* overlay = nullptr;
  AppNetwork* network = nullptr;
};

TEST_F(AppNetworkTest, TheOverlayStopsTimeWhileTheNetworkIsGoneAndLiftsTheFrameItReturns) {
  EXPECT_FALSE(overlay->active_self()) << "hidden when created";
  run_for(40);
  EXPECT_FALSE(network->shown()) << "a reachable network never shows it";
  EXPECT_EQ(gone_lines(), 0);

  reachable = false;
  // The 40 s already run, these ten frames and the next 9.8 s must together stay below 50 s. At 60
  // frames a second they end near 49.97 s, and the 0.4 s after that crosses the mark.
  frames(10);
  EXPECT_EQ(gone_lines(), 10) << "one line every frame while the network is gone";
  // The checks run at 30 s and then every 20 s of game time: the next is at 50 s.
  run_for(9.8);
  EXPECT_FALSE(network->shown()) << "only the timed check shows the overlay";
  run_for(0.4);
  ASSERT_TRUE(network->shown());
  EXPECT_EQ(scene->time().time_scale, 0);
  const double stopped_at = scene->time().time;
  run_for(30);
  EXPECT_DOUBLE_EQ(scene->time().time, stopped_at) << "game time stands still";
  EXPECT_TRUE(network->shown());

  reachable = true;
  log.clear();
  // The timed check cannot come due while game time stands still, so the lift has to come from
  // work done every frame.
  frames(1);
  EXPECT_FALSE(network->shown()) << "lifted on the first frame the network is back";
  EXPECT_EQ(scene->time().time_scale, 1);
  EXPECT_EQ(gone_lines(), 0);
  frames(1);
  EXPECT_GT(scene->time().time, stopped_at) << "game time runs again";
}

TEST_F(AppNetworkTest, ShowAndCloseOnlyActOnAChange) {
  network->Show();
  network->Show();
  EXPECT_TRUE(network->shown());
  EXPECT_EQ(scene->time().time_scale, 0);
  // Close sets the time scale back only when it hides the overlay.
  network->Close();
  // A scale of 0.5 differs from the 1 that a closing overlay writes, so a second Close that acted
  // would show here.
  scene->set_time_scale(0.5f);
  network->Close();
  EXPECT_EQ(scene->time().time_scale, 0.5f);
}

// The shipped overlay: a canvas over every other, its "NoNetwork" tree hidden until shown.
TEST(AppNetworkLayout, TheShippedOverlayIsACardOverADimmedScreenOnTop) {
  const engine::Layout* layout = game_ui().layout("network_overlay");
  ASSERT_NE(layout, nullptr);
  for (const char* path : {"NoNetwork", "NoNetwork/Backdrop", "NoNetwork/Card/Ribbon/Title",
                           "NoNetwork/Card/Message", "NoNetwork/Card/Icon/Glyph"}) {
    EXPECT_TRUE(layout->has_path(path)) << path;
  }
  engine::Scene scene;
  engine::GameObject& root = layout->build(scene);
  const auto* canvas = root.get_component<engine::Canvas>();
  ASSERT_NE(canvas, nullptr);
  const engine::Layout* game_canvas = game_ui().layout("canvas");
  ASSERT_NE(game_canvas, nullptr);
  const auto* below = game_canvas->build(scene).get_component<engine::Canvas>();
  const int highest_other = below ? below->sorting_order : 0;
  EXPECT_GT(canvas->sorting_order, highest_other);
  const auto* backdrop = root.find("NoNetwork/Backdrop")->get_component<engine::Image>();
  ASSERT_NE(backdrop, nullptr);
  EXPECT_TRUE(backdrop->raycast_target) << "the dimmed screen takes every press";
  auto& network = root.add_component<AppNetwork>();
  network._Prefab = ui_object(root, "NoNetwork");
  scene.load();
  EXPECT_FALSE(network.shown());
  network.Show();
  EXPECT_TRUE(root.find("NoNetwork")->active_in_hierarchy());
}

}  // namespace
}  // namespace pondrix
