#include "map/resources_controller.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <future>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/game_object.h"
#include "engine/platform/json.h"
#include "framework/skin_source.h"
#include "map/asset_file.h"
#include "map/level_message_creater.h"
#include "map/level_message_reader.h"
#include "map/level_pack.h"
#include "map/level_validation.h"
#include "map/map_controller.h"
#include "tests/map/board_fixture.h"
#include "tests/map/board_picture.h"
#include "tests/support/scratch_dir.h"

namespace pondrix {
namespace {

namespace fs = std::filesystem;
using testing_support::level_from_picture;
using testing_support::playable;

class Registry : public testing_support::BoardFixture {
 protected:
  // Levels 0..count-1, each told apart by its field of view (10 + its number).
  void write_levels(int count) {
    for (int n = 0; n < count; ++n) {
      assets.write_level(n, playable(level_from_picture({"S"}), 10.0f + static_cast<float>(n)));
    }
  }
  [[nodiscard]] float view_of(int index) const {
    const std::optional<LevelMessage> level = resources->get_map_message(index);
    return level ? level->camera_size : -1;
  }
};

TEST_F(Registry, TheCurrentLevelWrapsByTheNumberOfLevelsAndOtherIndicesAreTakenAsGiven) {
  write_levels(40);
  // With 40 levels, player level 45 wraps to 45 - 40 = 5, whose view is 15.
  compose(/*player_level=*/45);
  EXPECT_EQ(resources->level_count(), 40);
  EXPECT_EQ(view_of(ResourcesController::kCurrent), 15.0f);  // Level5
  EXPECT_EQ(view_of(7), 17.0f);
  // Changed after the scene is up: the wrap is worked out again on each request, and 80 falls on
  // Level0.
  hub->player_data.level = 80;
  EXPECT_EQ(view_of(ResourcesController::kCurrent), 10.0f);
  EXPECT_EQ(view_of(7), 17.0f);
  EXPECT_EQ(view_of(40), -1.0f) << "explicit indices do not wrap";
  EXPECT_TRUE(log.contains("there is no level Level40"));
}

TEST_F(Registry, BadLevelFilesAreLoggedAndSkippedAndTheCurrentLevelFallsBack) {
  write_levels(3);
  // Overwrites two of the three good files, one with broken JSON and one with a field of the wrong
  // kind. Both must be skipped without stopping the load of Level0.
  assets.write(assets.levels() / "Level1.json", "{ not json");
  assets.write(assets.levels() / "Level2.json", R"({"camera_size":"wide"})");
  assets.write(assets.levels() / "notes.txt", "not a level");
  compose(/*player_level=*/1);
  EXPECT_EQ(resources->level_count(), 1);
  EXPECT_TRUE(log.contains((assets.levels() / "Level1.json").string() + ": not a level record"));
  EXPECT_TRUE(log.contains((assets.levels() / "Level2.json").string() + ": not a level record"));
  // One level loaded, so level 1 asks for Level0, which exists.
  EXPECT_EQ(view_of(ResourcesController::kCurrent), 10.0f);
}

// Levels the toolkit calls invalid were built by the game all the same, and the toolkit let
// through values that overflow or mean nothing. Each case edits a valid level's text; the
// toolkit and the registry must refuse it for the same reason, and the game then builds the
// lowest valid level.
struct RefusedLevel {
  // Also becomes the test's name, so it may hold only letters, digits and underscores.
  const char* what;
  // A plain function pointer, so the lambdas given for it cannot capture anything. It edits the
  // parsed tree, which leaves the rest of the level valid and the edited value as the only cause
  // of refusal.
  void (*edit)(engine::json::Json& level);
  const char* reason;  // part of the reason both give
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// RefusedLevel. Without it a failure would print the parameter as raw bytes.
void PrintTo(const RefusedLevel& c, std::ostream* os) {
  *os << c.what;
}

// Takes WithParamInterface instead of TestWithParam because Registry already brings in
// testing::Test, and a second copy of that base would not work.
class RefusedLevels : public Registry, public ::testing::WithParamInterface<RefusedLevel> {};

TEST_P(RefusedLevels, AreInvalidForTheToolkitAndReplacedByTheLowestValidLevelInTheGame) {
  const RefusedLevel& c = GetParam();
  // Item 0 the start tile at (0, 0), item 1 a tile at (1, 0).
  engine::json::Json json;
  // The edited level has view 12 and Level0 has 10, so the view read at the end tells which of
  // them was taken.
  to_json(json, playable(level_from_picture({"So"}), 12));
  c.edit(json);
  const std::string text = engine::json::dump(json);

  const LevelReport report = check_level_text(text, -1);
  EXPECT_FALSE(report.ok);
  EXPECT_NE(report.problem.find(c.reason), std::string::npos) << report.problem;

  write_levels(1);
  assets.write(assets.levels() / "Level1.json", text);
  compose(/*player_level=*/1);
  // The refused file does not count as a level. With a count of 1, player level 1 wraps to 0,
  // which is Level0.
  EXPECT_EQ(resources->level_count(), 1);
  EXPECT_EQ(view_of(ResourcesController::kCurrent), 10.0f) << "Level0 is built instead";
  const std::string file = (assets.levels() / "Level1.json").string();
  // Searches line by line because the file and the reason must stand in the same line; two
  // separate contains() checks would accept them in different ones.
  EXPECT_TRUE(std::any_of(log.lines().begin(), log.lines().end(), [&](const std::string& line) {
    return line.find(file + ": ") != std::string::npos && line.find(c.reason) != std::string::npos;
  })) << "a log line with the file and the reason";
}

INSTANTIATE_TEST_SUITE_P(
    Cases, RefusedLevels,
    ::testing::Values(
        RefusedLevel{"camera_overflows", [](engine::json::Json& j) { j["camera_size"] = 1e308; },
                     "\"camera_size\" is too large for a float"},
        RefusedLevel{"camera_stated_zero", [](engine::json::Json& j) { j["camera_size"] = 0; },
                     "camera_size 0 is no field of view"},
        RefusedLevel{"camera_negative", [](engine::json::Json& j) { j["camera_size"] = -5; },
                     "is no field of view"},
        RefusedLevel{"camera_wider_than_half_a_turn",
                     [](engine::json::Json& j) { j["camera_size"] = 500; }, "is no field of view"},
        RefusedLevel{"root_scale_stated_zero",
                     [](engine::json::Json& j) { j["root"]["scale"]["x"] = 0; },
                     "root: its scale has a component of 0"},
        RefusedLevel{"root_scale_negative",
                     [](engine::json::Json& j) { j["root"]["scale"]["y"] = -1; },
                     "root: its scale has a component of 0 or less"},
        RefusedLevel{"item_scale_zero",
                     [](engine::json::Json& j) { j["message"][1]["scale"]["z"] = 0; },
                     "item 1 (\"MapItemAlpha\"): its scale has a component of 0 or less"},
        RefusedLevel{"colour_out_of_range",
                     [](engine::json::Json& j) { j["player_color"]["r"] = 1.5; },
                     "player_color has a component outside 0..1"},
        RefusedLevel{"position_overflows",
                     [](engine::json::Json& j) { j["message"][1]["position"]["x"] = 1e39; },
                     "\"position.x\" is too large for a float"},
        RefusedLevel{"item_off_the_grid",
                     [](engine::json::Json& j) { j["message"][1]["position"]["x"] = 1.5; },
                     "is off the cell grid"},
        RefusedLevel{"items_sharing_a_cell",
                     [](engine::json::Json& j) {
                       j["message"][1]["position"] = j["message"][0]["position"];
                     },
                     "shares cell (0, 0)"},
        RefusedLevel{"unknown_template",
                     [](engine::json::Json& j) { j["message"][1]["item_name"] = "MapItemFoo"; },
                     "names no template: \"MapItemFoo\""},
        RefusedLevel{
            "tilted_item",
            [](engine::json::Json& j) {
              j["message"][1]["rotation"] = {{"x", 0.7071}, {"y", 0.0}, {"z", 0.0}, {"w", 0.7071}};
            },
            "tilted off the vertical"}),
    [](const auto& info) { return std::string(info.param.what); });

// A zero field of view and a zero root scale are a fresh record's "not set": the writer leaves
// them out, and a level without them is valid and keeps the camera's view and scale 1.
TEST_F(Registry, FieldsLeftUnsetAreNotRefused) {
  LevelMessage level = playable(level_from_picture({"So"}), 0);
  level.root.scale = glm::vec3(0);
  const std::string text = level_message_text(level);
  // Were the zero written out, the reader would refuse the level as in the camera_stated_zero
  // case, so leaving the key out is what keeps the record loadable.
  EXPECT_EQ(text.find("camera_size"), std::string::npos) << text;
  const std::optional<engine::json::Json> json = engine::json::parse(text);
  ASSERT_TRUE(json);
  EXPECT_FALSE((*json)["root"].contains("scale")) << text;
  std::string problem;
  EXPECT_TRUE(read_buildable_level(text, &problem)) << problem;
  assets.write(assets.levels() / "Level0.json", text);
  compose();
  EXPECT_EQ(resources->level_count(), 1);
  // The unset view is kept as 0 in the record, and 0 rather than -1 shows that the level was
  // found.
  EXPECT_EQ(view_of(0), 0.0f);
}

// A FIFO blocked the registry until a writer came, and a link to /dev/zero read until memory ran
// out. Should the registry block, a writer opened after a while lets it go, so the fault fails
// this test rather than hanging the suite.
TEST_F(Registry, LevelFilesThatAreNotSmallRegularFilesAreLoggedAndSkipped) {
  write_levels(1);
  const fs::path fifo = assets.levels() / "Level1.json";
  // Opening a FIFO for reading waits until someone opens it for writing, so the kind of file has
  // to be checked before a plain open.
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  // The device reports a size of 0 and never ends, so a limit on the reported size alone would let
  // it through.
  fs::create_symlink("/dev/zero", assets.levels() / "Level2.json");
  fs::create_directory(assets.levels() / "Level3.json");
  // A valid level padded past the limit with the spaces JSON allows.
  assets.write(assets.levels() / "Level4.json",
               level_message_text(playable(level_from_picture({"S"}), 14)) +
                   std::string(kMaxAssetFileBytes, ' '));

  // Runs on a second thread so that this one can give up waiting. Until get() returns, the fixture
  // belongs to that thread and must not be touched here.
  std::future<void> composed = std::async(std::launch::async, [this] { compose(); });
  if (composed.wait_for(std::chrono::seconds(30)) != std::future_status::ready) {
    ADD_FAILURE() << "the registry blocks on a FIFO";
    // With O_NONBLOCK the open fails at once if no reader is waiting, instead of blocking this
    // thread as well. If a reader is there, opening and closing gives it an end of file, and it
    // can go on.
    const int writer = ::open(fifo.c_str(), O_WRONLY | O_NONBLOCK);
    if (writer >= 0) ::close(writer);
  }
  // Waits for compose() to end and rethrows anything it threw. The members it sets, such as
  // resources, may be read only after this.
  composed.get();
  ASSERT_NE(resources, nullptr);
  EXPECT_EQ(resources->level_count(), 1);
  // The FIFO, the link and the folder share one reason; Level4 is a regular file and is refused
  // for its size instead.
  for (int n = 1; n <= 3; ++n) {
    const std::string file = (assets.levels() / ("Level" + std::to_string(n) + ".json")).string();
    EXPECT_TRUE(log.contains(file + ": not a regular file")) << file;
  }
  EXPECT_TRUE(log.contains((assets.levels() / "Level4.json").string() + ": larger than"));
}

TEST_F(Registry, AGapInTheNumberingIsNamedAndTheLowestLevelStandsInForIt) {
  assets.write_level(0, playable(level_from_picture({"S"}), 10));
  assets.write_level(2, playable(level_from_picture({"S"}), 12));
  compose(/*player_level=*/1);
  EXPECT_TRUE(log.contains("2 levels loaded but Level1 is missing"));
  // Two levels are loaded, so player level 1 stays 1 after wrapping, and that number is the gap.
  // Level0 with view 10 stands in, not Level2 with 12.
  EXPECT_EQ(view_of(ResourcesController::kCurrent), 10.0f);
  EXPECT_TRUE(log.contains("Level1 is missing; another level is built instead"));
}

TEST_F(Registry, AMissingOrBrokenSkinTableLeavesAnEmptyTableAndIsLogged) {
  write_levels(1);
  // The array is never closed, so the text fails to parse as a whole. The table must then come out
  // empty both in the registry and in the player's skin list.
  assets.write_skins("[1, 2");
  compose();
  EXPECT_TRUE(resources->get_player_skin_message().empty());
  EXPECT_TRUE(skin_list().empty());
  EXPECT_TRUE(log.contains("skin table is not usable"));
}

TEST_F(Registry, HandsItsSkinTableToThePlayerRecordAndFollowsTheSkinInUse) {
  write_levels(1);
  compose();
  ASSERT_EQ(resources->get_player_skin_message().size(), 2u);
  EXPECT_EQ(skin_list().size(), 2u);
  EXPECT_EQ(skin_list()[1].selling, 300);
  ASSERT_NE(resources->get_player_skin_message(1), nullptr);
  EXPECT_EQ(resources->get_player_skin_message(1)->use_texture, "head_b");
  // The table has two entries, so index 2 is the first past the end and gives null.
  EXPECT_EQ(resources->get_player_skin_message(2), nullptr);

  // Guards the index 3 used in the loop below. There are more materials than skins, so an explicit
  // index is checked against the materials and not the skin table.
  ASSERT_GE(resources->player_materials.size(), 4u);
  ASSERT_NE(resources->get_player_texture("head_b"), nullptr);
  // Switches the skin after the scene is up: kCurrent must follow used_skin at each request, while
  // the explicit indices 3 and 0 give the same result in both rounds.
  for (const int used : {0, 1}) {
    hub->player_data.used_skin = used;
    EXPECT_EQ(resources->get_player_material(ResourcesController::kCurrent),
              resources->player_materials[static_cast<std::size_t>(used)]);
    EXPECT_EQ(resources->get_player_texture(ResourcesController::kCurrent)->name,
              used == 0 ? "head_a" : "head_b");
    EXPECT_EQ(resources->get_player_material(3), resources->player_materials[3]);
    EXPECT_EQ(resources->get_player_texture(0)->name, "head_a");
  }
  EXPECT_EQ(resources->get_player_material(-1), nullptr);
  EXPECT_EQ(resources->get_player_texture(9), nullptr);
  // The same mesh comes back for an index, for kCurrent and for a name that nothing has, so
  // callers cannot use this to test whether a name exists.
  EXPECT_EQ(resources->get_player_mesh(0), resources->player_mesh);
  EXPECT_EQ(resources->get_player_mesh(ResourcesController::kCurrent), resources->player_mesh);
  EXPECT_EQ(resources->get_player_mesh("anything"), resources->player_mesh);
}

TEST_F(Registry, CopiesTemplatesAndEffectsByNameAndIndex) {
  write_levels(1);
  compose();
  engine::GameObject* copy = resources->craete_child_by_name("GroundTrigger");
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(copy->name(), "GroundTrigger(Clone)");
  EXPECT_TRUE(copy->active_in_hierarchy());
  // Templates are looked up by their exact name. The suffix is not cut here, so a caller has to
  // remove it first.
  EXPECT_EQ(resources->craete_child_by_name("GroundTrigger (3)"), nullptr);
  EXPECT_TRUE(log.contains("no template named 'GroundTrigger (3)'"));
  ASSERT_NE(resources->get_effect(1), nullptr);
  EXPECT_NE(resources->get_effect(1)->find("拖尾"), nullptr);
  EXPECT_EQ(resources->get_effect(2), nullptr);
  EXPECT_EQ(resources->get_effect(-1), nullptr);
  // Two ground templates and one for each of the 26 types.
  EXPECT_EQ(resources->child_prefab.size(), 2u + 26u);
  EXPECT_NE(resources->child_prefab.find("MapItemZulu"), resources->child_prefab.end());
}

class RegistryAlone : public testing_support::SceneFixture {
 protected:
  using Levels = std::vector<std::pair<std::string, float>>;
  // The levels of a registry made now, each by its name and field of view.
  Levels registry_levels(const std::string& name) {
    auto& registry = scene->create_object(name).add_component<ResourcesController>();
    registry.player_skin_cfg = R"({"skin_data":[]})";
    scene->load();
    Levels levels;
    for (const auto& [level, record] : registry.map_list)
      levels.emplace_back(level, record.unpack().camera_size);
    return levels;
  }

  testing_support::TempAssets assets;
};

TEST_F(RegistryAlone, KeepsTheFirstOfTwoNamesakesAndCopiesWithoutAPool) {
  assets.write_level(0, playable(level_from_picture({"S"})));
  // Two separate objects with the same name, so comparing pointers shows which one the registry
  // kept.
  const auto a = std::make_shared<engine::Mesh>("0");
  const auto b = std::make_shared<engine::Mesh>("0");
  engine::GameObject& t1 = scene->create_template("X");
  engine::GameObject& t2 = scene->create_template("X");
  // Marks the second template, as the names cannot tell the two apart. A copy with no children
  // must have come from the first.
  t2.create_child("only in the second");
  auto& registry = scene->create_object("Registry").add_component<ResourcesController>();
  // The fields have to be set before scene->load(), which is when the registry builds its lookups
  // from them.
  registry.all_ground_mesh = {a, b};
  registry.all_child_prefab = {t1, t2};
  registry.player_skin_cfg = R"({"skin_data":[]})";
  scene->load();

  EXPECT_EQ(ResourcesController::Instance(), &registry);
  EXPECT_EQ(registry.get_ground_mesh("0"), a);
  EXPECT_EQ(registry.get_ground_mesh("1"), nullptr);
  EXPECT_TRUE(log.contains("a second ground mesh named '0' is ignored"));
  EXPECT_TRUE(log.contains("a second template named 'X' is ignored"));
  engine::GameObject* copy = registry.craete_child_by_name("X");
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(copy->name(), "X(Clone)");
  EXPECT_EQ(copy->child_count(), 0u);
}

// The game reads its levels ahead while the window opens. The registry then holds and refuses
// what one reading for itself would; the reading is taken once, so a later registry reads the
// files as they are then; and one made for another folder is dropped, never shown.
TEST_F(RegistryAlone, ALevelFolderReadAheadIsTakenOnceAndOnlyForItsOwnFolder) {
  assets.write_level(0, playable(level_from_picture({"S"}), 10));
  assets.write_level(1, playable(level_from_picture({"S"}), 11));
  assets.write(assets.levels() / "Level2.json", "{ not json");
  ResourcesController::read_levels_ahead();
  EXPECT_EQ(registry_levels("Registry"), (Levels{{"Level0", 10.0f}, {"Level1", 11.0f}}));
  EXPECT_TRUE(log.contains((assets.levels() / "Level2.json").string() + ": not a level record"));

  assets.write_level(1, playable(level_from_picture({"S"}), 21));
  EXPECT_EQ(registry_levels("Later"), (Levels{{"Level0", 10.0f}, {"Level1", 21.0f}}));

  ResourcesController::read_levels_ahead();
  testing_support::TempAssets other;
  other.write_level(0, playable(level_from_picture({"S"}), 30));
  EXPECT_EQ(registry_levels("Elsewhere"), (Levels{{"Level0", 30.0f}}));
}

// The level pack in the cache folder stands in for the level files only while it is what they
// say: a start takes from it each level whose file is unchanged, reads and checks any other, and
// the pack is made again when it held anything else.
class RegistryPack : public RegistryAlone {
 protected:
  RegistryPack() { ResourcesController::set_level_cache_dir(cache.dir()); }
  ~RegistryPack() override { ResourcesController::set_level_cache_dir({}); }

  [[nodiscard]] fs::path pack_file() const {
    return LevelPack::file_for(cache.dir(), assets.levels());
  }
  // A registry made now, with the log of its start only.
  Levels start(const std::string& name) {
    log.clear();
    return registry_levels(name);
  }

  testing_support::ScratchDir cache{"pondrix-level-pack"};
};

TEST_F(RegistryPack, ServesLaterStartsOnlyWithTheLevelsOfUnchangedFiles) {
  assets.write_level(0, playable(level_from_picture({"S"}), 10));
  assets.write_level(1, playable(level_from_picture({"S"}), 11));
  const fs::path bad = assets.levels() / "Level2.json";
  assets.write(bad, "{ not json");
  EXPECT_EQ(start("first"), (Levels{{"Level0", 10.0f}, {"Level1", 11.0f}}));
  EXPECT_TRUE(log.contains("2 levels loaded")) << "the first start reads the files";
  EXPECT_FALSE(log.contains("from the level pack"));
  ASSERT_TRUE(fs::exists(pack_file()));

  EXPECT_EQ(start("second"), (Levels{{"Level0", 10.0f}, {"Level1", 11.0f}}));
  EXPECT_TRUE(log.contains("2 levels loaded, 2 from the level pack"));
  EXPECT_TRUE(log.contains(bad.string() + ": not a level record")) << "a bad file is never packed";

  // An edit that keeps the file's length, and one that mends the bad file.
  assets.write_level(1, playable(level_from_picture({"S"}), 12));
  assets.write_level(2, playable(level_from_picture({"S"}), 13));
  const Levels edited{{"Level0", 10.0f}, {"Level1", 12.0f}, {"Level2", 13.0f}};
  EXPECT_EQ(start("after edits"), edited);
  EXPECT_TRUE(log.contains("3 levels loaded, 1 from the level pack"));
  EXPECT_EQ(start("after that"), edited);
  EXPECT_TRUE(log.contains("3 levels loaded, 3 from the level pack"));

  fs::remove(assets.levels() / "Level0.json");
  EXPECT_EQ(start("after a removal"), (Levels{{"Level1", 12.0f}, {"Level2", 13.0f}}));
  EXPECT_TRUE(log.contains("2 levels loaded, 2 from the level pack"));
}

struct BadPack {
  const char* what;
  void (*spoil)(const fs::path& pack, const fs::path& folder);
  const char* note;
};

void PrintTo(const BadPack& c, std::ostream* os) {
  *os << c.what;
}

std::string file_bytes(const fs::path& file) {
  std::string bytes;
  EXPECT_TRUE(read_text_file(file, bytes, nullptr));
  return bytes;
}

void write_bytes(const fs::path& file, const std::string& bytes) {
  std::ofstream(file, std::ios::binary | std::ios::trunc) << bytes;
}

// The byte at `at` (from the end when negative) changed.
template <int at>
void flip(const fs::path& pack, const fs::path&) {
  std::string bytes = file_bytes(pack);
  const std::size_t i =
      at < 0 ? bytes.size() - static_cast<std::size_t>(-at) : static_cast<std::size_t>(at);
  bytes[i] = static_cast<char>(bytes[i] ^ 0x20);
  write_bytes(pack, bytes);
}

class RegistryBadPack : public RegistryPack, public testing::WithParamInterface<BadPack> {};

// Whatever is wrong with the pack, the levels are the files', the start says why it read them,
// and the pack it makes instead serves the next start.
TEST_P(RegistryBadPack, IsLoggedAndTheFilesAreRead) {
  assets.write_level(0, playable(level_from_picture({"S"}), 10));
  assets.write_level(1, playable(level_from_picture({"S"}), 11));
  EXPECT_EQ(start("first"), (Levels{{"Level0", 10.0f}, {"Level1", 11.0f}}));
  assets.write_level(1, playable(level_from_picture({"S"}), 21));
  GetParam().spoil(pack_file(), assets.levels());

  EXPECT_EQ(start("spoilt"), (Levels{{"Level0", 10.0f}, {"Level1", 21.0f}}));
  EXPECT_TRUE(
      log.contains(pack_file().string() + " " + GetParam().note + "; the level files are read"));
  EXPECT_TRUE(log.contains("2 levels loaded")) << "nothing from the pack";
  EXPECT_FALSE(log.contains("from the level pack"));
  EXPECT_EQ(start("next"), (Levels{{"Level0", 10.0f}, {"Level1", 21.0f}}));
  EXPECT_TRUE(log.contains("2 levels loaded, 2 from the level pack"));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, RegistryBadPack,
    testing::Values(BadPack{"cut short",
                            [](const fs::path& pack, const fs::path&) {
                              const std::string bytes = file_bytes(pack);
                              write_bytes(pack, bytes.substr(0, bytes.size() - 9));
                            },
                            "is damaged"},
                    BadPack{"empty",
                            [](const fs::path& pack, const fs::path&) { write_bytes(pack, ""); },
                            "is damaged"},
                    BadPack{"not a pack",
                            [](const fs::path& pack, const fs::path&) {
                              write_bytes(pack, "{ \"levels\": 2 }");
                            },
                            "is damaged"},
                    BadPack{"a byte of a level changed", flip<-3>, "is damaged"},
                    BadPack{"made by another build", flip<12>, "was made by another build"},
                    BadPack{"of another version", flip<4>, "was made by another build"},
                    BadPack{"made for another folder",
                            [](const fs::path& pack, const fs::path& folder) {
                              // The same levels, as read from another folder.
                              LevelPack other(folder / "elsewhere");
                              for (int n = 0; n < 2; ++n) {
                                const fs::path file =
                                    folder / ("Level" + std::to_string(n) + ".json");
                                const std::string text = file_bytes(file);
                                other.add(file.filename().string(), text,
                                          PackedLevel(*read_level_asset(text, nullptr)));
                              }
                              ASSERT_TRUE(other.save(pack, nullptr));
                            },
                            "was made for another level folder"}));

TEST(AuthoringNames, CutSuffixesAndMapTemplateNamesToTypesAndGroups) {
  struct Case {
    std::string name;
    std::string without_suffix;
    int type;
  };
  // The last column is the type of the name after cutting: "MapItemAlpha (3)" becomes
  // "MapItemAlpha", which gives 0. The empty name has no MapItem prefix and so gives 0, not -1.
  const Case cases[] = {{"MapItemAlpha (3)", "MapItemAlpha", 0},
                        {"GroundDefault", "GroundDefault", 0},
                        {"GroundTrigger (12)", "GroundTrigger", 0},
                        {"MapItemZulu", "MapItemZulu", 25},
                        {"MapItemCharlie", "MapItemCharlie", 2},
                        {"MapItemFoo", "MapItemFoo", -1},
                        {"MapItem", "MapItem", -1},
                        {"", "", 0}};
  const MapController names;
  for (const Case& c : cases) {
    EXPECT_EQ(LevelMessageCreater::eliminate_redundant_suffixes(c.name), c.without_suffix)
        << c.name;
    EXPECT_EQ(names.get_type_with_name(c.without_suffix), c.type) << c.name;
  }
  const LevelMessageCreater creater;
  EXPECT_EQ(creater.get_group(Group_Type::Default), "GroundDefault");
  EXPECT_EQ(creater.get_group(Group_Type::Trigger), "GroundTrigger");
  // For map items the group is only the prefix. Joined with the type's own name it makes the
  // template name, as "MapItem" and "Osacr" make "MapItemOsacr".
  EXPECT_EQ(creater.get_group(Group_Type::MapItem), "MapItem");
  EXPECT_EQ(creater.get_full_name(Type::Osacr), "Osacr");
  // 26 is one past the last type and gives an empty name instead of reading beyond the list.
  EXPECT_EQ(creater.get_full_name(static_cast<Type>(26)), "");
  EXPECT_EQ(creater.player_color, engine::Vec4(1, 1, 1, 1));
}

}  // namespace
}  // namespace pondrix
