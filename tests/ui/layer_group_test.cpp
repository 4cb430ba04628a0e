/*
 * Checks how LayerGroup maps string keys to child layers and which of them it opens, closes or
 * hands an action to. The fixture builds ten hidden children under one root, two of them with an
 * ActionTaker standing in for the real curtain and stamina window. Tests call the group by key and
 * then read the active flags of the children, so every check depends on what was hidden or shown
 * beforehand.
 */
#include "ui/layer_group.h"

#include <gtest/gtest.h>

#include "engine/core/scene.h"
#include "engine/platform/native_bridge.h"
#include "rewards/tolvani_ads_manager.h"
#include "tests/support/scene_fixture.h"

namespace pondrix {
namespace {

// Takes the action it is opened with, and shows itself as the stamina window does.
class ActionTaker : public engine::Component, public LayerActionContent {
 public:
  // Keeps the action without running it, so a test can tell handing over from running. Activating
  // the object here matters for the stamina window, whose visibility is checked after it is opened
  // with an action.
  void init(std::function<void()> action) override {
    ++inits;
    taken = std::move(action);
    game_object().set_active(true);
  }
  int inits = 0;
  std::function<void()> taken;
};

// These are child names, not keys: "Loading" is opened by "Load" and "GetStar" by "AddStar". The
// fixture builds its children from this list and shown() reports in its order.
constexpr const char* kChildren[] = {"Store",   "Loading",  "Success", "Failed", "SkipGame",
                                     "GetStar", "SetLayer", "Door",    "PH",     "Step"};

class LayerGroupTest : public testing_support::SceneFixture {
 protected:
  // The children and both action takers are in place before LayerGroup is added and the scene
  // loads, so the group finds them whenever it looks. All start inactive, which makes any active
  // child the result of a call.
  void SetUp() override {
    TolvaniAdsManager::reset_for_tests();
    engine::GameObject& root = scene->create_object("Layers");
    for (const char* name : kChildren) root.create_child(name).set_active(false);
    curtain = &root.find("Loading")->add_component<ActionTaker>();
    stamina = &root.find("PH")->add_component<ActionTaker>();
    group = &root.add_component<LayerGroup>();
    scene->load();
  }
  // The ads manager's shared state is reset again after the scene teardown, so nothing set during
  // the test carries over to the next one.
  void TearDown() override {
    SceneFixture::TearDown();
    TolvaniAdsManager::reset_for_tests();
  }

  // Names of the active children.
  std::vector<std::string> shown() const {
    std::vector<std::string> out;
    for (const char* name : kChildren) {
      if (group->game_object().find(name)->active_self()) out.emplace_back(name);
    }
    return out;
  }
  void hide_all() {
    for (const char* name : kChildren) group->game_object().find(name)->set_active(false);
  }

  LayerGroup* group = nullptr;
  ActionTaker* curtain = nullptr;
  ActionTaker* stamina = nullptr;
};

TEST_F(LayerGroupTest, OpensTheLayerOfEachKeyAndIgnoresEveryOtherString) {
  EXPECT_EQ(LayerGroup::Instance(), group);
  const std::pair<const char*, const char*> cases[] = {
      {"Store", "Store"},
      {"Load", "Loading"},
      {"Success", "Success"},
      {"Failed", "Failed"},
      {"Skip", "SkipGame"},
      {"AddStar", "GetStar"},
      {"Set", "SetLayer"},
      {"Door", "Door"},
      {"Step", "Step"},
      // Not keys: the child names where they differ, another case, and the stamina window,
      // which needs its action.
      {"Loading", nullptr},
      {"SetLayer", nullptr},
      {"step", nullptr},
      {"PH", nullptr},
      {"", nullptr}};
  for (const auto& [key, child] : cases) {
    // Without hiding everything first, the layer opened by the previous key would still be listed.
    // A null child means that the key must leave the list empty.
    hide_all();
    group->open_layer(key);
    EXPECT_EQ(shown(), child ? std::vector<std::string>{child} : std::vector<std::string>{})
        << "open_layer(\"" << key << "\")";
  }
}

TEST_F(LayerGroupTest, OnlyTheSkipAndStarLayersCloseByKey) {
  // All ten start visible, so a wrongly accepted key would lower the count. "SkipGame" is in the
  // list because it is the child's name, while its key is "Skip".
  for (const char* name : kChildren) group->game_object().find(name)->set_active(true);
  for (const char* key : {"Store", "Load", "Success", "Set", "Step", "PH", "SkipGame"}) {
    group->close_layer(key);
  }
  EXPECT_EQ(shown().size(), 10u);
  group->close_layer("Skip");
  group->close_layer("AddStar");
  EXPECT_EQ(shown().size(), 8u);
  EXPECT_FALSE(group->layer("Skip")->active_self());
  EXPECT_FALSE(group->layer("AddStar")->active_self());
}

TEST_F(LayerGroupTest, TheCurtainAndTheStaminaWindowTakeTheirAction) {
  int ran = 0;
  // Opening only hands the action over. Calling the taken actions by hand brings ran from 0 to 1,
  // then to 11.
  group->open_layer("Load", [&] { ++ran; });
  EXPECT_EQ(shown(), std::vector<std::string>{"Loading"});
  ASSERT_EQ(curtain->inits, 1);
  curtain->taken();
  EXPECT_EQ(ran, 1);

  group->open_layer("PH", [&] { ran += 10; });
  ASSERT_EQ(stamina->inits, 1);
  EXPECT_TRUE(group->layer("PH")->active_self());
  stamina->taken();
  EXPECT_EQ(ran, 11);

  // With an action, a key that takes none opens nothing at all: Step stays hidden here, though
  // open_layer("Step") alone shows it.
  for (const char* key : {"Step", "Store", "Loading"}) group->open_layer(key, [&] { ran = -1; });
  EXPECT_EQ(curtain->inits + stamina->inits, 2) << "no other key takes an action";
  EXPECT_FALSE(group->layer("Step")->active_self());
}

TEST_F(LayerGroupTest, MissingLayersAreLoggedAndOpeningThemDoesNothing) {
  // This second group has a single child, so its other layers are missing. The scene is already
  // loaded, and the message is expected as soon as the component is added.
  engine::GameObject& bare = scene->create_object("Bare");
  bare.create_child("Step").set_active(false);
  auto& partial = bare.add_component<LayerGroup>();
  EXPECT_TRUE(log.contains("layer \"Store\" is missing"));
  partial.open_layer("Store");
  partial.open_layer("Load", [] {});
  // A layer that exists still opens after the two failed calls, so missing siblings do not disable
  // the group.
  partial.open_layer("Step");
  EXPECT_TRUE(partial.layer("Step")->active_self());
}

TEST_F(LayerGroupTest, TheBannerButtonAsksForBanner100) {
  auto* bridge = new engine::ScriptedNativeBridge;
  // The scoped object owns the bridge. The raw pointer is kept for reading the calls and is valid
  // until the end of the test.
  engine::ScopedNativeBridge installed{std::unique_ptr<engine::NativeBridge>(bridge)};
  group->SetYingsi();
  EXPECT_EQ(bridge->call_texts(), std::vector<std::string>{"ShowBanner(100)"});
}

}  // namespace
}  // namespace pondrix
