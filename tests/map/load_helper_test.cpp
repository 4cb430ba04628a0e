#include "map/load_helper.h"

#include <gtest/gtest.h>

#include "engine/core/game_object.h"
#include "engine/ui/canvas_group.h"
#include "map/board_scene.h"
#include "tests/support/scene_fixture.h"
#include "ui/layer_group.h"

namespace pondrix {
namespace {

// The curtain as the layer stack opens it: the "Load" layer is the curtain's object.
class Curtain : public testing_support::SceneFixture {
 protected:
  void SetUp() override {
    engine::GameObject& layers = scene->create_object("Layers");
    for (const char* name :
         {"Store", "Success", "Failed", "SkipGame", "GetStar", "SetLayer", "Door", "PH", "Step"}) {
      layers.create_child(name).set_active(false);
    }
    curtain = &add_loading_curtain(layers);
    stack = &layers.add_component<LayerGroup>();
    scene->load();
  }
  [[nodiscard]] float alpha() const { return curtain->get_component<engine::CanvasGroup>()->alpha; }

  engine::GameObject* curtain = nullptr;
  LayerGroup* stack = nullptr;
};

TEST_F(Curtain, CoversForTwoSecondsFadesForOneThenRunsItsActionOnceAndHides) {
  int ran = 0;
  stack->open_layer("Load", [&] { ++ran; });
  EXPECT_TRUE(curtain->active_self());
  run_for(1.9);
  EXPECT_FLOAT_EQ(alpha(), 1);
  run_for(0.6);
  EXPECT_GT(alpha(), 0);
  EXPECT_LT(alpha(), 1);
  EXPECT_EQ(ran, 0);
  run_for(0.6);
  EXPECT_EQ(ran, 1);
  EXPECT_FALSE(curtain->active_self());
  run_for(4);
  EXPECT_EQ(ran, 1);
}

TEST_F(Curtain, OpeningItAgainWhileUpReplacesTheActionWithoutRestartingTheFade) {
  int first = 0;
  int second = 0;
  stack->open_layer("Load", [&] { ++first; });
  run_for(1.5);
  stack->open_layer("Load", [&] { ++second; });
  run_for(1.6);  // 3.1 s after the first opening
  EXPECT_EQ(first, 0);
  EXPECT_EQ(second, 1);
  EXPECT_FALSE(curtain->active_self());

  // Shown again later, it covers again from the start.
  stack->open_layer("Load", [&] { ++first; });
  EXPECT_FLOAT_EQ(alpha(), 1);
  run_for(3.1);
  EXPECT_EQ(first, 1);
}

TEST_F(Curtain, HiddenEarlyItDoesNotFinishTheOldFadeWhenShownAgain) {
  int ran = 0;
  stack->open_layer("Load", [&] { ++ran; });
  run_for(2.5);
  curtain->set_active(false);
  stack->open_layer("Load", [&] { ++ran; });
  run_for(1.9);  // the old fade would have ended 0.5 s after the first opening's 3 s
  EXPECT_EQ(ran, 0);
  EXPECT_FLOAT_EQ(alpha(), 1);
  run_for(1.2);
  EXPECT_EQ(ran, 1);
}

}  // namespace
}  // namespace pondrix
