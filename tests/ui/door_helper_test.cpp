/*
 * Checks a panel that jumps to a level by number: text typed in the field becomes `index` when the
 * edit ends, and a click on the level button builds the board from that level's asset. The fixture
 * starts on level 3 and keeps a copy of the saved player data, so the tests can show that a jump
 * replaces the board but not the player's progress. Typing alone builds nothing; the click must
 * follow it.
 */
#include "ui/door_helper.h"

#include <string>

#include <gtest/gtest.h>

#include "engine/ui/canvas.h"
#include "engine/ui/input_field.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "map/level_creater.h"
#include "tests/map/board_fixture.h"
#include "tests/map/board_picture.h"
#include "ui/level_helper.h"

namespace pondrix {
namespace {

using engine::GameObject;

// Thirteen level assets, 0 to 12, each a corridor one tile longer than the last, the door
// layer with its field, and a level label.
class DoorTest : public testing_support::BoardFixture {
 protected:
  void SetUp() override {
    BoardFixture::SetUp();
    for (int n = 0; n <= 12; ++n) {
      // Level n is `#S`, n times `o` and `#`, so it has n + 3 tiles: 6 for level 3 and 15 for
      // level 12. The length of the board therefore tells which level was built.
      assets.write_level(n, testing_support::playable(testing_support::level_from_picture(
                                {"#S" + std::string(static_cast<std::size_t>(n), 'o') + "#"})));
    }
    GameObject& canvas = scene->create_object("Canvas");
    canvas.add_component<engine::Canvas>();
    label = &canvas.create_child("Level").add_component<engine::Text>();
    label->game_object().add_component<LevelHelper>();
    GameObject& layer = canvas.create_child("Door");
    GameObject& field_object = layer.create_child("InputField");
    field_object.add_component<engine::RectTransform>();
    field = &field_object.add_component<engine::InputField>();
    door = &layer.add_component<DoorHelper>();
    compose(3);
    frames(3, 0.021);
    // Sent by hand so that the label has its text before the test starts. It shows the level plus
    // one, so level 3 reads "Level 4".
    EventController::SendMessage(UIEvent::Update_Level);
    saved_before = store.get_string(hub->player_data.key());
  }

  // Types `text` and ends the edit, as a player does.
  void type(const std::string& text) {
    field->activate();
    field->set_text(text);
    field->deactivate();
  }
  [[nodiscard]] std::string built() const {
    // The name comes from the board that stands now, so it changes only when another level has
    // really been built.
    return board().get_component<LevelCreater>()->level_name;
  }

  engine::Text* label = nullptr;
  engine::InputField* field = nullptr;
  DoorHelper* door = nullptr;
  std::string saved_before;
};

TEST_F(DoorTest, TwelveTypedBuildsLevelAssetTwelveAndLeavesTheSavedLevelAndLabelAlone) {
  ASSERT_EQ(built(), "Level3");
  ASSERT_EQ(label->text, "Level 4");
  EXPECT_EQ(door->input.get(), field) << "found by its child name";
  type("12");
  EXPECT_EQ(door->index, 12);
  door->on_click_level();
  EXPECT_EQ(built(), "Level12");
  frames(3, 0.021);
  EXPECT_EQ(board().child_count(), 15u) << "the corridor of level 12";
  EXPECT_EQ(hub->player_data.level, 3);
  EXPECT_EQ(store.get_string(hub->player_data.key()), saved_before);
  EXPECT_EQ(label->text, "Level 4");
}

// One sign and spaces around the number are accepted. Fractions, trailing letters, inner spaces, a
// lone or doubled sign, digits other than 0 to 9 and values too large for an int are refused.
TEST_F(DoorTest, OnlyWholeNumbersChangeTheIndex) {
  const struct {
    const char* typed;
    int index;
  } cases[] = {
      {"7", 7},   {" 5 ", 5}, {"+6", 6},  {"-2", -2},         {"0", 0}, {"", 0},    {"abc", 0},
      {"1.5", 0}, {"12a", 0}, {"3 4", 0}, {"99999999999", 0}, {"+", 0}, {"--1", 0}, {"٣", 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.typed);
    door->index = 0;
    type(c.typed);
    EXPECT_EQ(door->index, c.index);
  }
  // In the table a refused text and a typed 0 both end at 0. Starting from 9 shows that a refusal
  // keeps the old index and does not reset it.
  type("9");
  type("nine");
  EXPECT_EQ(door->index, 9) << "text that is not a number leaves the last index";
}

TEST_F(DoorTest, AnIndexWithoutALevelAssetIsRefusedAndTheBoardStays) {
  // 13 is one past the last asset. -1 is a valid number and does reach `index`, so it is the click
  // that has to refuse it.
  for (const char* typed : {"13", "200", "-1"}) {
    SCOPED_TRACE(typed);
    GameObject* before = map->current_board();
    type(typed);
    door->on_click_level();
    frames(2, 0.021);
    // Comparing the pointer also catches a rebuild of the same level, which the name alone would
    // not show.
    EXPECT_EQ(map->current_board(), before);
    EXPECT_EQ(built(), "Level3");
    EXPECT_TRUE(log.contains(std::string("DoorHelper: no level asset ") + typed +
                             "; the board is unchanged"));
  }
}

TEST_F(DoorTest, TheMoneyAndHideButtonsDoNothing) {
  GameObject* before = map->current_board();
  door->on_click_money();
  door->on_click_hide();
  EXPECT_EQ(map->current_board(), before);
  EXPECT_TRUE(door->game_object().active_self());
  EXPECT_EQ(hub->player_data.default_currency, 0);
}

}  // namespace
}  // namespace pondrix
