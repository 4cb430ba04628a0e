#include <functional>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/game_object.h"
#include "engine/core/scene.h"
#include "tests/support/scene_fixture.h"

namespace engine {
namespace {

using Journal = std::vector<std::string>;

// Writes every hook it receives into a shared journal as "<name>.<hook>".
class Probe : public Cloneable<Probe> {
 public:
  Probe(Journal* journal, std::string name) : journal_(journal), name_(std::move(name)) {}
  // Runs inside on_update, after the counter has gone up, so a callback reads updates == 1 in its
  // first update.
  std::function<void(Probe&)> on_update_do;
  int updates = 0;

 protected:
  void on_create() override { note("create"); }
  void on_enable() override { note("enable"); }
  void on_disable() override { note("disable"); }
  void on_start() override { note("start"); }
  void on_update() override {
    ++updates;
    if (on_update_do) on_update_do(*this);
  }
  void on_destroy() override { note("destroy"); }

 private:
  void note(const char* hook) { journal_->push_back(name_ + "." + hook); }
  // Not owned, and a cloned probe keeps both the pointer and the name: an instantiated template
  // therefore reports to the same journal under the template's name.
  Journal* journal_;
  std::string name_;
};

class LifecycleTest : public pondrix::testing_support::SceneFixture {
 protected:
  Journal journal;
  Probe& probe(GameObject& o, const std::string& name) {
    return o.add_component<Probe>(&journal, name);
  }
};

TEST_F(LifecycleTest, LoadRunsAllCreatesThenAllEnablesInSceneOrder) {
  GameObject& a = scene->create_object("A");
  GameObject& b = a.create_child("B");
  GameObject& c = scene->create_object("C");
  GameObject& hidden = scene->create_object("Hidden");
  hidden.set_active(false);
  probe(a, "a");
  probe(b, "b");
  probe(c, "c");
  probe(hidden, "hidden");
  EXPECT_TRUE(journal.empty()) << "no hook runs before the scene loads";

  scene->load();
  // Two passes over the scene, not one object at a time, so every create is done before the first
  // enable. B precedes C although it was made under A: children come straight after their parent.
  EXPECT_EQ(journal,
            (Journal{"a.create", "b.create", "c.create", "a.enable", "b.enable", "c.enable"}));
  journal.clear();
  frames(1);
  EXPECT_EQ(journal, (Journal{"a.start", "b.start", "c.start"}));
}

TEST_F(LifecycleTest, CreateRunsOnceEnableOnEveryActivation) {
  GameObject& root = scene->create_object("Root");
  root.set_active(false);
  GameObject& child = root.create_child("Child");
  Probe& p = probe(child, "p");
  scene->load();
  frames(1);
  EXPECT_TRUE(journal.empty());

  root.set_active(true);  // hooks run inside the call
  EXPECT_EQ(journal, (Journal{"p.create", "p.enable"}));
  root.set_active(false);
  root.set_active(true);
  // Both root and child must be active for the probe to be enabled. Root went back on above, so
  // switching off the child alone gives the second disable.
  child.set_active(false);
  EXPECT_EQ(journal, (Journal{"p.create", "p.enable", "p.disable", "p.enable", "p.disable"}));

  // Disabling the component while its object is inactive does nothing more; enabling it
  // after reactivation is a single enable.
  p.set_enabled(false);
  child.set_active(true);
  p.set_enabled(true);
  EXPECT_EQ(journal.back(), "p.enable");
  EXPECT_EQ(std::count(journal.begin(), journal.end(), "p.create"), 1);
}

TEST_F(LifecycleTest, ComponentAddedToLiveObjectRunsCreateAndEnableAtOnceAndStartsNextFrame) {
  GameObject& o = scene->create_object("O");
  scene->load();
  frames(1);
  Probe& p = probe(o, "late");
  EXPECT_EQ(journal, (Journal{"late.create", "late.enable"}));
  frames(1);
  EXPECT_EQ(journal.back(), "late.start");
  EXPECT_EQ(p.updates, 1) << "starts and updates in the same frame";
}

TEST_F(LifecycleTest, DisabledBeforeFirstFrameStartsWhenEnabled) {
  GameObject& o = scene->create_object("O");
  Probe& p = probe(o, "p");
  p.set_enabled(false);
  scene->load();
  frames(2);
  // Create depends on the object being active, not on the component being enabled, so a disabled
  // component still gets it at load; enable, start and updates wait.
  EXPECT_EQ(journal, (Journal{"p.create"}));
  EXPECT_EQ(p.updates, 0);
  p.set_enabled(true);
  frames(1);
  EXPECT_EQ(journal, (Journal{"p.create", "p.enable", "p.start"}));
  EXPECT_EQ(p.updates, 1);
}

TEST_F(LifecycleTest, ComponentDestroyedDuringAnotherUpdateIsNotUpdatedAfterTheSweep) {
  GameObject& killer_obj = scene->create_object("Killer");
  GameObject& victim_obj = scene->create_object("Victim");
  Probe& killer = probe(killer_obj, "killer");
  Probe& victim = probe(victim_obj, "victim");
  int victim_updates = 0;
  victim.on_update_do = [&](Probe&) { ++victim_updates; };
  Handle<Probe> victim_handle(victim);
  bool alive_right_after_destroy = false;
  // Frame 2 traced: killer updates first and marks the object, victim still updates (count 2),
  // then the sweep removes it. Three more frames take killer to 5 and leave victim at 2.
  killer.on_update_do = [&](Probe& self) {
    if (self.updates != 2) return;
    scene->destroy(victim_obj);
    alive_right_after_destroy = static_cast<bool>(victim_handle);
  };
  scene->load();
  frames(2);
  EXPECT_TRUE(alive_right_after_destroy) << "destruction waits for the sweep";
  EXPECT_EQ(victim_updates, 2) << "still updated in the frame it was marked";
  EXPECT_FALSE(victim_handle.get()) << "the sweep at the end of frame 2 removed it";
  frames(3);
  EXPECT_EQ(killer.updates, 5);
  EXPECT_EQ(victim_updates, 2);
  EXPECT_EQ(journal.back(), "victim.destroy");
  EXPECT_EQ(std::count(journal.begin(), journal.end(), "victim.disable"), 1);
}

TEST_F(LifecycleTest, ImmediateDestructionDuringAWalkSkipsTheVictim) {
  GameObject& a = scene->create_object("A");
  GameObject& b = scene->create_object("B");
  Probe& pa = probe(a, "a");
  Probe& pb = probe(b, "b");
  Handle<Probe> hb(pb);
  // A is walked before B, so B vanishes before its turn and the walk has to step over the gap.
  // Only hb may be asked about the probe afterwards, since pb then refers to a destroyed object.
  pa.on_update_do = [&](Probe& self) {
    if (self.updates == 1) scene->destroy_immediate(b);
  };
  scene->load();
  frames(1);
  EXPECT_FALSE(hb);
  frames(1);
  EXPECT_EQ(pa.updates, 2);
  EXPECT_EQ(scene->live_component_count(), 1u);
}

// Runs a given action in its enable or disable hook, once, and notes its hooks like a probe.
class Trap : public Cloneable<Trap> {
 public:
  Trap(Journal* journal, std::string name) : journal_(journal), name_(std::move(name)) {}
  std::function<void()> on_enable_do;
  std::function<void()> on_disable_do;

 protected:
  void on_enable() override {
    journal_->push_back(name_ + ".enable");
    if (auto action = std::exchange(on_enable_do, nullptr)) action();
  }
  void on_disable() override {
    journal_->push_back(name_ + ".disable");
    if (auto action = std::exchange(on_disable_do, nullptr)) action();
  }
  void on_destroy() override { journal_->push_back(name_ + ".destroy"); }

 private:
  Journal* journal_;
  std::string name_;
};

// Hooks run by an activation or a deactivation may destroy at once objects of the same subtree
// that the walk has yet to reach, also from a walk nested inside it: the walk passes over them
// (nothing reaches a freed object) and goes on with the rest.
TEST_F(LifecycleTest, ImmediateDestructionInsideActivationWalksSkipsTheVictims) {
  GameObject& root = scene->create_object("Root");
  GameObject& c1 = root.create_child("C1");
  GameObject& c2 = root.create_child("C2");
  GameObject& c3 = root.create_child("C3");
  GameObject& c4 = root.create_child("C4");
  GameObject& other = scene->create_object("Other");
  other.set_active(false);
  Trap& t1 = c1.add_component<Trap>(&journal, "c1");
  c2.add_component<Trap>(&journal, "c2");
  c3.add_component<Trap>(&journal, "c3");
  c4.add_component<Trap>(&journal, "c4");
  Trap& outside = other.add_component<Trap>(&journal, "other");
  root.set_active(false);
  scene->load();
  const Handle<GameObject> h2(c2);
  const Handle<GameObject> h3(c3);

  // c1's enable destroys c2, and activates another object whose enable destroys c3.
  t1.on_enable_do = [&] {
    scene->destroy_immediate(c2);
    other.set_active(true);
  };
  outside.on_enable_do = [&] { scene->destroy_immediate(c3); };
  journal.clear();
  root.set_active(true);
  EXPECT_FALSE(h2);
  EXPECT_FALSE(h3);
  EXPECT_EQ(journal, (Journal{"c1.enable", "c2.destroy", "other.enable", "c3.destroy",
                              "c4.enable"}));

  // c1's disable destroys c4, which is live: it is disabled and destroyed once.
  t1.on_disable_do = [&] { scene->destroy_immediate(c4); };
  journal.clear();
  root.set_active(false);
  EXPECT_EQ(journal, (Journal{"c1.disable", "c4.disable", "c4.destroy"}));
  EXPECT_EQ(root.child_count(), 1u);
}

TEST_F(LifecycleTest, SpawnDuringUpdateJoinsTheNextFrame) {
  GameObject& spawner = scene->create_object("Spawner");
  Probe& s = probe(spawner, "s");
  Probe* spawned = nullptr;
  s.on_update_do = [&](Probe& self) {
    // The walk in progress leaves the new probe out: 0 updates after frame 1, 1 after frame 2.
    if (self.updates == 1) spawned = &probe(scene->create_object("New"), "new");
  };
  scene->load();
  frames(1);
  ASSERT_NE(spawned, nullptr);
  EXPECT_EQ(spawned->updates, 0);
  frames(1);
  EXPECT_EQ(spawned->updates, 1);
}

// Overrides only the late update and the physics step; the scene learns that its type has no
// frame update of its own and keeps it out of that walk.
class LateOnly : public Cloneable<LateOnly> {
 public:
  int late = 0;
  int steps = 0;

 private:
  void on_physics_step() override { ++steps; }
  void on_late_update() override { ++late; }
};

// A type that also takes the frame update, derived from one that does not.
class LateAndUpdate : public Cloneable<LateAndUpdate, LateOnly> {
 public:
  int updates = 0;

 private:
  void on_update() override { ++updates; }
};

TEST_F(LifecycleTest, EachFrameHookReachesTheComponentsWhoseTypeUsesItAcrossReenablingAndNewCopies) {
  GameObject& o = scene->create_object("O");
  LateOnly& first = o.add_component<LateOnly>();
  LateAndUpdate& both = o.add_component<LateAndUpdate>();
  scene->load();
  frames(3, Time::fixed_delta_time);
  EXPECT_EQ(first.late, 3);
  EXPECT_EQ(first.steps, 3);
  EXPECT_EQ(both.late, 3);
  EXPECT_EQ(both.updates, 3) << "the base's missing update must not drop the derived type's";

  // Out for a frame and back: every hook it uses reaches it again, those it does not stay away.
  first.set_enabled(false);
  frames(1, Time::fixed_delta_time);
  first.set_enabled(true);
  frames(2, Time::fixed_delta_time);
  EXPECT_EQ(first.late, 5);
  EXPECT_EQ(first.steps, 5);
  EXPECT_EQ(both.updates, 6);

  // A new component of the learnt type, added during another's hook, joins from its first frame.
  LateOnly* later = nullptr;
  Probe& spawner = probe(scene->create_object("Spawner"), "spawner");
  spawner.on_update_do = [&](Probe& self) {
    if (self.updates == 2) later = &scene->create_object("Later").add_component<LateOnly>();
  };
  frames(4, Time::fixed_delta_time);
  ASSERT_NE(later, nullptr);
  EXPECT_EQ(later->late, 2);
  EXPECT_EQ(first.late, 9);
  EXPECT_EQ(scene->live_component_count(), 4u);
}

TEST_F(LifecycleTest, DestroyRunsDisableThenDestroyForTheWholeSubtree) {
  GameObject& parent = scene->create_object("Parent");
  GameObject& child = parent.create_child("Child");
  probe(parent, "parent");
  probe(child, "child");
  scene->load();
  journal.clear();
  scene->destroy(parent);
  scene->destroy(parent);  // twice is once
  frames(1);
  // The starts come first because the sweep runs after the frame's hooks, so marked objects still
  // get their first start. The sweep then disables the whole subtree before destroying any of it.
  EXPECT_EQ(journal, (Journal{"parent.start", "child.start", "parent.disable", "child.disable",
                              "parent.destroy", "child.destroy"}));
  EXPECT_EQ(scene->find("Parent"), nullptr);
}

TEST_F(LifecycleTest, HandlesReadEmptyAfterDestruction) {
  GameObject& o = scene->create_object("O");
  Handle<GameObject> h(o);
  Handle<Probe> hp(probe(o, "p"));
  // A copied handle tracks the object itself, so it empties together with the original.
  Handle<GameObject> copy = h;
  scene->destroy_immediate(o);
  EXPECT_FALSE(h);
  EXPECT_FALSE(copy);
  EXPECT_FALSE(hp);
  EXPECT_TRUE(h == nullptr);
}

TEST_F(LifecycleTest, ChildLookupByPathTagsAndLayers) {
  GameObject& ui = scene->create_object("UI");
  GameObject& head = ui.create_child("Head");
  GameObject& btn = head.create_child("BtnStart");
  btn.set_active(false);
  GameObject& other = head.create_child("BtnStart");  // first match wins
  btn.set_tag("VideoRecordBtn");
  other.set_layer(12);
  EXPECT_EQ(ui.find("Head/BtnStart"), &btn) << "inactive children are found by path";
  // A scene path starts with the root object's name, while an object's path starts below that
  // object.
  EXPECT_EQ(scene->find("UI/Head/BtnStart"), &btn);
  EXPECT_EQ(ui.find("Head/Missing"), nullptr);
  EXPECT_EQ(ui.find(""), &ui);
  EXPECT_EQ(other.layer(), 12);
  EXPECT_TRUE(btn.compare_tag("VideoRecordBtn"));
  // Tag search skips inactive objects.
  EXPECT_TRUE(scene->find_with_tag("VideoRecordBtn").empty());
  btn.set_active(true);
  EXPECT_EQ(scene->find_with_tag("VideoRecordBtn").size(), 1u);
}

TEST_F(LifecycleTest, ReparentingUnderAnInactiveParentDisablesAndKeepsWorldPosition) {
  GameObject& shelf = scene->create_object("Shelf");
  shelf.transform().set_position({10, 0, 0});
  shelf.set_active(false);
  GameObject& item = scene->create_object("Item");
  item.transform().set_position({3, 1, 2});
  probe(item, "item");
  scene->load();
  // World position is kept by default: 3 - 10 gives local x -7 under the shelf. The later move to
  // the root keeps the local value instead, so world x becomes -7.
  item.set_parent(&shelf);
  EXPECT_EQ(journal.back(), "item.disable");
  EXPECT_NEAR(item.transform().position().x, 3, 1e-5);
  EXPECT_NEAR(item.transform().local_position().x, -7, 1e-5);
  item.set_parent(nullptr, /*keep_world=*/false);
  EXPECT_EQ(journal.back(), "item.enable");
  EXPECT_NEAR(item.transform().position().x, -7, 1e-5);
}

TEST_F(LifecycleTest, TemplatesStayOutOfTheSceneAndCopiesAreNamedClone) {
  GameObject& tpl = scene->create_template("MapItem1");
  tpl.create_child("Mesh");
  probe(tpl, "tpl");
  scene->load();
  frames(1);
  EXPECT_TRUE(journal.empty()) << "a template never runs hooks";
  EXPECT_EQ(scene->find_template("MapItem1"), &tpl);

  GameObject& copy = scene->instantiate(tpl);
  // Only the copied root gains the suffix; the child keeps its name, so the path "Mesh" still
  // resolves in the copy.
  EXPECT_EQ(copy.name(), "MapItem1(Clone)");
  EXPECT_NE(copy.find("Mesh"), nullptr);
  EXPECT_EQ(copy.find("Mesh")->name(), "Mesh");
  EXPECT_EQ(journal, (Journal{"tpl.create", "tpl.enable"}));
  EXPECT_NE(copy.get_component<Probe>(), tpl.get_component<Probe>());
}

}  // namespace
}  // namespace engine
