#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/game_object.h"
#include "engine/render/mesh_filter.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/particle_renderer.h"
#include "engine/render/particle_system.h"
#include "map/slideway_animation_helper.h"
#include "map/slideway_item.h"
#include "tests/map/board_fixture.h"
#include "tests/map/board_picture.h"
#include "tests/support/event_recorder.h"

namespace pondrix {
namespace {

using engine::Vec4;
using testing_support::level_from_picture;
using testing_support::playable;

// Two tiles: the start (type Charlie) at x = 0 and, at x = 1, a plain tile's template whose
// record says type Echo: the record's type is the tile's colour, whatever its template.
class SlidewayTile : public testing_support::BoardFixture {
 protected:
  // The picture puts the start S at x = 0 and the plain tile o at x = 1. The level has to be
  // edited and written before compose(), and the tiles can be looked up only after a frame has
  // built the board.
  void SetUp() override {
    BoardFixture::SetUp();
    LevelMessage level = playable(level_from_picture({"So"}));
    level.message[0].item_name = "MapItemCharlie";
    level.message[0].type = Type::Charlie;
    level.message[1].type = Type::Echo;
    assets.write_level(0, level);
    compose();
    frames(1);
    first = item_at(0, 0)->get_component<SlidewayItem>();
    second = item_at(1, 0)->get_component<SlidewayItem>();
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
  }

  // Gives one entry per material in slot order, so comparing with a vector of known length also
  // checks the number of materials: three while raised, two once dented.
  static std::vector<Vec4> colors(SlidewayItem& tile, std::string_view property) {
    std::vector<Vec4> out;
    for (const auto& m :
         tile.game_object().get_component<engine::MeshRenderer>()->shared_materials()) {
      out.push_back(m->get_color(property));
    }
    return out;
  }
  // Inactive copies and those waiting to be destroyed still hang under the pool, so both are left
  // out and only bursts now showing are counted.
  [[nodiscard]] int live_copies(std::string_view name) const {
    int n = 0;
    const engine::GameObject* pool = scene->find("Pool");
    for (std::size_t i = 0; i < pool->child_count(); ++i) {
      const engine::GameObject* c = pool->child(i);
      if (c->name() == name && c->active_self() && !c->destroy_pending()) ++n;
    }
    return n;
  }
  [[nodiscard]] engine::GameObject* last_copy(std::string_view name) const {
    const engine::GameObject* pool = scene->find("Pool");
    // The test comes before the decrement, so three children are visited as 2, 1, 0 and an empty
    // pool skips the loop without wrapping the unsigned index.
    for (std::size_t i = pool->child_count(); i-- > 0;) {
      if (pool->child(i)->name() == name) return pool->child(i);
    }
    return nullptr;
  }

  SlidewayItem* first = nullptr;
  SlidewayItem* second = nullptr;
};

TEST_F(SlidewayTile, StartsRaisedInTheColourOfItsTypeOnCopiesOfItsSources) {
  const Vec4 charlie = hub->color_group[2];
  EXPECT_EQ(colors(*first, "_Color"), std::vector<Vec4>(3, charlie));
  EXPECT_EQ(colors(*first, "_HColor"), std::vector<Vec4>(3, charlie));
  EXPECT_EQ(colors(*second, "_Color"), std::vector<Vec4>(3, hub->color_group[4]));
  EXPECT_EQ(first->game_object().get_component<engine::MeshFilter>()->mesh,
            resources->map_cam_mesh);
  EXPECT_NE(first->game_object().get_component<engine::MeshRenderer>()->shared_materials()[0],
            resources->map_item_material[0]);
  EXPECT_FALSE(first->is_active);
  EXPECT_EQ(first->game_object().child_count(), 0u) << "the dent comes with the first touch";
}

// A tile placed again takes its type's colour, or, for a type without one, its sources'
// colours: never what its earlier type gave it.
TEST_F(SlidewayTile, PlacedAgainItTakesTheColoursOfItsNewTypeOrElseOfItsSources) {
  std::vector<Vec4> source_color;
  std::vector<Vec4> source_highlight;
  for (const engine::MaterialPtr& m : resources->map_item_material) {
    source_color.push_back(m->get_color("_Color"));
    source_highlight.push_back(m->get_color("_HColor"));
  }
  ASSERT_NE(source_color, std::vector<Vec4>(3, hub->color_group[2]));
  level_item_message message = first->m_message;
  message.type = Type::Echo;
  first->init({0, 0, 0}, engine::Quat(1, 0, 0, 0), engine::Vec3(1), message);
  EXPECT_EQ(colors(*first, "_Color"), std::vector<Vec4>(3, hub->color_group[4]));
  EXPECT_EQ(colors(*first, "_HColor"), std::vector<Vec4>(3, hub->color_group[4]));

  hub->color_group.resize(2);
  first->init({0, 0, 0}, engine::Quat(1, 0, 0, 0), engine::Vec3(1), message);
  EXPECT_EQ(colors(*first, "_Color"), source_color);
  EXPECT_EQ(colors(*first, "_HColor"), source_highlight);
  EXPECT_NE(first->game_object().get_component<engine::MeshRenderer>()->shared_materials(),
            resources->map_item_material)
      << "copies, never the sources, which a later recolouring would change for every tile";
}

TEST_F(SlidewayTile, FirstTouchCountsOnceSinksIntoThePlayersColourAndShowsBothBursts) {
  first->active_slideway(true);
  EXPECT_TRUE(first->is_active);
  EXPECT_EQ(flow->active_count(), 1);
  EXPECT_TRUE(log.contains("1/2"));
  EXPECT_EQ(first->game_object().get_component<engine::MeshFilter>()->mesh,
            resources->map_dent_mesh);
  EXPECT_EQ(colors(*first, "_Color"), std::vector<Vec4>(2, piece.color));
  EXPECT_EQ(colors(*first, "_HColor"), std::vector<Vec4>(2, piece.color));
  // Kept in a variable because the same renderer is checked again once the animation is over.
  auto* renderer = first->game_object().get_component<engine::MeshRenderer>();
  EXPECT_FALSE(renderer->enabled()) << "hidden while the dent plays";
  EXPECT_TRUE(first->game_object().child(0)->active_self());
  // The dent that plays meanwhile is in the player's colour too.
  const engine::GameObject* dent =
      first->game_object().child(0)->find(SlidewayAnimationHelper::kDentChild);
  ASSERT_NE(dent, nullptr);
  for (const auto& m : dent->get_component<engine::MeshRenderer>()->materials()) {
    EXPECT_EQ(m->get_color("_Color"), piece.color);
    EXPECT_EQ(m->get_color("_HColor"), piece.color);
  }
  EXPECT_EQ(live_copies("Effect_Paint(Clone)"), 1);
  EXPECT_EQ(live_copies("Effect_Touch(Clone)"), 1);

  engine::GameObject* paint = last_copy("Effect_Paint(Clone)");
  EXPECT_NEAR(paint->transform().position().y, 0.86f, 1e-5);
  EXPECT_EQ(paint->get_component<engine::ParticleRenderer>()->shared_material()->color(),
            piece.color);
  EXPECT_EQ(paint->find("拖尾")->get_component<engine::ParticleSystem>()->start_color, piece.color);
  engine::GameObject* touch = last_copy("Effect_Touch(Clone)");
  EXPECT_NEAR(touch->transform().position().y, 1.0f, 1e-5);
  EXPECT_EQ(touch->get_component<engine::ParticleRenderer>()->shared_material()->color(),
            piece.color);

  // A later touch only shows the small burst again.
  first->active_slideway(false);
  // The total stays at one and no second paint burst appears, while the touch bursts go from one
  // to two.
  EXPECT_EQ(flow->active_count(), 1);
  EXPECT_EQ(live_copies("Effect_Paint(Clone)"), 1);
  EXPECT_EQ(live_copies("Effect_Touch(Clone)"), 2);

  // When the dent has played, the tile shows again with the dent and the animation child is gone.
  run_for(0.5);
  EXPECT_TRUE(renderer->enabled());
  EXPECT_EQ(first->game_object().child_count(), 0u);
}

TEST_F(SlidewayTile, TheLastFirstTouchWinsBeforeThatTileChanges) {
  // Brings the count to 1 of 2, so that the next first touch is the winning one.
  first->active_slideway(true);
  engine::MeshPtr mesh_at_win;
  // The mesh has to be sampled inside the handler, because by the time active_slideway returns the
  // tile is already dented.
  EventHandler on_over = make_handler(
      [&] { mesh_at_win = second->game_object().get_component<engine::MeshFilter>()->mesh; });
  EventController::AddListener(Game_State::Game_Over, on_over);
  testing_support::EventRecorder events;
  events.listen(Game_State::Game_Over, "over");
  events.listen(Game_Event::Firework, "firework");
  second->active_slideway(true);
  // The handler captures locals by reference, so it must be unregistered before the test returns.
  EventController::RemoveListener(Game_State::Game_Over, on_over);
  EXPECT_EQ(events.sent, (std::vector<std::string>{"over", "firework"}));
  // Still the raised mesh, so the win is announced during the call and ahead of the mesh swap.
  EXPECT_EQ(mesh_at_win, resources->map_cam_mesh);
  EXPECT_EQ(second->game_object().get_component<engine::MeshFilter>()->mesh,
            resources->map_dent_mesh);
}

TEST_F(SlidewayTile, ASkinChangeRecoloursOnlyTheTileItIsAskedTo) {
  first->active_slideway(true);
  second->active_slideway(true);
  // Taken by value, since the next line overwrites the piece's colour and the untouched tile is
  // compared with the old one.
  const Vec4 before = piece.color;
  piece.color = {0.1f, 0.9f, 0.1f, 1};
  second->player_skin_change_update_color();
  EXPECT_EQ(colors(*second, "_Color"), std::vector<Vec4>(2, piece.color));
  EXPECT_EQ(colors(*second, "_HColor"), std::vector<Vec4>(2, piece.color));
  // The first tile was dented in the same colour but not asked to update; keeping it proves that
  // the two tiles share no material.
  EXPECT_EQ(colors(*first, "_Color"), std::vector<Vec4>(2, before));
}

}  // namespace
}  // namespace pondrix
