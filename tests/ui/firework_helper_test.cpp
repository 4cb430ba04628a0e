/*
 * Checks that a firework message activates the direct children of the object holding the helper,
 * in order, and that an inactive holder ignores it. Each child carries an `Effect` that writes its
 * name to a shared list when it is enabled, so the list shows which effects went off and in what
 * order. Effects are added before the scene loads and start inactive.
 */
#include "ui/firework_helper.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/game_object.h"
#include "engine/core/scene.h"
#include "framework/event_controller.h"
#include "tests/support/scene_fixture.h"

namespace pondrix {
namespace {

// An effect that notes when it goes off and, like a played particle effect, may move itself
// away from the parent at once.
class Effect : public engine::Component {
 public:
  std::vector<std::string>* log = nullptr;
  bool leaves_parent = false;

 protected:
  void on_enable() override {
    log->push_back(game_object().name());
    if (leaves_parent) game_object().set_parent(nullptr);
  }
};

class FireworkHelperTest : public testing_support::SceneFixture {
 protected:
  // The event controller is shared by the whole process, so it is emptied before and after each
  // test; a listener left over from one test would otherwise hear the messages of the next.
  void SetUp() override { EventController::Clear(); }
  void TearDown() override {
    SceneFixture::TearDown();
    EventController::Clear();
  }
  engine::GameObject& add_effect(engine::GameObject& parent, std::string name, bool leaves) {
    engine::GameObject& e = parent.create_child(std::move(name));
    auto& effect = e.add_component<Effect>();
    effect.log = &went_off;
    effect.leaves_parent = leaves;
    // `log` is set and the effect switched off before the scene loads. An effect left active would
    // note itself on loading, and the list would not start empty.
    e.set_active(false);
    return e;
  }
  std::vector<std::string> went_off;
};

TEST_F(FireworkHelperTest, FireworkActivatesEveryDirectChildInOrderEachTime) {
  engine::GameObject& root = scene->create_object("Fireworks");
  root.add_component<FireworkHelper>();
  engine::GameObject& a = add_effect(root, "A", /*leaves=*/true);
  engine::GameObject& b = add_effect(root, "B", false);
  engine::GameObject& c = add_effect(root, "C", false);
  add_effect(b, "Grandchild", false);
  scene->load();

  // Listeners are matched by enumeration type as well as by number, so this message must not set
  // anything off.
  EventController::SendMessage(Game_State::Game_Over);  // the same number, another enumeration
  EXPECT_TRUE(went_off.empty());
  EventController::SendMessage(Game_Event::Firework);
  EXPECT_EQ(went_off, (std::vector<std::string>{"A", "B", "C"}))
      << "a child that leaves the parent as it goes off does not make the walk skip its sibling";
  EXPECT_TRUE(a.active_self() && b.active_self() && c.active_self());
  EXPECT_FALSE(b.find("Grandchild")->active_self()) << "only direct children";

  // Each effect deactivates itself when it has played; the next win sets them off again.
  b.set_active(false);
  c.set_active(false);
  went_off.clear();
  EventController::SendMessage(Game_Event::Firework);
  // A moved itself out of the parent on the first message, so it is no longer among the children
  // and only B and C go off again.
  EXPECT_EQ(went_off, (std::vector<std::string>{"B", "C"}));
}

TEST_F(FireworkHelperTest, AnInactiveParentIgnoresTheEvent) {
  engine::GameObject& root = scene->create_object("Fireworks");
  root.add_component<FireworkHelper>();
  engine::GameObject& a = add_effect(root, "A", false);
  scene->load();
  // Switched off after loading, so the helper has already been active once and must stop reacting
  // when its object goes inactive.
  root.set_active(false);
  EventController::SendMessage(Game_Event::Firework);
  EXPECT_FALSE(a.active_self());
}

}  // namespace
}  // namespace pondrix
