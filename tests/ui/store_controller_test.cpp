/*
 * Runs the shipped store layout over small skin tables and checks the tiles, the unlock panel,
 * buying and the tabs. Each test calls build(), which loads the scene, fills the player record and
 * runs the frame in which the store makes its tiles and hides itself; open() then shows it through
 * the layer group and refreshes the tiles. Clicking a tile puts its skin in use or opens the
 * unlock panel, and the star and video handlers finish the purchase. Results are read from the
 * record, the saved text, the tile objects and the recorded events.
 */
#include "ui/store_controller.h"

#include <algorithm>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/game_object.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "map/resources_controller.h"
#include "play/game_data.h"
#include "play/interface_paths.h"
#include "tests/ui/hub_fixture.h"
#include "ui/layer_group.h"

namespace pondrix {
namespace {

// The tints of the star button: white when the price can be paid, half grey when it cannot.
constexpr engine::Vec4 kStoreTestWhite{1, 1, 1, 1};
constexpr engine::Vec4 kStoreTestGrey{0.5f, 0.5f, 0.5f, 1};

// Level 0 (free), Level 10, Star 300, Video 4, Star 50.
constexpr const char* kStoreTable = R"({"skin_data":[
  {"selling":0,"selling_type":0},{"selling":10,"selling_type":0},{"selling":300,"selling_type":1},
  {"selling":4,"selling_type":2},{"selling":50,"selling_type":1}]})";

// Gives a table of free skins; table_of(2) is {"skin_data":[{"selling":0},{"selling":0}]}, and 0
// gives an empty list. The comma goes before every entry but the first, which keeps the JSON
// valid.
std::string table_of(int skins) {
  std::string text = R"({"skin_data":[)";
  for (int i = 0; i < skins; ++i) text += std::string(i ? "," : "") + R"({"selling":0})";
  return text + "]}";
}

// The shipped store layer among the layers, its pages and the shipped tile template, over a
// skin table the test chooses; the record is set before the scene loads.
class StoreTest : public testing_support::HubFixture {
 protected:
  // The skin table, the pages and the tile template are all in place before the scene loads, since
  // the first frame builds the tiles from them.
  void build(const std::string& table, int level = 0, std::vector<int> skins = {0}, int used = 0,
             int currency = 0) {
    auto& resources =
        scene->create_object("ResourcesController").add_component<ResourcesController>();
    resources.player_skin_cfg = table;
    const engine::UiLibrary& ui = game_ui();
    engine::GameObject& layers = canvas->create_child("Layers");
    for (const ui_paths::LayerFile& file : ui_paths::kLayerFiles) {
      if (file.layer == "Store") {
        store_object = &ui.layout(file.layout)->build(*scene, &layers);
      } else {
        // The other layers are empty, inactive objects; only their names are needed here, for the
        // group that switches between layers.
        layers.create_child(std::string(file.layer)).set_active(false);
      }
    }
    group = &layers.add_component<LayerGroup>();
    store = &store_object->add_component<StoreController>();
    engine::GameObject& tile = ui.layout(ui_paths::kStoreItemLayout)->build_template(*scene);
    // The order matters: page 0 is the player page and page 1 the brick page. Both use the same
    // tile template.
    const char* const pages[] = {ui_paths::kStorePlayerPage, ui_paths::kStoreBrickPage};
    for (std::size_t i = 0; i < 2; ++i) {
      auto& page = store_object->find(pages[i])->add_component<StorePageHelper>();
      page.store_item_prefab = tile;
      store->m_pages[i] = page;
    }
    // The layout starts closed, and an inactive store would not run the first frame that builds
    // its grid.
    store_object->set_active(true);
    events.listen(UIEvent::Skin_Change, "Skin_Change");
    events.listen(UIEvent::Default_Currency, "Default_Currency");
    scene->load();
    // The record is filled before the first frame runs, so the tiles are built from these values.
    // The save makes the stored text agree with them.
    record().level = level;
    record().skins = std::move(skins);
    record().used_skin = used;
    record().default_currency = currency;
    record().save();
    frames(1);
    // Events from the setup are dropped, so that count() reports only what the test causes.
    events.sent.clear();
  }

  // The frame after opening lets the tiles catch up with the record.
  void open() {
    group->open_layer("Store");
    frames(1);
  }
  [[nodiscard]] engine::GameObject& grid() const {
    return *store_object->find(std::string(ui_paths::kStorePlayerPage) + "/" +
                               ui_paths::kStorePageGrid);
  }
  // A tile's object is named by its skin index, so tile(2) looks up the child "2". The index must
  // exist, because the result is dereferenced unchecked.
  [[nodiscard]] StoreItemHelper& tile(int index) const {
    return *grid().find(std::to_string(index))->get_component<StoreItemHelper>();
  }
  // A missing path counts as not shown, and so does an object under a hidden parent, which is how
  // the player would see it.
  [[nodiscard]] bool shown(const char* path) const {
    const engine::GameObject* object = store_object->find(path);
    return object && object->active_in_hierarchy();
  }
  // Only the object's own flag is read, so the answer holds even while a parent is hidden.
  [[nodiscard]] bool tile_shows(int index, const char* path) const {
    return tile(index).game_object().find(path)->active_self();
  }
  [[nodiscard]] std::string tile_text(int index, const char* path) const {
    return tile(index).game_object().find(path)->get_component<engine::Text>()->text;
  }
  engine::Button& button(const char* path) const {
    return *store_object->find(path)->get_component<engine::Button>();
  }
  [[nodiscard]] int count(const std::string& name) const {
    return static_cast<int>(std::ranges::count(events.sent, name));
  }

  engine::GameObject* store_object = nullptr;
  StoreController* store = nullptr;
  LayerGroup* group = nullptr;
};

TEST_F(StoreTest, TheFirstFrameBuildsAGridOfStartedRowsAndHidesTheStore) {
  // Three tiles go in a row and a started row counts in full: 7 skins need 3 rows and 17 need 6.
  // The empty table must give no row at all.
  const struct {
    int skins;
    int rows;
  } cases[] = {{6, 2}, {7, 3}, {1, 1}, {17, 6}, {0, 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.skins);
    replace_scene();
    build(table_of(c.skins));
    EXPECT_FALSE(store_object->active_self()) << "hidden after its first frame";
    ASSERT_EQ(grid().child_count(), static_cast<std::size_t>(c.skins));
    for (int i = 0; i < c.skins; ++i) EXPECT_EQ(grid().child(i)->name(), std::to_string(i));
    // The grid grows by 236 for each row, so 7 skins make it 3 * 236 = 708 high.
    EXPECT_FLOAT_EQ(grid().get_component<engine::RectTransform>()->size_delta.y,
                    static_cast<float>(c.rows) * 236.0f);
  }
}

TEST_F(StoreTest, TilesShowTheirStateAndRefreshEachOpening) {
  build(kStoreTable, /*level=*/3, /*skins=*/{0, 2}, /*used=*/2);
  open();
  // Level 3 against a condition of 10 reads "3/10". Skin 2 has a price too, but it is owned and in
  // use, so it shows the mark and no locked group.
  const struct {
    int index;
    Store_Item_State state;
    bool fog, mark;
    const char* group;  // the one locked group shown, or null
    const char* text_path;
    const char* text;
  } cases[] = {
      {0, Store_Item_State::Unlock, false, false, nullptr, nullptr, nullptr},
      {1, Store_Item_State::Locked, true, false, "Progress", "Progress/Progress", "3/10"},
      {2, Store_Item_State::Used, false, true, nullptr, nullptr, nullptr},
      {3, Store_Item_State::Locked, true, false, "Video", "Video/Text", "X 4"},
      {4, Store_Item_State::Locked, true, false, "Star", "Star/Text", "50"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.index);
    EXPECT_EQ(tile(c.index).m_state, c.state);
    EXPECT_EQ(tile_shows(c.index, "Fog"), c.fog);
    EXPECT_EQ(tile_shows(c.index, "back"), c.mark);
    for (const char* group : {"Progress", "Video", "Star"}) {
      // Each group is compared with the expected one, so a second group left visible fails as well
      // as a missing one.
      EXPECT_EQ(tile_shows(c.index, group), c.group && std::string(c.group) == group) << group;
    }
    if (c.text_path) {
      EXPECT_EQ(tile_text(c.index, c.text_path), c.text);
    }
  }
  // The level skin unlocks by the level counter alone; the tiles catch up when the store opens.
  store->on_click_close();
  // Seven calls take the level from 3 to 10, exactly the value that skin 1 asks for.
  for (int i = 0; i < 7; ++i) record().level_up_call();
  open();
  EXPECT_EQ(tile(1).m_state, Store_Item_State::Unlock);
  EXPECT_FALSE(tile_shows(1, "Fog"));
  // Becoming unlocked does not put a skin in use, so nobody is told of a change.
  EXPECT_EQ(count("Skin_Change"), 0);
}

TEST_F(StoreTest, TheUnlockPanelExplainsTheConditionAndPricesTheBuy) {
  // 299 and 300 sit on either side of the price of skin 2. The level skin is tried with 1000 to
  // show that currency does not matter to it.
  const struct {
    int index;
    int currency;
    const char* tips;
    bool affordable;
  } cases[] = {
      {1, 1000, ui_paths::kStoreLevelTips, false},
      {2, 299, ui_paths::kStoreCashTips, false},
      {2, 300, ui_paths::kStoreCashTips, true},
      {3, 0, ui_paths::kStoreVideoTips, false},
  };
  build(kStoreTable);
  open();
  for (const auto& c : cases) {
    // The trace number holds both values: 20299 means tile 2 with a currency of 299.
    SCOPED_TRACE(c.index * 10000 + c.currency);
    // The currency is set before the click, because the click is what opens the panel and prices
    // the button.
    record().default_currency = c.currency;
    tile(c.index).on_click_me();
    EXPECT_TRUE(shown(ui_paths::kStoreUnlock));
    EXPECT_EQ(store->choice_index, c.index);
    for (const char* tips :
         {ui_paths::kStoreLevelTips, ui_paths::kStoreCashTips, ui_paths::kStoreVideoTips}) {
      EXPECT_EQ(shown(tips), std::string(tips) == c.tips) << tips;
    }
    if (std::string(c.tips) == ui_paths::kStoreCashTips) {
      EXPECT_EQ(store->star_need->text, "300");
      EXPECT_EQ(button(ui_paths::kStoreStarButton).interactable, c.affordable);
      const auto* image =
          store_object->find(ui_paths::kStoreStarButton)->get_component<engine::Image>();
      EXPECT_EQ(image->color, c.affordable ? kStoreTestWhite : kStoreTestGrey);
      EXPECT_EQ(shown(ui_paths::kStoreShort), !c.affordable);
    }
    // Closing the panel between cases makes the next click open it again, so a panel left over
    // from the last case cannot pass for a new one.
    store->on_click_unlock_close();
    EXPECT_FALSE(shown(ui_paths::kStoreUnlock));
  }
}

TEST_F(StoreTest, BuyingSpendsThePriceOnTheButtonAndPutsTheSkinInUse) {
  const struct {
    int currency;
    bool bought;
    int left;
  } cases[] = {{299, false, 299}, {300, true, 0}, {1000, true, 700}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.currency);
    replace_scene();
    build(kStoreTable, 0, {0}, 0, c.currency);
    open();
    tile(2).on_click_me();
    // The handler is called directly, past the button's interactable flag. With 299 the handler
    // itself has to refuse.
    store->on_click_unlock_star();
    EXPECT_EQ(record().default_currency, c.left);
    EXPECT_EQ(record().used_skin, c.bought ? 2 : 0);
    // Counting the entries also catches a skin that is added twice.
    EXPECT_EQ(std::ranges::count(record().skins, 2), c.bought ? 1 : 0);
    EXPECT_EQ(count("Skin_Change"), c.bought ? 1 : 0);
    EXPECT_EQ(count("Default_Currency"), c.bought ? 1 : 0);
    EXPECT_EQ(shown(ui_paths::kStoreUnlock), !c.bought);
    EXPECT_EQ(tile(2).m_state, c.bought ? Store_Item_State::Used : Store_Item_State::Locked);
    EXPECT_EQ(tile_shows(0, "back"), !c.bought) << "the old tile loses its mark";
    // The saved text is searched as well, so a purchase that changed only the record in memory
    // would fail.
    EXPECT_NE(saved().find(c.bought ? "\"used_skin\":2" : "\"used_skin\":0"), std::string::npos);
  }
}

TEST_F(StoreTest, APriceTextThatIsNoPriceBuysNothing) {
  // The price is taken from the text on the button, so that text has to be a whole number that is
  // not negative. "-300" would otherwise add to the currency, and "300x" must not be read as 300.
  // With 500 in hand, a lack of currency cannot be the reason for the refusal.
  for (const char* text : {"-300", "abc", "", "300x"}) {
    SCOPED_TRACE(text);
    replace_scene();
    build(kStoreTable, 0, {0}, 0, 500);
    open();
    tile(2).on_click_me();
    store->star_need->text = text;
    store->on_click_unlock_star();
    EXPECT_EQ(record().default_currency, 500);
    EXPECT_EQ(record().skins, std::vector<int>{0});
    EXPECT_TRUE(log.contains("is not a price"));
  }
}

TEST_F(StoreTest, UsingAnUnlockedSkinMovesTheMarkAndTellsOnce) {
  // Three skins are owned, so the click on tile 4 needs no purchase and only moves the use from 0
  // to 4.
  build(kStoreTable, 0, {0, 2, 4}, 0);
  open();
  tile(4).on_click_me();
  EXPECT_EQ(record().used_skin, 4);
  EXPECT_EQ(count("Skin_Change"), 1);
  EXPECT_FALSE(tile_shows(0, "back"));
  EXPECT_TRUE(tile_shows(4, "back"));
  EXPECT_EQ(tile(0).m_state, Store_Item_State::Unlock);
  EXPECT_EQ(tile(4).m_state, Store_Item_State::Used);
  // The tile in use only previews.
  tile(4).on_click_me();
  EXPECT_EQ(count("Skin_Change"), 1);
  EXPECT_FALSE(shown(ui_paths::kStoreUnlock));
  // Using a skin that is already owned must not enter it in the list again.
  EXPECT_EQ(record().skins, (std::vector<int>{0, 2, 4}));
}

TEST_F(StoreTest, AVideoUnlocksOnlyWhenItCompletes) {
  build(kStoreTable);
  open();
  tile(3).on_click_me();
  store->on_click_unlock_video();
  // The second request comes while the first is unanswered and must be ignored. Otherwise one
  // unlock could ask for two videos.
  store->on_click_unlock_video();
  EXPECT_EQ(videos_asked(), 1u) << "one video at a time";
  answer_video(false);
  EXPECT_EQ(record().skins, std::vector<int>{0});
  EXPECT_TRUE(shown(ui_paths::kStoreUnlock)) << "a failed video leaves the panel open";
  // Asking again works only if the failed answer ended the waiting state; the count of 2 shows
  // that it did.
  store->on_click_unlock_video();
  EXPECT_EQ(videos_asked(), 2u);
  answer_video(true);
  EXPECT_EQ(record().skins, (std::vector<int>{0, 3}));
  EXPECT_EQ(record().used_skin, 3);
  EXPECT_EQ(count("Skin_Change"), 1);
  EXPECT_FALSE(shown(ui_paths::kStoreUnlock));
  EXPECT_EQ(tile(3).m_state, Store_Item_State::Used);
  EXPECT_FALSE(tile_shows(0, "back"));
}

TEST_F(StoreTest, EitherTabShowsThePlayerPage) {
  build(kStoreTable, 0, {0, 4}, 4);
  open();
  for (const char* tab : {ui_paths::kStoreBrickTab, ui_paths::kStorePlayerTab}) {
    SCOPED_TRACE(tab);
    // A choice other than the skin in use is planted first. Each tab has to set it back to 4, the
    // skin in use, so the old value cannot survive the press.
    store->choice_index = 2;
    // Pressing the button rather than calling the handler also checks that the two are connected.
    EXPECT_TRUE(button(tab).press());
    EXPECT_TRUE(shown(ui_paths::kStorePlayerPage));
    EXPECT_FALSE(shown(ui_paths::kStoreBrickPage));
    EXPECT_EQ(store->choice_index, 4);
  }
  EXPECT_TRUE(button(ui_paths::kStoreCloseButton).back_button);
  EXPECT_TRUE(button(ui_paths::kStoreCloseButton).press());
  EXPECT_FALSE(store_object->active_self());
}

}  // namespace
}  // namespace pondrix
