#include "framework/game_object_pool.h"

#include <any>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/game_object.h"
#include "engine/core/scene.h"
#include "framework/object_pool.h"
#include "tests/support/scene_fixture.h"

namespace pondrix {
namespace {

using engine::GameObject;
using engine::Handle;

// Counts the hooks its copies receive.
class Counter : public engine::Cloneable<Counter> {
 public:
  int created = 0;
  int enabled = 0;

 protected:
  void on_create() override { ++created; }
  void on_enable() override { ++enabled; }
};

class GameObjectPoolTest : public testing_support::SceneFixture {
 protected:
  void SetUp() override {
    root = &scene->create_object("Pool");
    GameObject& holder = scene->create_object("PoolHolder");
    pool = &holder.add_component<GameObjectPool>();
    pool->root = root;
    scene->load();
  }

  GameObject& make_template(const std::string& name) {
    GameObject& t = scene->create_template(name);
    t.add_component<Counter>();
    return t;
  }
  // The pool's copies of `prefab`, in slot order.
  std::vector<GameObject*> slots(const GameObject& prefab) const {
    std::vector<GameObject*> out;
    for (const auto& slot : pool->pool_of(prefab)->slots()) out.push_back(slot->Item.get());
    return out;
  }

  GameObject* root = nullptr;
  GameObjectPool* pool = nullptr;
};

TEST_F(GameObjectPoolTest, InitWarmsInactiveCopiesUnderRootThatRunNoHooksUntilHandedOut) {
  GameObject& ground = make_template("GroundTrigger");
  GameObject& empty = make_template("Empty");
  pool->pool = {{ground, 3}, {empty, 0}};
  pool->Init();

  ASSERT_EQ(GameObjectPool::Instance(), pool);
  const std::vector<GameObject*> copies = slots(ground);
  ASSERT_EQ(copies.size(), 3u);
  for (GameObject* c : copies) {
    EXPECT_EQ(c->name(), "GroundTrigger(Clone)");
    EXPECT_EQ(c->parent(), root);
    EXPECT_FALSE(c->active_self());
    EXPECT_EQ(c->get_component<Counter>()->created, 0);
  }
  EXPECT_EQ(pool->pool_of(empty)->Count(), 0);

  GameObject* first =
      GameObjectPool::CreateObject(empty, {1, 2, 3}, engine::quat_from_euler({0, 90, 0}));
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(pool->pool_of(empty)->Count(), 1) << "an empty pool grows on the first request";
  EXPECT_TRUE(first->active_in_hierarchy());
  EXPECT_EQ(first->transform().position(), engine::Vec3(1, 2, 3));
  EXPECT_NEAR(first->transform().euler_angles().y, 90.0f, 1e-3f);
  EXPECT_EQ(first->get_component<Counter>()->created, 1);
  EXPECT_EQ(first->get_component<Counter>()->enabled, 1);
}

TEST_F(GameObjectPoolTest, HandsOutRoundRobinGrowsWhenFullAndReusesByTheSearch) {
  GameObject& tile = make_template("MapItemSlide");
  pool->pool = {{tile, 3}};
  pool->Init();
  const std::vector<GameObject*> c = slots(tile);

  EXPECT_EQ(pool->CreateObjectNonStatic(tile), c[1]);
  EXPECT_EQ(pool->CreateObjectNonStatic(tile), c[2]);
  EXPECT_EQ(pool->CreateObjectNonStatic(tile), c[0]);
  GameObject* grown = pool->CreateObjectNonStatic(tile);
  EXPECT_EQ(pool->pool_of(tile)->Count(), 4);
  EXPECT_EQ(slots(tile)[3], grown);
  EXPECT_EQ(pool->pool_of(tile)->CountUsedItems(), 4);

  // Given back: 2, then 0. The search resumes after slot 0 and finds 2 first.
  c[2]->set_parent(nullptr);
  GameObjectPool::ReleaseObject(*c[2]);
  GameObjectPool::ReleaseObject(*c[0]);
  EXPECT_EQ(c[2]->parent(), root);
  EXPECT_FALSE(c[2]->active_self());
  EXPECT_EQ(pool->pool_of(tile)->CountUsedItems(), 2);
  EXPECT_EQ(pool->CreateObjectNonStatic(tile), c[2]);
  EXPECT_EQ(pool->CreateObjectNonStatic(tile), c[0]);
}

// Spares are made up to the free copies asked for, never more than the most allowed at once,
// and wait as copies given back do; requests take them before the pool grows.
TEST_F(GameObjectPoolTest, SparesWaitInactiveUntilHandedOutAndComeBeforeGrowing) {
  GameObject& tile = make_template("MapItemSlide");
  GameObject& fresh = make_template("Firework");
  pool->Init();
  GameObject* first = pool->CreateObjectNonStatic(tile);
  ASSERT_NE(first, nullptr);

  EXPECT_EQ(pool->make_spares(tile, 3, 2), 2) << "the most at once";
  EXPECT_EQ(pool->make_spares(tile, 3, 5), 1) << "up to three free";
  EXPECT_EQ(pool->make_spares(tile, 3, 5), 0);
  EXPECT_EQ(pool->make_spares(fresh, 1, 5), 1) << "a template never asked for";
  const std::vector<GameObject*> c = slots(tile);
  ASSERT_EQ(c.size(), 4u);
  for (std::size_t i = 1; i < c.size(); ++i) {
    EXPECT_EQ(c[i]->parent(), root);
    EXPECT_FALSE(c[i]->active_self());
    EXPECT_EQ(c[i]->get_component<Counter>()->created, 0);
    EXPECT_FALSE(pool->template_of(*c[i])) << "a spare is not handed out";
  }
  EXPECT_EQ(pool->template_of(*first).get(), &tile);
  EXPECT_FALSE(pool->template_of(*root));

  GameObject& board = scene->create_object("Map");
  for (int i = 0; i < 3; ++i) {
    GameObject* spare = GameObjectPool::CreateObject(tile, board);
    ASSERT_NE(spare, nullptr);
    EXPECT_EQ(spare->parent(), &board);
    EXPECT_TRUE(spare->active_in_hierarchy());
    EXPECT_EQ(spare->get_component<Counter>()->created, 1);
    EXPECT_EQ(spare->get_component<Counter>()->enabled, 1);
  }
  EXPECT_EQ(pool->pool_of(tile)->Count(), 4) << "the spares were enough";
  EXPECT_EQ(pool->pool_of(tile)->CountFreeItems(), 0);
  EXPECT_EQ(pool->make_spares(tile, 0, 5), 0);
  EXPECT_EQ(pool->kept_copies(), 5u) << "four tiles handed out, one firework waiting";
}

// Dropping a template's copies destroys the waiting ones and empties its pool, which then makes
// copies afresh; a pool with a copy handed out keeps everything.
TEST_F(GameObjectPoolTest, DroppedCopiesGoUnlessOneIsHandedOut) {
  GameObject& tile = make_template("MapItemSlide");
  GameObject& wall = make_template("MapItemWall");
  pool->Init();
  ASSERT_EQ(pool->make_spares(tile, 3, 5), 3);
  std::vector<Handle<GameObject>> spares;
  for (GameObject* copy : slots(tile)) spares.emplace_back(*copy);
  GameObject* held = pool->CreateObjectNonStatic(wall);
  ASSERT_NE(held, nullptr);
  ASSERT_EQ(pool->make_spares(wall, 2, 5), 2);

  EXPECT_EQ(pool->drop_copies(tile), 3);
  EXPECT_EQ(pool->pool_of(tile)->Count(), 0);
  EXPECT_EQ(pool->drop_copies(wall), 0) << "one wall is handed out";
  EXPECT_EQ(pool->pool_of(wall)->Count(), 3);
  EXPECT_EQ(pool->kept_copies(), 3u);
  frames(1);
  for (const auto& spare : spares) EXPECT_FALSE(spare) << "destroyed at the sweep";
  EXPECT_TRUE(held->active_in_hierarchy());

  GameObject* again = pool->CreateObjectNonStatic(tile);
  ASSERT_NE(again, nullptr);
  EXPECT_EQ(pool->pool_of(tile)->Count(), 1);
  EXPECT_EQ(pool->template_of(*again).get(), &tile);
  EXPECT_EQ(pool->drop_copies(tile), 0);
}

TEST_F(GameObjectPoolTest, TemplateConfiguredTwiceKeepsOnlyTheSecondPool) {
  GameObject& ground = make_template("GroundDefault");
  pool->pool = {{ground, 2}, {ground, 1}};
  pool->Init();
  EXPECT_EQ(pool->pool_of(ground)->Count(), 1);
  EXPECT_EQ(root->child_count(), 3u) << "the first entry's copies stay under the root";
  GameObject* a = GameObjectPool::CreateObject("GroundDefault");
  GameObject* b = GameObjectPool::CreateObject("GroundDefault");
  EXPECT_EQ(a, slots(ground)[0]);
  EXPECT_EQ(pool->pool_of(ground)->Count(), 2);
  int inactive = 0;
  for (std::size_t i = 0; i < root->child_count(); ++i) inactive += !root->child(i)->active_self();
  EXPECT_EQ(inactive, 2) << "never handed out";
  EXPECT_NE(a, b);
}

TEST_F(GameObjectPoolTest, CopiesDestroyedElsewhereFreeTheirSlotsInRoundRobinOrder) {
  GameObject& effect = make_template("Firework");
  pool->pool = {{effect, 3}};
  pool->Init();
  const Handle<GameObject> free0(slots(effect)[0]);
  const Handle<GameObject> used1(pool->CreateObjectNonStatic(effect));
  const Handle<GameObject> used2(pool->CreateObjectNonStatic(effect));
  ASSERT_EQ(used1.get(), slots(effect)[1]);
  ASSERT_EQ(used2.get(), slots(effect)[2]);
  // Slot 1's copy is destroyed by its holder; slot 0's free copy behind the pool's back.
  scene->destroy(*used1);
  scene->destroy(*free0);
  frames(1);
  ASSERT_FALSE(used1);
  ASSERT_FALSE(free0);
  EXPECT_EQ(pool->pool_of(effect)->CountUsedItems(), 1);

  // The search resumes after slot 2: slot 0, then slot 1, each with a fresh copy.
  for (const std::size_t expected : {0u, 1u}) {
    GameObject* next = pool->CreateObjectNonStatic(effect);
    ASSERT_NE(next, nullptr);
    EXPECT_EQ(next, slots(effect)[expected]);
    EXPECT_EQ(next->name(), "Firework(Clone)");
    EXPECT_TRUE(next->active_in_hierarchy());
    EXPECT_EQ(next->get_component<Counter>()->created, 1);
    EXPECT_NE(next, used2.get());
  }
  EXPECT_EQ(pool->pool_of(effect)->Count(), 3) << "reclaimed, not grown";

  // Every copy is alive and in use now: the pool grows instead of handing one out twice.
  GameObject* grown = pool->CreateObjectNonStatic(effect);
  EXPECT_EQ(pool->pool_of(effect)->Count(), 4);
  EXPECT_EQ(grown, slots(effect)[3]);
  EXPECT_TRUE(used2);

  // Taken back, a copy names its template; a stranger is left where and as it is by that, and
  // given back it is only moved and deactivated.
  GameObject& stranger = scene->create_object("Stranger");
  EXPECT_EQ(pool->take_back(stranger), nullptr);
  EXPECT_EQ(stranger.parent(), nullptr);
  EXPECT_TRUE(stranger.active_self());
  GameObjectPool::ReleaseObject(stranger);
  EXPECT_EQ(stranger.parent(), root);
  EXPECT_FALSE(stranger.active_self());
  EXPECT_EQ(pool->take_back(*grown), &effect);
  EXPECT_FALSE(grown->active_self());
  EXPECT_EQ(pool->take_back(*grown), nullptr) << "taken back once";
  // Handed out under a parent, it keeps the local place it had in the pool.
  GameObject& holder = scene->create_object("Holder");
  holder.transform().set_position({5, 0, 0});
  grown->transform().set_local_position({1, 2, 3});
  EXPECT_EQ(pool->CreateObjectNonStatic(effect, holder), grown);
  EXPECT_EQ(grown->parent(), &holder);
  EXPECT_TRUE(grown->active_in_hierarchy());
  EXPECT_EQ(grown->transform().position(), engine::Vec3(6, 2, 3));

  log.clear();
  GameObjectPool::ShowLog();
  scene->destroy(*used2);
  frames(1);
  GameObjectPool::ShowLog();
  EXPECT_EQ(log.lines(),
            (std::vector<std::string>{"“游戏对象池”  预制体名称：Firework  4个在被使用，共有4个",
                                      "“游戏对象池”  预制体名称：Firework  3个在被使用，共有4个"}));
}

// Runs a given action when its object stops being active.
class OnDisable : public engine::Cloneable<OnDisable> {
 public:
  std::function<void()> action;

 protected:
  void on_disable() override {
    if (action) action();
  }
};

// A copy goes back to the pool that handed it out, even after its template's pool was
// replaced; its own hooks, run while it goes back, can neither be handed it nor give it back a
// second time; a pool ignores copies of another pool and copies given back twice.
TEST_F(GameObjectPoolTest, CopiesGoBackOnceToThePoolThatHandedThemOut) {
  GameObject& tile = make_template("MapItemSlide");
  tile.add_component<OnDisable>();
  GameObject& other = make_template("Firework");
  pool->pool = {{tile, 2}, {other, 1}};
  pool->Init();

  GameObject* early = pool->CreateObjectNonStatic(tile);
  ASSERT_NE(early, nullptr);
  const GameObjectPool::Pool* first_pool = pool->pool_of(tile);
  GameObjectPool::WarmPool(tile, 1, false);
  ASSERT_NE(pool->pool_of(tile), first_pool);
  EXPECT_EQ(pool->tracked_copies(), 1u);
  EXPECT_EQ(pool->take_back(*early), &tile) << "back to the replaced pool";
  EXPECT_EQ(pool->tracked_copies(), 0u);
  EXPECT_EQ(pool->take_back(*early), nullptr) << "given back once";

  GameObject* copy = pool->CreateObjectNonStatic(tile);
  ASSERT_NE(copy, nullptr);
  GameObject* during = nullptr;
  const GameObject* again = &tile;
  bool inside = false;
  copy->get_component<OnDisable>()->action = [&] {
    if (std::exchange(inside, true)) return;
    again = pool->take_back(*copy);
    during = pool->CreateObjectNonStatic(tile);
  };
  EXPECT_EQ(pool->take_back(*copy), &tile);
  copy->get_component<OnDisable>()->action = nullptr;  // it would outlive what it refers to
  EXPECT_EQ(again, nullptr) << "taken back from its own hook";
  ASSERT_NE(during, nullptr);
  EXPECT_NE(during, copy) << "handed out while it was going back";
  EXPECT_EQ(copy->parent(), root);
  EXPECT_FALSE(copy->active_self());
  EXPECT_EQ(pool->pool_of(tile)->CountUsedItems(), 1) << "only the copy made during the hook";
  EXPECT_EQ(pool->CreateObjectNonStatic(tile), copy) << "its slot is free again";

  // A copy of another pool, and one already back, leave a pool's count as it is.
  GameObjectPool::Pool* tiles = const_cast<GameObjectPool::Pool*>(pool->pool_of(tile));
  const Handle<GameObject> stranger(pool->CreateObjectNonStatic(other));
  tiles->ReleaseItem(stranger);
  tiles->ReleaseItem(Handle<GameObject>(during));
  tiles->ReleaseItem(Handle<GameObject>(during));
  EXPECT_EQ(tiles->CountUsedItems(), 1);
  EXPECT_EQ(pool->pool_of(other)->CountUsedItems(), 1);
}

// The game's pattern: each build hands out a board's copies while the previous board is still
// waiting for its destruction at the end of the frame, and nothing is ever given back.
TEST_F(GameObjectPoolTest, BuildAndDestroyCyclesKeepThePoolAtTwoBoards) {
  constexpr int kItems = 5;
  constexpr int kBuilds = 200;
  GameObject& tile = make_template("MapItemSlide");
  pool->pool = {{tile, 3}};
  pool->Init();

  std::vector<Handle<GameObject>> previous;
  for (int build = 0; build < kBuilds; ++build) {
    // Marked for destruction at the frame's end; its copies are still alive and in use.
    for (const auto& held : previous) {
      if (held) scene->destroy(*held->parent());
    }
    GameObject& board = scene->create_object("Map");
    std::vector<Handle<GameObject>> current;
    for (int i = 0; i < kItems; ++i) {
      GameObject* item = GameObjectPool::CreateObject(tile);
      ASSERT_NE(item, nullptr);
      for (const auto& held : previous) ASSERT_NE(held.get(), item) << "build " << build;
      for (const auto& held : current) ASSERT_NE(held.get(), item) << "build " << build;
      item->set_parent(&board);
      current.emplace_back(item);
    }
    frames(1);
    for (const auto& held : previous) ASSERT_FALSE(held);
    for (const auto& held : current) ASSERT_TRUE(held);
    previous = std::move(current);
    ASSERT_LE(pool->pool_of(tile)->Count(), 2 * kItems) << "build " << build;
  }
  EXPECT_EQ(pool->pool_of(tile)->Count(), 2 * kItems);
  EXPECT_EQ(pool->pool_of(tile)->CountUsedItems(), kItems);
  EXPECT_LT(pool->tracked_copies(), std::size_t{kBuilds * kItems / 4})
      << "entries of destroyed copies are dropped";
}

TEST(ObjectPool, UntypedReleaseIgnoresOtherKindsAndStrangers) {
  int made = 0;
  ObjectPool<int> items([&made] { return ++made * 10; }, 2);
  EXPECT_EQ(items.GetItem(), 20);
  items.ReleaseItem(std::any(std::string("20")));
  items.ReleaseItem(std::any(30));
  EXPECT_EQ(items.CountUsedItems(), 1);
  items.ReleaseItem(std::any(20));
  EXPECT_EQ(items.CountUsedItems(), 0);
}

// Plain values that count how often the pool looks at an item.
struct CountedTraits : ObjectPoolTraits<int> {
  static inline long looks = 0;
  [[nodiscard]] static bool alive(const int&) { return ++looks, true; }
};

// A request looks at a bounded number of slots however many are in use, so that a board of
// 90,000 items is not 90,000 searches through ever more slots.
TEST(ObjectPool, ARequestLooksAtAFewSlotsHoweverManyAreInUse) {
  int made = 0;
  ObjectPool<int, CountedTraits> items([&made] { return made++; }, 100);
  constexpr int kRequests = 20000;
  CountedTraits::looks = 0;
  for (int i = 0; i < kRequests; ++i) items.GetItem();
  EXPECT_EQ(items.Count(), kRequests);
  EXPECT_LE(CountedTraits::looks, 4L * kRequests);

  // Freed far from the round's position, the slots are still found at once, in round order.
  items.ReleaseItem(17);
  items.ReleaseItem(5);
  CountedTraits::looks = 0;
  EXPECT_EQ(items.GetItem(), 5);
  EXPECT_EQ(items.GetItem(), 17);
  EXPECT_EQ(items.GetItem(), kRequests);
  EXPECT_LE(CountedTraits::looks, 12);
}

}  // namespace
}  // namespace pondrix
