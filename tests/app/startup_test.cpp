/*
 * Loads the start-up data from a scratch copy of the shipped folders, first untouched and then
 * with one deliberate mistake per case. The good copy must load without a word. Each damaged one
 * must be refused with a single line that names the file and the place, leaving the design values
 * installed earlier as they were. Those values are global, so the last test ends by restoring the
 * defaults.
 */
#include "app/startup.h"

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include <gtest/gtest.h>

#include "framework/design_values.h"
#include "map/asset_file.h"
#include "play/game_data.h"
#include "tests/support/scratch_dir.h"

namespace pondrix::app {
namespace {

namespace fs = std::filesystem;

// A copy of the shipped interface and designer folders (levels are not read at this point).
class AssetCopy : public testing_support::ScratchDir {
 public:
  AssetCopy() : ScratchDir("pondrix-start") {
    const fs::path shipped = pondrix::default_asset_dir();
    // A recursive copy creates only the last directory of its target, so the parent of UI has to
    // exist first.
    fs::create_directories(dir() / "Pondrix");
    fs::copy(shipped / "design", dir() / "design", fs::copy_options::recursive);
    fs::copy(shipped / "Pondrix" / "UI", dir() / "Pondrix" / "UI", fs::copy_options::recursive);
  }
  // Replaces the first `from` in a file by `to`.
  void edit(const fs::path& file, const std::string& from, const std::string& to) const {
    std::ifstream in(dir() / file);
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const std::size_t at = text.find(from);
    // Fails when the shipped file no longer holds the expected text. It returns from edit() only;
    // the calling test carries on with the file unchanged.
    ASSERT_NE(at, std::string::npos) << from;
    text.replace(at, from.size(), to);
    write(file, text);
  }
};

TEST(StartupTest, ShippedDataStarts) {
  AssetCopy assets;
  std::ostringstream err;
  EXPECT_TRUE(load_start_data(assets.dir(), err));
  EXPECT_EQ(err.str(), "");
  EXPECT_TRUE(game_ui().layout("canvas"));
}

TEST(StartupTest, ABadFileStopsTheStartWithItsOneLineAndInstallsNothing) {
  struct Case {
    fs::path file;
    std::string from, to;
    std::string line;  // after "<copy>/"
  };
  // Each replacement leaves the JSON well formed, so the refusal comes from the checks on fields,
  // names and values, not from the syntax.
  const Case cases[] = {
      {"Pondrix/UI/layer_step.json", R"("sprite": "button_green")",
       R"("sprite": "button_green", "colour": "#ffffff")",
       "Pondrix/UI/layer_step.json: Step/Card/BtnVideo: Image: unknown field \"colour\""},
      {"Pondrix/UI/canvas.json", R"({"name": "Layers"})", R"({"name": "Head"})",
       "Pondrix/UI/canvas.json: Canvas: two children named \"Head\" (paths must be unique)"},
      {"Pondrix/UI/sprites.json", R"("icon": "f00d")", R"("icon": "zz")",
       "Pondrix/UI/sprites.json: sprite \"icon_close\": field \"icon\": expected a code point in "
       "hex, such as \"f00d\""},
      {"design/joystick.json", R"("Floating")", R"("Sideways")",
       "design/joystick.json: field \"mode\": unknown value \"Sideways\" (one of Fixed, "
       "Floating, Dynamic)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file.string());
    // What a good start installed stays: a failed one changes nothing.
    DesignValues marked;
    // A marker: a failed load that still installed its values would replace it.
    marked.joystick.drag_threshold = 77;
    set_design_values(marked);
    // A fresh copy per case keeps the mistakes from piling up.
    AssetCopy assets;
    assets.edit(c.file, c.from, c.to);
    std::ostringstream err;
    EXPECT_FALSE(load_start_data(assets.dir(), err));
    // Joining the whole message as if it were a path just puts the copy's directory and a slash in
    // front of it.
    EXPECT_EQ(err.str(), (assets.dir() / c.line).string() + "\n");
    EXPECT_EQ(design_values().joystick.drag_threshold, 77);
  }
  set_design_values(DesignValues{});
}

}  // namespace
}  // namespace pondrix::app
