// A retired board hands its items back to the object pool and later boards take them as they
// are: whatever a board and its play did to an item (its place, turn and tiling, the paint and the
// dent of a touched tile, a dent still playing) must not show on the board that takes it next.

#include <cstdio>
#include <map>
#include <ostream>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/game_object.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics_world.h"
#include "engine/render/material.h"
#include "engine/render/mesh.h"
#include "engine/render/mesh_filter.h"
#include "engine/render/mesh_renderer.h"
#include "framework/game_object_pool.h"
#include "map/ground_item.h"
#include "map/slideway_item.h"
#include "map/template_names.h"
#include "tests/map/board_fixture.h"
#include "tests/map/board_picture.h"

namespace pondrix {
namespace {

using testing_support::level_from_picture;
using testing_support::playable;

std::string vec(const engine::Vec3& v) {
  char text[64];
  std::snprintf(text, sizeof text, "(%.4f %.4f %.4f)", v.x, v.y, v.z);
  return text;
}

std::string color(const engine::Vec4& c) {
  char text[64];
  std::snprintf(text, sizeof text, "(%.4f %.4f %.4f %.4f)", c.x, c.y, c.z, c.w);
  return text;
}

// One line per object of the subtree and one per component, with everything a player, the rays
// or the flow could tell apart.
void describe(const engine::GameObject& object, const std::string& indent,
              std::vector<std::string>& out) {
  const engine::Transform& t = object.transform();
  out.push_back(indent + object.name() + " active=" + std::to_string(object.active_self()) +
                " layer=" + std::to_string(object.layer()) + " tag=" + object.tag() + " at " +
                vec(t.position()) + " turn " + vec(t.local_euler_angles()) + " scale " +
                vec(t.local_scale()));
  for (const auto& c : object.components()) {
    if (!c) continue;
    std::string line = indent + "  " + c->type_name() + " enabled=" + std::to_string(c->enabled()) +
                       " live=" + std::to_string(c->is_active_and_enabled());
    if (const auto* filter = dynamic_cast<const engine::MeshFilter*>(c.get())) {
      line += " mesh=" + (filter->mesh ? filter->mesh->name : std::string("none"));
    } else if (const auto* renderer = dynamic_cast<const engine::MeshRenderer*>(c.get())) {
      for (const engine::MaterialPtr& m : renderer->shared_materials()) {
        line += " " + m->name + color(m->get_color(engine::Material::kColor)) +
                color(m->get_color(engine::Material::kHighlightColor));
      }
    } else if (const auto* box = dynamic_cast<const engine::BoxCollider*>(c.get())) {
      line += " box " + vec(box->center) + vec(box->size) +
              " trigger=" + std::to_string(box->is_trigger);
    } else if (const auto* tile = dynamic_cast<const SlidewayItem*>(c.get())) {
      line += " touched=" + std::to_string(tile->is_active) +
              " type=" + std::to_string(static_cast<int>(tile->m_message.type));
    } else if (const auto* cell = dynamic_cast<const GroundItem*>(c.get())) {
      line +=
          " key=" + cell->_str + " tiled=" + std::to_string(cell->four_axis_detection.has_value());
    }
    out.push_back(line);
  }
  for (std::size_t i = 0; i < object.child_count(); ++i) {
    describe(*object.child(i), indent + "    ", out);
  }
}

class BoardReuse : public testing_support::BoardFixture {
 protected:
  // With `world`, the colliders the physics world holds too (while the old board is still
  // there, they are not the new board's alone).
  std::vector<std::string> picture_of_board(bool world = true) {
    std::vector<std::string> out;
    describe(board(), "", out);
    if (world) {
      out.push_back("colliders in the world: " +
                    std::to_string(scene->service<engine::PhysicsWorld>().collider_count()));
    }
    return out;
  }

  // Builds level `n`, keeps the board's picture before it tiles itself in `untiled`, and lets
  // it tile itself.
  void build(int n) {
    hub->player_data.level = n;
    EventController::SendMessage(Game_Event::Create_Map);
    untiled = picture_of_board(/*world=*/false);
    frames(3);
    for (std::size_t i = 0; i < board().child_count(); ++i) seen.emplace_back(*board().child(i));
  }

  // Touches every tile of the board; with `finish`, the dents play to their end.
  void touch_all(bool finish) {
    engine::GameObject& b = board();
    for (std::size_t i = 0; i < b.child_count(); ++i) {
      if (auto* tile = b.child(i)->get_component<SlidewayItem>()) tile->active_slideway(true);
    }
    if (finish) run_for(1.0);
  }

  // The materials the tiles of `b` draw with, and how many types of tile it has.
  static std::set<const engine::Material*> tile_materials(const engine::GameObject& b) {
    std::set<const engine::Material*> out;
    for (std::size_t i = 0; i < b.child_count(); ++i) {
      if (!b.child(i)->get_component<SlidewayItem>()) continue;
      for (const auto& m : b.child(i)->get_component<engine::MeshRenderer>()->shared_materials())
        out.insert(m.get());
    }
    return out;
  }
  static std::size_t tile_types(const engine::GameObject& b) {
    std::set<Type> out;
    for (std::size_t i = 0; i < b.child_count(); ++i) {
      if (const auto* tile = b.child(i)->get_component<SlidewayItem>()) {
        out.insert(tile->m_message.type);
      }
    }
    return out.size();
  }

  std::vector<std::string> untiled;
  // Every item of every board built by build(): the pool keeps them all alive.
  std::vector<engine::Handle<engine::GameObject>> seen;
};

struct ReuseCase {
  const char* what;
  LevelMessage other;
};
void PrintTo(const ReuseCase& c, std::ostream* os) {
  *os << c.what;
}

void retype(level_item_message& item, int type) {
  item.item_name = slideway_template_name(type);
  item.type = static_cast<Type>(type);
}

// A level whose tiles are of type `type` throughout.
LevelMessage typed(LevelMessage level, int type) {
  for (level_item_message& item : level.message) {
    if (item.item_name.starts_with("MapItem")) retype(item, type);
  }
  return level;
}

class BoardReuseAfter : public BoardReuse, public ::testing::WithParamInterface<ReuseCase> {};

TEST_P(BoardReuseAfter, ABoardBuiltOnReusedItemsIsTheBoardBuiltFresh) {
  // Level 0 is the board under test: tiles of two types, both kinds of ground cell, turns.
  LevelMessage target = level_from_picture({"##D##", "#So.#", "#o#o#", "#ooo#", "##D##"});
  retype(target.message[2], 3);
  target.message.back().rotation = glm::angleAxis(glm::radians(90.0f), glm::vec3(0, 1, 0));
  assets.write_level(0, playable(target));
  assets.write_level(1, playable(GetParam().other));
  compose(/*player_level=*/0);
  frames(1);
  const std::vector<std::string> fresh_untiled = picture_of_board(/*world=*/false);
  frames(3);
  const std::vector<std::string> fresh = picture_of_board();

  // The other board takes the first board's items as they were tiled; played to the end, with
  // each dent gone, and played again with every dent still running, its items come back to
  // boards of level 0. Each build keeps the one before alive for its first frame, so the items
  // of a board come back two builds later.
  build(1);
  touch_all(/*finish=*/true);
  build(0);
  EXPECT_EQ(untiled, fresh_untiled) << "after a played board";
  EXPECT_EQ(picture_of_board(), fresh) << "after a played board";
  touch_all(/*finish=*/false);
  build(1);
  build(0);
  EXPECT_EQ(untiled, fresh_untiled) << "on the items of a board whose dents still played";
  EXPECT_EQ(picture_of_board(), fresh) << "on the items of a board whose dents still played";
  touch_all(/*finish=*/false);
  build(0);
  std::set<const engine::GameObject*> earlier;
  for (const auto& item : seen) earlier.insert(item.get());
  build(0);
  EXPECT_EQ(untiled, fresh_untiled) << "on its own items, touched";
  EXPECT_EQ(picture_of_board(), fresh) << "on its own items, touched";
  // By now the pool holds enough items for two boards: none is copied anew.
  for (std::size_t i = 0; i < board().child_count(); ++i) {
    EXPECT_TRUE(earlier.contains(board().child(i))) << board().child(i)->name();
  }

  // The tiles of a type share one set of materials, and a touch still sinks and paints one
  // tile only.
  EXPECT_EQ(tile_materials(board()).size(), 3 * tile_types(board()));
  engine::GameObject& b = board();
  SlidewayItem* first = nullptr;
  for (std::size_t i = 0; i < b.child_count() && !first; ++i) {
    first = b.child(i)->get_component<SlidewayItem>();
  }
  ASSERT_NE(first, nullptr);
  const auto others = [&] {
    std::vector<std::string> out;
    for (std::size_t i = 0; i < b.child_count(); ++i) {
      if (b.child(i) != &first->game_object()) describe(*b.child(i), "", out);
    }
    return out;
  };
  const std::vector<std::string> before = others();
  const int painted = flow->active_count();
  first->active_slideway(true);
  run_for(1.0);
  EXPECT_EQ(flow->active_count(), painted + 1);
  EXPECT_EQ(others(), before);
}

// A board that stands for a few frames has the pool make the copies the next board like it
// will take, since the old board's come back only at the end of that board's first frame: that
// board is then built of spares alone, just as it is built fresh, and the pool stops at two
// boards' worth of each template.
TEST_F(BoardReuse, TheNextBoardIsBuiltOfSparesMadeWhileTheBoardStood) {
  LevelMessage target = level_from_picture({"##D##", "#So.#", "#o#o#", "#ooo#", "##D##"});
  retype(target.message[2], 3);
  assets.write_level(0, playable(target));
  compose(/*player_level=*/0);
  frames(1);
  const std::vector<std::string> fresh_untiled = picture_of_board(/*world=*/false);
  frames(3);
  const std::vector<std::string> fresh = picture_of_board();
  std::set<const engine::GameObject*> first;
  std::map<const engine::GameObject*, int> uses;
  const GameObjectPool& pool = *GameObjectPool::Instance();
  for (std::size_t i = 0; i < board().child_count(); ++i) {
    first.insert(board().child(i));
    ++uses[pool.template_of(*board().child(i)).get()];
  }
  ASSERT_FALSE(uses.contains(nullptr));
  const auto expect_two_boards = [&](const char* when) {
    for (const auto& [prefab, count] : uses) {
      EXPECT_EQ(pool.pool_of(*prefab)->Count(), 2 * count) << prefab->name() << ", " << when;
      EXPECT_EQ(pool.pool_of(*prefab)->CountUsedItems(), count) << prefab->name() << ", " << when;
    }
  };
  frames(10);
  expect_two_boards("while the first board stands");

  build(0);
  EXPECT_EQ(untiled, fresh_untiled);
  EXPECT_EQ(picture_of_board(), fresh);
  for (std::size_t i = 0; i < board().child_count(); ++i) {
    EXPECT_FALSE(first.contains(board().child(i))) << "a spare, not the old board's";
  }
  EXPECT_EQ(tile_materials(board()).size(), 3 * tile_types(board()))
      << "the spare tiles of a type share its set";
  frames(10);
  expect_two_boards("after the next board");
}

// Each tile kind serves a run of levels: once a board of other kinds has stood, the copies of
// the kinds it does not use are gone, while the kinds it uses stay stocked.
TEST_F(BoardReuse, CopiesOfTemplatesTheNextBoardDoesNotUseGo) {
  const LevelMessage picture = level_from_picture({"DDDDD", "DSooD", "DoDoD", "DoooD", "DDDDD"});
  assets.write_level(0, playable(typed(picture, 0)));
  assets.write_level(1, playable(typed(picture, 1)));
  compose(/*player_level=*/0);
  frames(20);
  const GameObjectPool& pool = *GameObjectPool::Instance();
  const auto templates = [&pool](const engine::GameObject& b) {
    std::set<const engine::GameObject*> out;
    for (std::size_t i = 0; i < b.child_count(); ++i) {
      out.insert(pool.template_of(*b.child(i)).get());
    }
    return out;
  };
  const std::set<const engine::GameObject*> first = templates(board());
  const std::size_t first_kept = pool.kept_copies();

  build(1);
  frames(20);
  const std::set<const engine::GameObject*> second = templates(board());
  std::size_t gone = 0;
  for (const engine::GameObject* prefab : first) {
    ASSERT_NE(prefab, nullptr);
    if (second.contains(prefab)) {
      EXPECT_GT(pool.pool_of(*prefab)->CountFreeItems(), 0) << prefab->name() << " restocked";
    } else {
      EXPECT_EQ(pool.pool_of(*prefab)->Count(), 0) << prefab->name() << " kept";
      ++gone;
    }
  }
  EXPECT_GT(gone, 0u) << "the two boards share every template";
  EXPECT_LE(pool.kept_copies(), first_kept);

  build(0);
  frames(20);
  EXPECT_EQ(templates(board()), first) << "the kind comes back, copied afresh";
}

INSTANTIATE_TEST_SUITE_P(
    Boards, BoardReuseAfter,
    ::testing::Values(
        ReuseCase{"Larger", playable(level_from_picture({"#######", "#Soooo#", "#o###o#", "#ooooo#",
                                                         "#o#D#o#", "#ooooo#", "#######"}))},
        ReuseCase{"Smaller", playable(level_from_picture({"###", "#S#", "###"}))},
        ReuseCase{
            "OtherTemplates",
            playable(typed(level_from_picture({"DDDDD", "DSooD", "DoDoD", "DoooD", "DDDDD"}), 7))}),
    [](const auto& info) { return std::string(info.param.what); });

}  // namespace
}  // namespace pondrix
