// The level assets the game ships: every one must load, be solvable within its budget, have a
// mesh for every wall and be exactly what the generator makes from the shipped seed.

#include <filesystem>
#include <string>

#include <gtest/gtest.h>

#include "framework/step_table.h"
#include "map/asset_file.h"
#include "map/board_grid.h"
#include "map/ground_tiling.h"
#include "map/level_generator.h"
#include "map/level_validation.h"
#include "map/player_skin.h"

namespace pondrix {
namespace {

const std::filesystem::path kAssets = pondrix::default_asset_dir();
const std::filesystem::path kLevels = kAssets / "Pondrix" / "Cfg" / "Level";

TEST(ShippedLevels, EveryLevelIsSolvableWithinAndCloseToItsBudget) {
  const auto reports = check_level_directory(kLevels);
  ASSERT_EQ(reports.size(), kStepTable.size());
  double early_tiles = 0;
  double late_tiles = 0;
  for (std::size_t i = 0; i < reports.size(); ++i) {
    const LevelReport& r = reports[i];
    ASSERT_EQ(r.name, "Level" + std::to_string(i));
    ASSERT_TRUE(r.ok) << r.name << ": " << r.problem;
    EXPECT_EQ(r.budget, kStepTable[i]);
    EXPECT_LE(r.fewest, r.budget) << r.name;
    EXPECT_GE(r.fewest, lowest_fewest_moves(r.budget)) << r.name << " is too easy for its budget";
    if (i < 50) early_tiles += r.tiles;
    if (i >= reports.size() - 50) late_tiles += r.tiles;
  }
  EXPECT_EQ(reports[0].fewest, 1);
  EXPECT_EQ(reports[1].fewest, 1);
  EXPECT_GT(late_tiles, 1.5 * early_tiles) << "boards should grow through the list";
}

// A few table entries turn a wall's end (mesh "0", one side open) away from its track, which
// shows as a seam; the generator keeps clear of them.
TEST(ShippedLevels, EveryWallEndFacesItsTrack) {
  constexpr int kFacing[4] = {0, 90, 180, -90};  // N, E, S, W open
  for (std::size_t i = 0; i < kStepTable.size(); ++i) {
    const std::string name = "Level" + std::to_string(i);
    std::string text;
    ASSERT_TRUE(read_text_file(kLevels / (name + ".json"), text, nullptr)) << name;
    const auto level = parse_level_message(text);
    ASSERT_TRUE(level) << name;
    const auto board = BoardGrid::build(*level);
    ASSERT_TRUE(board) << name;
    for (const Cell& c : board->auto_tiled()) {
      const std::string key = board->neighbour_key(c).value_or("");
      const auto tile = ground_tile(key);
      if (!tile || tile->mesh != "0") continue;
      int open = 0;
      while (key[static_cast<std::size_t>(open * 2)] != '1') ++open;
      EXPECT_EQ(tile->angle, kFacing[open]) << name << " (" << c.x << ", " << c.z << ") " << key;
    }
  }
}

TEST(ShippedLevels, RegenerateByteForByteFromTheShippedSeed) {
  for (const int i : {0, 1, 2, 57, 138, 183, 194}) {
    std::string shipped;
    ASSERT_TRUE(
        read_text_file(kLevels / ("Level" + std::to_string(i) + ".json"), shipped, nullptr));
    const auto made = generate_level(i, step_budget(i), kShippedLevelSeed);
    ASSERT_TRUE(made) << i;
    EXPECT_EQ(level_message_text(made->level), shipped) << "Level" << i;
  }
}

TEST(ShippedSkinTable, HasSeventeenSkinsWithLevelSkinsInOrder) {
  std::string text;
  std::string error;
  ASSERT_TRUE(read_text_file(kAssets / "Pondrix" / "Cfg" / "skin.json", text, &error)) << error;
  const auto table = parse_player_skin(text, &error);
  ASSERT_TRUE(table) << error;
  const auto& skins = table->skin_data;
  ASSERT_EQ(skins.size(), 17u);
  // The default skin is owned from the start: a Level skin unlocked at level 0.
  EXPECT_EQ(skins[0].selling_type, Store_Item_Unlock_Type::Level);
  EXPECT_EQ(skins[0].selling, 0);
  int last_level = -1;
  int counts[3] = {0, 0, 0};
  for (const auto& s : skins) {
    ++counts[static_cast<int>(s.selling_type)];
    EXPECT_FALSE(s.use_texture.empty());
    if (s.selling_type != Store_Item_Unlock_Type::Level) continue;
    EXPECT_GT(s.selling, last_level) << s.use_texture;
    last_level = s.selling;
  }
  EXPECT_GT(counts[1], 0);
  EXPECT_GT(counts[2], 0);
  // The roulette grants 13 and 16 outright: neither may be a skin the level counter grants.
  EXPECT_NE(skins[13].selling_type, Store_Item_Unlock_Type::Level);
  EXPECT_NE(skins[16].selling_type, Store_Item_Unlock_Type::Level);
}

}  // namespace
}  // namespace pondrix
