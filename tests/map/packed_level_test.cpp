#include "map/packed_level.h"

#include <cmath>
#include <filesystem>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "map/asset_file.h"
#include "map/level_message_reader.h"
#include "map/resources_controller.h"
#include "tests/map/same_record.h"

namespace pondrix {
namespace {

namespace fs = std::filesystem;
using testing_support::same_record;

// The registry hands out what it read: every shipped level comes back bit for bit, and in the
// small form.
TEST(PackedLevel, EveryShippedLevelComesBackAsReadAndPacksSmall) {
  const fs::path folder = fs::path(ResourcesController::asset_dir()) / "Pondrix" / "Cfg" / "Level";
  int levels = 0;
  for (const auto& entry : fs::directory_iterator(folder)) {
    if (entry.path().extension() != ".json") continue;
    std::string text;
    std::string error;
    ASSERT_TRUE(read_text_file(entry.path(), text, &error)) << error;
    const std::optional<LevelMessage> read = read_level_direct(text);
    ASSERT_TRUE(read) << entry.path();
    const PackedLevel packed(*read);
    EXPECT_TRUE(packed.packed()) << entry.path();
    EXPECT_EQ(packed.item_count(), read->message.size());
    EXPECT_TRUE(same_record(packed.unpack(), *read)) << entry.path();
    ++levels;
  }
  EXPECT_GE(levels, 195);
}

level_item_message tile(std::string name, glm::vec3 position) {
  return level_item_message(std::move(name), position, glm::quat(1, 0, 0, 0), glm::vec3(1),
                            Group::Bravo, Type::Delta, true);
}

struct PackCase {
  const char* what;
  std::vector<level_item_message> items;
  bool small;  // whether the level takes the small form
};

void PrintTo(const PackCase& c, std::ostream* os) {
  *os << c.what;
}

class PackedLevelValues : public testing::TestWithParam<PackCase> {};

// A hand-edited level may hold any value a float can: each comes back to the bit, in whichever
// form the level is kept.
TEST_P(PackedLevelValues, ComeBackToTheBit) {
  LevelMessage level;
  level.camera_size = 61.3f;
  level.player_color = glm::vec4(0.1f, 0.2f, 0.3f, 1.0f);
  level.root =
      level_item_message("Map", glm::vec3(0.5f, 0, -2), glm::quat(0.7f, 0, 0.7f, 0), glm::vec3(2));
  // Before and after the case's items, plain ones that always fit.
  level.message.push_back(tile("MapItemAlpha", {0, 0, 0}));
  for (const level_item_message& item : GetParam().items) level.message.push_back(item);
  level.message.push_back(tile("GroundTrigger", {-3, 0, 4}));
  const PackedLevel packed(level);
  EXPECT_EQ(packed.packed(), GetParam().small);
  EXPECT_EQ(packed.item_count(), level.message.size());
  EXPECT_TRUE(same_record(packed.unpack(), level));

  // Through the level pack's bytes, which only the small form goes to; no part of them passes
  // for a level.
  std::string bytes;
  ASSERT_EQ(packed.append_bytes(bytes), GetParam().small);
  if (!GetParam().small) return;
  const std::optional<PackedLevel> back = PackedLevel::from_bytes(bytes);
  ASSERT_TRUE(back);
  EXPECT_TRUE(same_record(back->unpack(), level));
  for (std::size_t size = 0; size < bytes.size(); ++size) {
    ASSERT_FALSE(PackedLevel::from_bytes(std::string_view(bytes).substr(0, size))) << size;
  }
  EXPECT_FALSE(PackedLevel::from_bytes(bytes + '\0')) << "bytes left over";
}

std::vector<level_item_message> distinct_names(int count) {
  std::vector<level_item_message> items;
  for (int i = 0; i < count; ++i) items.push_back(tile("T" + std::to_string(i), {1, 0, 1}));
  return items;
}

const float kNan = std::numeric_limits<float>::quiet_NaN();

INSTANTIATE_TEST_SUITE_P(
    Cases, PackedLevelValues,
    testing::Values(
        PackCase{"no more items", {}, true},
        PackCase{"the ends of the small range",
                 {tile("GroundDefault", {-128, 127, -128}), tile("GroundDefault", {127, 0, 127})},
                 true},
        PackCase{"rotations and scales that differ, a negative zero among them",
                 {level_item_message("MapItemBravo", {1, 0, 2}, glm::quat(-0.0f, 0, 0, 1),
                                     glm::vec3(1), Group::Zulu, Type::Zulu, false),
                  level_item_message("MapItemBravo", {1, 0, 2}, glm::quat(0, 0, 0, 1),
                                     glm::vec3(1, 2, 1), Group::Alpha, Type::Alpha, false),
                  level_item_message("MapItemBravo", {1, 0, 2}, glm::quat(kNan, 0, 0, 1),
                                     glm::vec3(1), Group::Alpha, Type::Alpha, false)},
                 true},
        PackCase{"256 distinct names", distinct_names(254), true},
        PackCase{"257 distinct names", distinct_names(255), false},
        PackCase{"a fraction of a cell", {tile("MapItemAlpha", {0.5f, 0, 1})}, false},
        PackCase{"a negative zero", {tile("MapItemAlpha", {1, -0.0f, 1})}, false},
        PackCase{"past the small range", {tile("MapItemAlpha", {128, 0, 1})}, false},
        PackCase{"below the small range", {tile("MapItemAlpha", {1, 0, -129})}, false},
        PackCase{"far beyond it", {tile("MapItemAlpha", {1e30f, 0, 1})}, false},
        PackCase{"not a number", {tile("MapItemAlpha", {kNan, 0, 1})}, false},
        PackCase{"an infinity",
                 {tile("MapItemAlpha", {1, 0, std::numeric_limits<float>::infinity()})},
                 false},
        PackCase{"a type no enumerator names",
                 {level_item_message("MapItemAlpha", {1, 0, 1}, glm::quat(1, 0, 0, 0), glm::vec3(1),
                                     Group::Alpha, static_cast<Type>(300), false)},
                 false}));

}  // namespace
}  // namespace pondrix
