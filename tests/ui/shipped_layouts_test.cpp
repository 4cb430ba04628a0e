/*
 * Loads the shipped game data once for the whole suite and compares its layouts with the tables
 * the code relies on: the folder's files, the looked-up paths and the layer names. Each test first
 * asserts that the data loaded, because everything after that dereferences it. The last test also
 * builds the layers into a scene to see how they start.
 */
#include <algorithm>
#include <filesystem>
#include <set>
#include <string>

#include <gtest/gtest.h>

#include "engine/ui/ui_library.h"
#include "map/asset_file.h"
#include "play/game_data.h"
#include "play/interface_paths.h"
#include "ui/layer_group.h"

namespace pondrix {
namespace {

const std::filesystem::path kAssets = pondrix::default_asset_dir();

class ShippedLayoutsTest : public ::testing::Test {
 protected:
  // The optional is kept behind a pointer even when loading fails, so every test can dereference
  // data and print load_error.
  static void SetUpTestSuite() {
    std::string error;
    data = new std::optional<GameData>(load_game_data(kAssets, &error));
    load_error = error;
  }
  static void TearDownTestSuite() {
    delete data;
    data = nullptr;
  }
  static inline std::optional<GameData>* data = nullptr;
  static inline std::string load_error;
};

TEST_F(ShippedLayoutsTest, EveryInterfaceAndDesignerFileLoads) {
  ASSERT_TRUE(*data) << load_error;
  // Every .json file of the folder is a layout or the sprite sheet, and each one was read.
  std::size_t files = 0;
  for (const auto& entry : std::filesystem::directory_iterator(kAssets / "Pondrix" / "UI")) {
    if (entry.path().extension() == ".json") ++files;
  }
  // The one added file is the sprite sheet, which is not counted among the layouts.
  EXPECT_EQ((*data)->ui.layouts().size() + 1, files);
  EXPECT_GT((*data)->ui.sprites().size(), 0u);
}

TEST_F(ShippedLayoutsTest, EveryPathTheCodeLooksUpExists) {
  ASSERT_TRUE(*data) << load_error;
  for (const ui_paths::LookedUp& looked : ui_paths::kLookedUp) {
    const engine::Layout* layout = (*data)->ui.layout(looked.layout);
    ASSERT_TRUE(layout) << looked.layout;
    EXPECT_TRUE(layout->has_path(looked.path)) << looked.layout << ": " << looked.path;
  }
}

TEST_F(ShippedLayoutsTest, TheLayerFilesAreTheLayerTable) {
  ASSERT_TRUE(*data) << load_error;
  std::set<std::string> built;
  for (const ui_paths::LayerFile& file : ui_paths::kLayerFiles) {
    const engine::Layout* layout = (*data)->ui.layout(file.layout);
    ASSERT_TRUE(layout) << file.layout;
    // The name of the layout's root object has to equal the layer name.
    EXPECT_EQ(layout->name(), file.layer) << file.layout;
    built.insert(std::string(file.layer));
  }
  std::set<std::string> table;
  for (const std::string_view child : LayerGroup::layer_children()) table.emplace(child);
  // Comparing whole sets catches both a layer without a file and a file without a layer.
  EXPECT_EQ(built, table);
  // The layer root is not in the canvas file: the layers are built under it from their files.
  const engine::Layout* canvas = (*data)->ui.layout(ui_paths::kCanvasLayout);
  ASSERT_TRUE(canvas);
  for (const std::string& layer : table) {
    // A layer also present in the canvas file would exist twice under the same path.
    EXPECT_FALSE(canvas->has_path(std::string(ui_paths::kLayers) + "/" + layer)) << layer;
  }
}

TEST_F(ShippedLayoutsTest, LayersStartClosed) {
  ASSERT_TRUE(*data) << load_error;
  engine::Scene scene;
  for (const ui_paths::LayerFile& file : ui_paths::kLayerFiles) {
    const engine::GameObject& layer = (*data)->ui.layout(file.layout)->build(scene);
    // The layer's own flag is read, so the state of a parent cannot hide a wrong value.
    EXPECT_FALSE(layer.active_self()) << file.layer;
  }
}

}  // namespace
}  // namespace pondrix
