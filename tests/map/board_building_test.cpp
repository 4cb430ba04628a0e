#include <algorithm>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/game_object.h"
#include "engine/render/mesh_filter.h"
#include "engine/render/mesh_renderer.h"
#include "map/ground_item.h"
#include "map/level_creater.h"
#include "map/slideway_item.h"
#include "tests/map/board_fixture.h"
#include "tests/map/board_picture.h"
#include "tests/support/event_recorder.h"

namespace pondrix {
namespace {

using testing_support::EventRecorder;
using testing_support::kRing;
using testing_support::level_from_picture;
using testing_support::playable;

class BoardBuild : public testing_support::BoardFixture {};

TEST_F(BoardBuild, FirstBoardAnnouncesItselfARebuildWaitsForTheCurtainARestartAnnouncesAgain) {
  assets.write_level(0, playable(level_from_picture({"#S#"})));
  assets.write_level(1, playable(level_from_picture({"###", "#So", "###"})));
  compose(/*player_level=*/3);  // two levels: the player's level 3 plays Level1
  EventRecorder events;
  events.listen(Game_Event::Map_Load_Success, "loaded");

  frames(1);
  EXPECT_EQ(events.sent, (std::vector<std::string>{"loaded"}));
  EXPECT_EQ(map->game_object().child_count(), 1u);
  EXPECT_EQ(board().get_component<LevelCreater>()->level_name, "Level1");
  EXPECT_EQ(flow->total_count(), 2);

  // Back to the main screen: the board is replaced, and the curtain will announce it.
  events.sent.clear();
  EventController::SendMessage(Game_Event::Create_Map);
  EXPECT_TRUE(events.sent.empty());
  EXPECT_EQ(map->game_object().child_count(), 2u) << "the old board goes at the frame's end";
  engine::GameObject* old_board = map->game_object().child(0);
  EXPECT_TRUE(old_board->destroy_pending());
  frames(1);
  EXPECT_EQ(map->game_object().child_count(), 1u);

  // Two rebuilds in one frame still leave one board.
  EventController::SendMessage(Game_Event::Create_Map);
  EventController::SendMessage(Game_Event::Create_Map);
  frames(1);
  EXPECT_EQ(map->game_object().child_count(), 1u);

  // Restart: the steps are refilled first, and the new board announces itself.
  EventRecorder restart;
  restart.listen(Game_Event::Map_Load_Success, "loaded");
  EventController::SendMessage(Game_Event::Restart);
  EXPECT_EQ(piece.step_refills, 1);
  EXPECT_EQ(restart.sent, (std::vector<std::string>{"loaded"}));
  frames(1);
  EXPECT_EQ(map->game_object().child_count(), 1u);
  EXPECT_EQ(piece.starts.size(), 5u);
}

TEST_F(BoardBuild, PlacesOneCopyPerItemUnderTheBoardAtFloorHeightWithTheFirstTileAsStart) {
  LevelMessage level = playable(level_from_picture({"#o#", "#S#", "###"}), 41.5f);
  // Ground items come first in the record; the start is still the first slideway item.
  std::stable_partition(level.message.begin(), level.message.end(),
                        [](const level_item_message& i) { return i.item_name == "GroundTrigger"; });
  level.message[0].position.y = 2.5f;  // heights in the record are ignored
  assets.write_level(0, level);
  compose();
  frames(1);

  // (A record naming an unknown template never reaches the builder: the registry refuses it.)
  engine::GameObject& b = board();
  EXPECT_EQ(b.child_count(), level.message.size());
  int tiles = 0;
  for (std::size_t i = 0; i < b.child_count(); ++i) {
    const engine::GameObject& item = *b.child(i);
    EXPECT_EQ(item.transform().position().y, 0.0f) << item.name();
    if (item.get_component<SlidewayItem>()) {
      ++tiles;
      EXPECT_EQ(item.name(), "MapItemAlpha(Clone)");
      EXPECT_EQ(item.layer(), kSlidewayLayer);
      EXPECT_TRUE(item.compare_tag("Items"));
    } else {
      EXPECT_EQ(item.name(), "GroundTrigger(Clone)");
      EXPECT_EQ(item.layer(), kGroundLayer);
    }
  }
  EXPECT_EQ(tiles, 2);
  EXPECT_EQ(flow->total_count(), 2);
  ASSERT_EQ(piece.starts.size(), 1u);
  EXPECT_EQ(piece.starts[0].get(), item_at(1, 1));
  EXPECT_FLOAT_EQ(camera->field_of_view, 41.5f);
  EXPECT_EQ(map->player_color, engine::Vec4(0.9f, 0.4f, 0.3f, 1));
}

TEST_F(BoardBuild, GroundCellsTileThemselvesTwoPhysicsStepsAfterEachBuild) {
  assets.write_level(0, playable(level_from_picture({"###", "#S#", "###"})));
  compose();
  // Each of these frames runs exactly one physics step.
  constexpr double kOneStep = 0.021;
  const auto corner = [&] { return item_at(0, 0)->get_component<GroundItem>(); };
  frames(1, kOneStep);  // built in this frame's first-frame hooks, after its physics step
  EXPECT_TRUE(corner()->_str.empty());
  frames(1, kOneStep);
  EXPECT_TRUE(corner()->_str.empty());
  frames(1, kOneStep);
  EXPECT_EQ(corner()->_str, "21200000");
  EXPECT_EQ(std::count_if(log.lines().begin(), log.lines().end(),
                          [](const std::string& l) { return l.starts_with("board tiled"); }),
            1);

  EventController::SendMessage(Game_Event::Create_Map);
  frames(3, kOneStep);
  EXPECT_EQ(corner()->_str, "21200000");
  EXPECT_EQ(std::count_if(log.lines().begin(), log.lines().end(),
                          [](const std::string& l) { return l == "board tiled: 8 ground cells"; }),
            2);
}

// A frame long enough for both physics steps runs the pass of a new board while the board it
// replaced is still there: the pass tiles the new board's cells alone.
TEST_F(BoardBuild, APassInTheFrameOfTheReplacementTilesTheNewBoardAlone) {
  assets.write_level(0, playable(level_from_picture({"###", "#S#", "###"})));
  compose();
  frames(4, 0.021);
  const auto tiled = [&] {
    return std::count_if(log.lines().begin(), log.lines().end(),
                         [](const std::string& l) { return l.starts_with("board tiled"); });
  };
  ASSERT_EQ(tiled(), 1);

  EventController::SendMessage(Game_Event::Create_Map);
  frames(1, 0.041);
  ASSERT_EQ(tiled(), 2) << "both steps in the frame of the build";
  EXPECT_EQ(log.lines().back().starts_with("board tiled") ? log.lines().back() : std::string(),
            "board tiled: 8 ground cells");
  EXPECT_EQ(item_at(0, 0)->get_component<GroundItem>()->_str, "21200000");
}

struct RayCase {
  const char* what;
  std::vector<std::string> picture;
  int x, z;
  float record_turn;  // degrees about y given to the cell by the record
  const char* key;
  const char* mesh;  // "" for none
  float angle;
};

class GroundRays : public testing_support::BoardFixture,
                   public ::testing::WithParamInterface<RayCase> {};

TEST_P(GroundRays, ClassifyTheFirstThingSeenInEachOfEightDirections) {
  const RayCase& c = GetParam();
  LevelMessage level = playable(level_from_picture(c.picture));
  for (level_item_message& item : level.message) {
    if (item.position.x == static_cast<float>(c.x) && item.position.z == static_cast<float>(c.z)) {
      item.rotation = engine::quat_from_euler({0, c.record_turn, 0});
    }
  }
  assets.write_level(0, level);
  compose();
  frames(4, 0.021);

  engine::GameObject* cell = item_at(c.x, c.z);
  ASSERT_NE(cell, nullptr);
  auto* ground = cell->get_component<GroundItem>();
  ASSERT_NE(ground, nullptr);
  EXPECT_EQ(ground->_str, c.key);
  const engine::MeshPtr expected = *c.mesh ? resources->get_ground_mesh(c.mesh) : nullptr;
  if (*c.mesh) {
    ASSERT_NE(expected, nullptr);
  }
  EXPECT_EQ(cell->get_component<engine::MeshFilter>()->mesh, expected);
  // The table's angle replaces the record's turn.
  EXPECT_NEAR(cell->transform().local_euler_angles().y, c.angle < 0 ? c.angle + 360 : c.angle,
              1e-3);
}

INSTANTIATE_TEST_SUITE_P(
    Boards, GroundRays,
    ::testing::Values(
        RayCase{"tiles all round", kRing, 2, 2, 0, "11111111", "4", 0},
        RayCase{"outer corner", kRing, 0, 4, 0, "00212000", "100", 90},
        RayCase{"outer edge", kRing, 1, 4, 0, "00211220", "0", 180},
        RayCase{"rays in the cell's own frame", kRing, 0, 4, 90, "21200000", "100", 0},
        RayCase{"a ground cell three squares west", {"#..#o"}, 3, 0, 0, "00100020", "", 0},
        RayCase{"a plain ground cell reads as nothing", {"D#o"}, 1, 0, 0, "00100000", "", 0},
        // The one tile lies beyond every ray's reach (a level needs a tile to start on).
        RayCase{"nothing within reach",
                {"#" + std::string(101, '.') + "o"},
                0,
                0,
                30,
                "00000000",
                "",
                0}),
    [](const auto& info) {
      std::string name = info.param.what;
      std::replace(name.begin(), name.end(), ' ', '_');
      name.erase(std::remove(name.begin(), name.end(), '\''), name.end());
      return name;
    });

TEST_F(BoardBuild, PlainGroundCellsKeepTheirTemplateMeshAndTurn) {
  LevelMessage level = playable(level_from_picture({"Do"}));
  level.message[0].rotation = engine::quat_from_euler({0, 45, 0});
  ASSERT_EQ(level.message[0].item_name, "GroundDefault");
  assets.write_level(0, level);
  compose();
  frames(4, 0.021);
  engine::GameObject* plain = item_at(0, 0);
  ASSERT_NE(plain, nullptr);
  auto* ground = plain->get_component<GroundItem>();
  EXPECT_FALSE(ground->four_axis_detection);
  EXPECT_TRUE(ground->_str.empty());
  EXPECT_EQ(plain->get_component<engine::MeshFilter>()->mesh->name, "GroundDefault");
  EXPECT_NEAR(plain->transform().euler_angles().y, 45, 1e-3);
}

TEST_F(BoardBuild, RecordsWithoutRotationOrScaleStillBuildAUsableBoard) {
  // A record written without a root or item rotations holds zeros throughout.
  LevelMessage level = level_from_picture({"#S#"});
  for (level_item_message& item : level.message) item.rotation = glm::quat(0, 0, 0, 0);
  assets.write_level(0, level);
  compose();
  frames(4, 0.021);
  ASSERT_NE(item_at(1, 0), nullptr);
  const engine::Vec3 p = item_at(2, 0)->transform().position();
  EXPECT_EQ(p, engine::Vec3(2, 0, 0));
  EXPECT_EQ(item_at(0, 0)->get_component<GroundItem>()->_str, "00100000");
}

// The record's item places are world places: a board moved, turned and scaled by its root still
// puts each copy where the record says, turned as it says, with its scale under the board's.
TEST_F(BoardBuild, ItemsStandAtTheRecordsWorldPlacesUnderAMovedTurnedScaledBoard) {
  LevelMessage level = playable(level_from_picture({"#S#", "#o#"}), 0);
  level.root.position = {3, 0, -2};
  level.root.rotation = engine::quat_from_euler({0, 90, 0});
  level.root.scale = {2, 1, 2};
  level.message[0].rotation = engine::quat_from_euler({0, 45, 0});
  assets.write_level(0, level);
  compose();
  frames(1);
  for (const level_item_message& record : level.message) {
    SCOPED_TRACE(record.item_name);
    const engine::GameObject* copy =
        item_at(static_cast<int>(record.position.x), static_cast<int>(record.position.z));
    ASSERT_NE(copy, nullptr);
    EXPECT_NEAR(std::abs(glm::dot(copy->transform().rotation(), record.rotation)), 1, 1e-5f);
    EXPECT_NEAR(copy->transform().lossy_scale().x, 2 * record.scale.x, 1e-5f);
  }
}

// The developer door and the authoring browser build a given record: they name a start and
// report to the flow only when there is a piece, and announce the board only after tiling.
class OtherBuilders : public testing_support::BoardFixture,
                      public ::testing::WithParamInterface<bool> {};

TEST_P(OtherBuilders, AnnounceAfterTilingAndReportOnlyWithAPiece) {
  const bool with_piece = GetParam();
  assets.write_level(0, playable(level_from_picture({"#S#"})));
  assets.write_level(1, playable(level_from_picture({"#So#"})));
  compose(0, with_piece);
  frames(1, 0.021);
  EventRecorder events;
  events.listen(Game_Event::Map_Load_Success, "loaded");

  map->create_map(1);
  EXPECT_TRUE(events.sent.empty());
  EXPECT_EQ(board().get_component<LevelCreater>()->level_name, "Level1");
  frames(1, 0.021);
  EXPECT_TRUE(events.sent.empty());
  frames(1, 0.021);
  EXPECT_EQ(events.sent.size(), with_piece ? 1u : 0u);
  EXPECT_EQ(flow->total_count(), with_piece ? 2 : 1);
  EXPECT_EQ(piece.starts.size(), with_piece ? 2u : 0u);

  // Browsing replaces the board at once and does not wrap.
  map->load_last_map();
  EXPECT_EQ(map->index, -1);
  EXPECT_EQ(map->game_object().child_count(), 1u);
  EXPECT_TRUE(log.contains("there is no level Level-1"));
  map->load_next_map();
  map->load_next_map();
  EXPECT_EQ(map->index, 1);
  EXPECT_EQ(map->game_object().child_count(), 1u);
  EXPECT_EQ(board().child_count(), 4u);
  map->create_map(7);
  EXPECT_TRUE(log.contains("there is no level Level7"));
  frames(1);
  EXPECT_EQ(board().child_count(), 0u);
}

INSTANTIATE_TEST_SUITE_P(Piece, OtherBuilders, ::testing::Bool(), [](const auto& info) {
  return info.param ? std::string("WithAPiece") : std::string("WithoutAPiece");
});

TEST_F(BoardBuild, WithoutAnyLevelTheBoardIsEmptyAndTheFailureIsLogged) {
  compose();
  frames(2);
  EXPECT_TRUE(log.contains("no level is loaded"));
  EXPECT_EQ(board().child_count(), 0u);
  EXPECT_EQ(flow->total_count(), 0);
}

}  // namespace
}  // namespace pondrix
