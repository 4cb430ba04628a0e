// The camera keeps every shipped board, walls included, inside the screen with its margins,
// and comes as close as the margins allow.

#include "play/board_camera.h"

#include <functional>

#include <gtest/gtest.h>

#include "engine/core/scene.h"
#include "engine/render/camera.h"
#include "engine/render/mesh_builder.h"
#include "engine/render/mesh_filter.h"
#include "engine/ui/canvas.h"
#include "map/board_meshes.h"
#include "play/replay.h"
#include "tests/play/play_fixture.h"

namespace pondrix {
namespace {

constexpr int kShippedLevelCount = 195;
constexpr float kAspect = 750.0f / 1334.0f;

// The board's box from its cells alone: one unit square per item around its position, from the
// floor to the top of the walls. Independent of the meshes the camera measures.
WorldBox cell_box(const engine::GameObject& board) {
  WorldBox box{{1e9f, 0, 1e9f}, {-1e9f, board_meshes::kWallHeight, -1e9f}};
  for (std::size_t i = 0; i < board.child_count(); ++i) {
    const engine::Vec3 p = board.child(i)->transform().position();
    box.min = glm::min(box.min, engine::Vec3{p.x - 0.5f, 0, p.z - 0.5f});
    box.max = glm::max(box.max, engine::Vec3{p.x + 0.5f, board_meshes::kWallHeight, p.z + 0.5f});
  }
  return box;
}

struct Extent {
  float left = 1, right = 0, bottom = 1, top = 0;
};

Extent on_screen(const engine::Camera& camera, const WorldBox& box, float aspect = kAspect) {
  Extent e;
  for (int corner = 0; corner < 8; ++corner) {
    const engine::Vec3 p{(corner & 1) ? box.max.x : box.min.x, (corner & 2) ? box.max.y : box.min.y,
                         (corner & 4) ? box.max.z : box.min.z};
    const engine::Vec3 v = camera.world_to_viewport_point(p, aspect);
    EXPECT_GT(v.z, camera.near_clip);
    e.left = std::min(e.left, v.x);
    e.right = std::max(e.right, v.x);
    e.bottom = std::min(e.bottom, v.y);
    e.top = std::max(e.top, v.y);
  }
  return e;
}

// The measured box follows every active mesh through its parents' moves, turns and uneven
// scales, in that order, and leaves out inactive branches and meshes without vertices.
TEST(MeshBoundsTest, ActiveMeshesAreMeasuredThroughTheirParents) {
  engine::Scene scene;
  engine::GameObject& board = scene.create_object("Board");
  board.transform().set_local_position({10, 0, 0});
  board.add_component<engine::MeshFilter>().mesh = engine::mesh_builder::box({1, 1, 1});
  engine::GameObject& turned = scene.create_object("Turned", &board);
  turned.transform().set_local_position({2, 0, 0});
  turned.transform().set_local_euler_angles({0, 90, 0});
  turned.transform().set_local_scale({2, 1, 1});
  engine::GameObject& cell = scene.create_object("Cell", &turned);
  cell.transform().set_local_position({1, 0, 0});
  cell.add_component<engine::MeshFilter>().mesh = engine::mesh_builder::box({1, 1, 1});
  engine::GameObject& hidden = scene.create_object("Hidden", &board);
  hidden.transform().set_local_position({100, 0, 0});
  hidden.set_active(false);
  scene.create_object("UnderHidden", &hidden).add_component<engine::MeshFilter>().mesh =
      engine::mesh_builder::box({1, 1, 1});
  auto empty = std::make_shared<engine::Mesh>();
  empty->bounds = engine::MeshBounds::from_min_max({-50, -50, -50}, {50, 50, 50});
  scene.create_object("Empty", &board).add_component<engine::MeshFilter>().mesh = empty;

  // The cell: scaled to 2 along x, turned so that x points back (-z), moved by 2 and then 10.
  const std::optional<WorldBox> box = mesh_bounds(board);
  ASSERT_TRUE(box);
  const engine::Vec3 lo{9.5f, -0.5f, -3}, hi{12.5f, 0.5f, 0.5f};
  for (int axis = 0; axis < 3; ++axis) {
    EXPECT_NEAR(box->min[axis], lo[axis], 1e-4f) << "axis " << axis;
    EXPECT_NEAR(box->max[axis], hi[axis], 1e-4f) << "axis " << axis;
  }
  board.set_active(false);
  EXPECT_FALSE(mesh_bounds(board)) << "an inactive board has no box";
  EXPECT_FALSE(mesh_bounds(hidden));
}

class BoardCameraTest : public testing_support::PlayFixture {};

TEST_F(BoardCameraTest, EveryShippedBoardFitsInsideTheMarginsAndFillsThemOnOneAxis) {
  start(0);
  const engine::Camera* camera = engine::Camera::main(*scene);
  ASSERT_NE(camera, nullptr);
  // The designer's margins, as the camera got them.
  const FramingMargins margins = camera->game_object().get_component<BoardCamera>()->margins;
  // Cells are a hair larger than the meshes in them (walls keep a gap to the tiles).
  constexpr float kSlack = 0.012f;
  for (int level = 0; level < kShippedLevelCount; ++level) {
    SCOPED_TRACE("Level" + std::to_string(level));
    if (level > 0) {
      Zorvane::Instance()->player_data.level = level;
      EventController::SendMessage(Game_Event::Create_Map);
      // The old board goes at the end of the first frame; the walls take their meshes two
      // physics steps later.
      frames(6);
    }
    const engine::GameObject* board = MapController::Instance()->current_board();
    ASSERT_NE(board, nullptr);
    const Extent e = on_screen(*camera, cell_box(*board));
    EXPECT_GE(e.left, margins.side - kSlack);
    EXPECT_LE(e.right, 1 - margins.side + kSlack);
    EXPECT_GE(e.bottom, margins.bottom - kSlack);
    EXPECT_LE(e.top, 1 - margins.top + kSlack);
    // As close as it can be: the board reaches the margins across or up the screen.
    const bool fills_width = e.left < margins.side + 0.02f && e.right > 1 - margins.side - 0.02f;
    const bool fills_height = e.bottom < margins.bottom + 0.02f && e.top > 1 - margins.top - 0.02f;
    EXPECT_TRUE(fills_width || fills_height)
        << e.left << " " << e.right << " " << e.bottom << " " << e.top;
  }
}

// A window of another shape (a desktop window made wide) frames the board for its own shape.
TEST_F(BoardCameraTest, AWideViewFramesTheBoardForItsShape) {
  start(120);
  engine::Camera* camera = engine::Camera::main(*scene);
  auto* framing = camera->game_object().get_component<BoardCamera>();
  ASSERT_NE(framing, nullptr);
  const float portrait_height = camera->transform().position().y;
  framing->aspect = 1.6f;
  frames(1);
  const Extent e = on_screen(*camera, cell_box(*MapController::Instance()->current_board()), 1.6f);
  const FramingMargins& m = framing->margins;
  EXPECT_GE(e.left, m.side - 0.012f);
  EXPECT_LE(e.right, 1 - m.side + 0.012f);
  EXPECT_GE(e.bottom, m.bottom - 0.012f);
  EXPECT_LE(e.top, 1 - m.top + 0.012f);
  EXPECT_LT(camera->transform().position().y, portrait_height) << "more room across: closer";
}

TEST_F(BoardCameraTest, TheCameraStandsStillWhileABoardIsPlayed) {
  start(3);
  const engine::Vec3 before = engine::Camera::main(*scene)->transform().position();
  enter_play();
  drag_joystick(*parts.joystick, Direction::up);
  settle();
  frames(30);
  EXPECT_EQ(engine::Camera::main(*scene)->transform().position(), before);
}

// The camera measures again only the parts of the board that changed since the last frame; after
// each kind of change it stands exactly where a fresh measure of the whole board puts it.
TEST_F(BoardCameraTest, AfterEachChangeBelowTheBoardTheCameraStandsWhereAFreshMeasurePutsIt) {
  start(3);
  engine::Camera* camera = engine::Camera::main(*scene);
  auto* framing = camera->game_object().get_component<BoardCamera>();
  ASSERT_NE(framing, nullptr);
  framing->aspect = kAspect;
  engine::GameObject& board = *MapController::Instance()->current_board();
  ASSERT_GE(board.child_count(), 3u);
  engine::GameObject& first = *board.child(0);
  engine::GameObject& second = *board.child(1);
  engine::GameObject& third = *board.child(2);
  const auto big = engine::mesh_builder::box({9, 9, 9});
  engine::GameObject* added = nullptr;
  const struct {
    const char* change;
    std::function<void()> make;
  } cases[] = {
      {"a cell moves", [&] { first.transform().set_local_position({-30, 0, 4}); }},
      {"a cell's mesh is swapped",
       [&] { second.get_component<engine::MeshFilter>()->mesh = big; }},
      {"a cell's own child grows",
       [&] {
         added = &scene->create_object("Far", &third);
         added->transform().set_local_position({0, 0, 40});
         added->add_component<engine::MeshFilter>().mesh = big;
       }},
      {"that child's mesh goes", [&] { scene->destroy_immediate(*added->get_component<engine::MeshFilter>()); }},
      {"a cell is hidden", [&] { second.set_active(false); }},
      {"the hidden cell shows again", [&] { second.set_active(true); }},
      {"a cell goes", [&] { scene->destroy_immediate(first); }},
      {"the board turns", [&] { board.transform().set_local_euler_angles({0, 30, 0}); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.change);
    const engine::Vec3 before = camera->transform().position();
    c.make();
    frames(1);
    const std::optional<WorldBox> fresh = mesh_bounds(board);
    ASSERT_TRUE(fresh);
    EXPECT_EQ(camera->transform().position(),
              framing_position(*camera, *fresh, kAspect, framing->margins));
    EXPECT_NE(camera->transform().position(), before) << "every change here moves the camera";
  }
}

}  // namespace
}  // namespace pondrix
