// pondrix-levels run as a program: what it prints and how it exits, on good and bad input.

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "map/asset_file.h"
#include "map/level_message.h"
#include "tests/map/board_picture.h"

namespace pondrix {
namespace {

namespace fs = std::filesystem;
using testing_support::level_from_picture;

// Without the variable, a binary at /b/tests/t gives /b after two parent steps, and so
// /b/tools/pondrix-levels/pondrix-levels.
fs::path tool_path() {
  fs::path build;
  if (const char* dir = std::getenv("PONDRIX_BUILD_DIR")) {
    build = dir;
  } else {
    // Run by hand: the test binary lives in <build>/tests/.
    build = fs::read_symlink("/proc/self/exe").parent_path().parent_path();
  }
  return build / "tools" / "pondrix-levels" / "pondrix-levels";
}

// A file that cannot be opened reads as an empty string, so a missing output shows up as a failed
// comparison in the test.
std::string slurp(const fs::path& file) {
  std::ifstream in(file);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

struct ToolRun {
  // Stays -1 when the run did not end by a normal exit, a value no exit status can have.
  int code = -1;
  std::string out;
  std::string err;
};

class LevelsTool : public testing::Test {
 protected:
  void SetUp() override {
    // A fatal failure in SetUp makes GoogleTest skip the test body, so an unbuilt tool is reported
    // once and not as a row of confusing mismatches.
    ASSERT_TRUE(fs::exists(tool_path())) << tool_path() << " is not built";
    // The process id keeps test binaries running at the same time apart; the removal clears what
    // an interrupted run with the same id may have left.
    dir = fs::temp_directory_path() / ("pondrix_levels_tool_" + std::to_string(getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir / "Pondrix" / "Cfg" / "Level");
  }
  void TearDown() override { fs::remove_all(dir); }

  // Runs the tool through the shell and waits for it. `args` goes into the command unquoted, so
  // callers put their own quotes around paths. Input comes from /dev/null, so the tool cannot wait
  // on a terminal, and both output files are overwritten by the next run, which is why their text
  // is copied into the result.
  ToolRun run(const std::string& args) {
    const std::string command = "'" + tool_path().string() + "' " + args + " >'" +
                                (dir / "out").string() + "' 2>'" + (dir / "err").string() +
                                "' </dev/null";
    const int status = std::system(command.c_str());
    ToolRun r;
    r.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    r.out = slurp(dir / "out");
    r.err = slurp(dir / "err");
    return r;
  }

  fs::path write(const std::string& name, const std::string& text) {
    const fs::path file = dir / name;
    fs::create_directories(file.parent_path());
    std::ofstream(file) << text;
    return file;
  }

  fs::path write_level(const std::string& name, const std::vector<std::string>& picture) {
    return write(name, level_message_text(level_from_picture(picture)));
  }

  fs::path dir;
};

// S is the start and o a tile still to paint. One move to the right slides over all three, so the
// level has 4 tiles, counting the start, and needs 1 move.
const std::vector<std::string> kCorridor = {"######", "#Sooo#", "######"};

TEST_F(LevelsTool, BadInputIsNamedAndExitsNonZero) {
  // Cut off inside the array, so it is not valid JSON. It also serves the --out case below: a path
  // under a regular file cannot be created.
  write("broken.json", R"({"camera_size": 40, "message": [)");
  LevelMessage unknown = level_from_picture(kCorridor);
  // Changes the second item, which the message reports by its zero-based index as item 1.
  unknown.message[1].item_name = "MapItemFoo";
  write("unknown.json", level_message_text(unknown));
  write_level("trap.json", {"#.##.", ".Soo#", "#o###", "#o#..", "###.."});
  // The wall in the middle cuts off the single tile on the right, hence the count of 1 in the
  // expected message.
  write_level("walled.json", {"#######", "#Soo#o#", "#######"});
  write_level("empty.json", {"####"});

  struct Case {
    std::string args;
    std::string message;  // expected in standard error
  };
  // Opens a shell quote that each case using it closes after the file name, as in missing.json'.
  const std::string d = "'" + dir.string() + "/";
  const Case cases[] = {
      {"solve " + d + "missing.json'", "missing.json: no such file"},
      {"solve " + d + "broken.json'", "broken.json: not a level record: not valid JSON"},
      {"solve " + d + "unknown.json'", "unknown.json: item 1 names no template: \"MapItemFoo\""},
      {"solve " + d + "trap.json'", "trap.json: no sequence of moves paints every tile"},
      {"solve " + d + "walled.json'", "walled.json: 1 tile(s) can never be painted"},
      {"show " + d + "empty.json'", "empty.json: the level has no slideway tile"},
      {"show " + d + "broken.json'", "broken.json: not a level record"},
      {"--assets " + d + "' solve 7", "Level7.json: no such file"},
      {"validate " + d + "nowhere'", "nowhere: no such folder"},
      {"generate 3 0 1", "BUDGET must be"},
      {"generate 3 twelve 1", "BUDGET must be"},
      {"generate 3 12", "generate takes INDEX BUDGET SEED"},
      {"generate 3 12 1 --out " + d + "broken.json/x'", "cannot be written"},
      {"frobnicate", "unknown command frobnicate"},
      {"solve", "solve takes one FILE or INDEX"},
      {"--assets", "--assets needs a value"},
      {"", "no command"},
  };
  for (const auto& c : cases) {
    const ToolRun r = run(c.args);
    EXPECT_EQ(r.code, 1) << c.args;
    // Looks for the message as a part of standard error, so the tool may print more around it,
    // such as the folder.
    EXPECT_NE(r.err.find(c.message), std::string::npos) << c.args << "\n" << r.err;
  }
}

TEST_F(LevelsTool, SolvesShowsAndGeneratesLevels) {
  // Stored under the asset layout so that the same file can be opened by path here and by index 0
  // through --assets below.
  const fs::path corridor = write_level("Pondrix/Cfg/Level/Level0.json", kCorridor);
  ToolRun r = run("solve '" + corridor.string() + "'");
  EXPECT_EQ(r.code, 0) << r.err;
  EXPECT_EQ(r.out, "right\n1 move (budget 1)\n");

  r = run("--assets '" + dir.string() + "' show 0");
  EXPECT_EQ(r.code, 0) << r.err;
  // Three rows of six characters, each with its newline, make 21; what show prints after the
  // picture is not checked here.
  EXPECT_EQ(r.out.substr(0, 21), "######\n#Sooo#\n######\n");

  const fs::path made = dir / "made.json";
  r = run("generate 40 17 9 --out '" + made.string() + "'");
  ASSERT_EQ(r.code, 0) << r.err;
  // The same index, budget and seed without --out print to standard output. Equality with the file
  // shows both that generation is repeatable and that the two ways out write the same bytes.
  const ToolRun again = run("generate 40 17 9");
  EXPECT_EQ(again.out, slurp(made));
  std::string error;
  EXPECT_TRUE(parse_level_message(slurp(made), &error)) << error;
}

TEST_F(LevelsTool, ValidateReportsEveryLevelAndTheNumberingGaps) {
  const fs::path levels = dir / "Pondrix" / "Cfg" / "Level";
  write_level("Pondrix/Cfg/Level/Level0.json", kCorridor);
  // A vertical corridor: one move up from S paints the second tile.
  write_level("Pondrix/Cfg/Level/Level1.json", {"###", "#o#", "#S#", "###"});
  ToolRun r = run("--assets '" + dir.string() + "' validate");
  EXPECT_EQ(r.code, 0) << r.err;
  EXPECT_EQ(r.out,
            "Level0: ok, 1 of 1 moves, 4 tiles\n"
            "Level1: ok, 1 of 1 moves, 2 tiles\n"
            "2 valid levels\n");

  // Level2 missing, Level3 within its budget of 12, Level4 with a wall the tiling table has no
  // mesh for, a stray name.
  write_level("Pondrix/Cfg/Level/Level3.json",
              {"#####", "###o#", "###o#", "#Soo#", "###o#", "#####"});
  // The cell in the middle is ground with track on seven sides. Its key lists the neighbours
  // clockwise from north, 1 for track and 2 for ground; the southeast one is ground, which puts
  // the 2 in fourth place: 11121111.
  const fs::path bare =
      write_level("Pondrix/Cfg/Level/Level4.json", {"#####", "#Soo#", "#o#o#", "#oo##", "#####"});
  write_level("Pondrix/Cfg/Level/Level03.json", kCorridor);
  // Given a folder, validate checks it directly; the run above reached the same folder through
  // --assets.
  r = run("validate '" + levels.string() + "'");
  EXPECT_EQ(r.code, 1);
  EXPECT_NE(r.out.find("Level2: INVALID: missing"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("Level3: ok, 3 of 12 moves"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find(bare.string() + ": INVALID: 1 ground cell(s) would have no wall mesh"),
            std::string::npos)
      << r.out;
  EXPECT_NE(
      r.out.find("  " + bare.string() + ": ground cell (2, 2) key 11121111 has no wall mesh\n"),
      std::string::npos)
      << r.out;
  EXPECT_NE(r.out.find((levels / "Level03.json").string() + ": INVALID: not named LevelN.json"),
            std::string::npos)
      << r.out;
  // Levels 0, 1 and 3 pass; the missing Level2, the bare wall in Level4 and the misnamed Level03
  // make the three invalid ones. The leading newline keeps a count such as 13 from matching.
  EXPECT_NE(r.out.find("\n3 valid levels\n"), std::string::npos) << r.out;
  EXPECT_NE(r.err.find("3 invalid level(s)"), std::string::npos) << r.err;

  // Bare walls leave the level solvable; show points at them.
  r = run("solve '" + bare.string() + "'");
  EXPECT_EQ(r.code, 0) << r.err;
  r = run("show '" + bare.string() + "'");
  EXPECT_EQ(r.code, 0) << r.err;
  EXPECT_NE(r.out.find("ground cell (2, 2) key 11121111 has no wall mesh\n"), std::string::npos)
      << r.out;
}

// The tool reads level files as the game does: a FIFO, a link to a device or a file far larger
// than any level is named with its reason, and the rest are still checked.
TEST_F(LevelsTool, ValidateNamesLevelFilesThatAreNotSmallRegularFiles) {
  const fs::path levels = dir / "Pondrix" / "Cfg" / "Level";
  write_level("Pondrix/Cfg/Level/Level0.json", kCorridor);
  // Opening a FIFO for reading blocks until a writer appears, and /dev/zero never ends, so the
  // tool has to look at the file type before it reads; otherwise this test would hang.
  ASSERT_EQ(mkfifo((levels / "Level1.json").c_str(), 0600), 0);
  fs::create_symlink("/dev/zero", levels / "Level2.json");
  // Spaces after a JSON value are allowed, so the text is still a good level and size is the one
  // reason to refuse it. The padding alone equals the limit, and the level text takes the file
  // over it.
  write("Pondrix/Cfg/Level/Level3.json",
        level_message_text(level_from_picture(kCorridor)) + std::string(kMaxAssetFileBytes, ' '));
  const ToolRun r = run("validate '" + levels.string() + "'");
  EXPECT_EQ(r.code, 1);
  // The good level is still reported although the other three fail.
  EXPECT_NE(r.out.find("Level0: ok"), std::string::npos) << r.out;
  for (const char* name : {"Level1.json", "Level2.json"}) {
    EXPECT_NE(r.out.find((levels / name).string() + ": not a regular file"), std::string::npos)
        << r.out;
  }
  EXPECT_NE(r.out.find((levels / "Level3.json").string() + ": larger than 1048576 bytes"),
            std::string::npos)
      << r.out;
}

}  // namespace
}  // namespace pondrix
