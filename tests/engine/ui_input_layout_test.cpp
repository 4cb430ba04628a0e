#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/game_object.h"
#include "engine/core/scene.h"
#include "engine/ui/canvas.h"
#include "engine/ui/content_size_fitter.h"
#include "engine/ui/event_system.h"
#include "engine/ui/grid_layout_group.h"
#include "engine/ui/image.h"
#include "engine/ui/input_field.h"
#include "engine/ui/layout.h"
#include "engine/ui/pointer_input.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "tests/engine/ui_frames.h"

namespace engine {
namespace {

RectTransform& place(GameObject& o, Vec2 centre, Vec2 size) {
  auto& rt = o.add_component<RectTransform>();
  rt.anchor_min = rt.anchor_max = {0, 0};
  rt.anchored_position = centre;
  rt.size_delta = size;
  return rt;
}

class InputFieldTest : public ::testing::Test {
 protected:
  InputFieldTest() {
    GameObject& canvas = scene_.create_object("Canvas");
    canvas.add_component<Canvas>();
    GameObject& box = canvas.create_child("Name");
    place(box, {375, 700}, {500, 80});
    box.add_component<Image>();
    field_ = &box.add_component<InputField>();
    GameObject& shown = box.create_child("Text");
    shown.add_component<RectTransform>().stretch();
    text_ = &shown.add_component<Text>();
    GameObject& hint = box.create_child("Placeholder");
    hint.add_component<RectTransform>().stretch();
    hint.add_component<Text>().text = "输入名字";
    field_->text_component = text_;
    field_->placeholder = hint;
    placeholder_ = &hint;
    field_->on_end_edit.add_listener([this](const std::string& s) { ended_.push_back(s); });
    frame();
  }
  void frame(const std::function<void(PointerInput&)>& feed = {}) { ui_frame(scene_, feed); }
  void tap(Vec2 at) { ui_tap(scene_, at); }
  void key(Key k) {
    frame([&](PointerInput& in) { in.key(k, true); });
    frame([&](PointerInput& in) { in.key(k, false); });
  }
  [[nodiscard]] bool wants_text() { return scene_.service<PointerInput>().text_input_wanted(); }

  // Before the scene: the field's last edit ends while the scene is torn down.
  std::vector<std::string> ended_;
  Scene scene_;
  InputField* field_ = nullptr;
  Text* text_ = nullptr;
  GameObject* placeholder_ = nullptr;
};

TEST_F(InputFieldTest, ChineseTypedThroughTheImeEndsInTheTextAndTheEditEndsOnce) {
  EXPECT_FALSE(wants_text());
  tap({375, 700});
  ASSERT_TRUE(field_->is_focused());
  EXPECT_TRUE(wants_text());
  EXPECT_TRUE(scene_.service<EventSystem>().keyboard_captured());

  // The IME composes "zhong wen" first: shown, but not text yet.
  frame([](PointerInput& in) { in.text_editing("zhong", 5); });
  EXPECT_EQ(field_->text(), "");
  EXPECT_EQ(text_->text, "zhong");
  EXPECT_FALSE(placeholder_->active_self());
  // Backspace inside a composition is the IME's: the text is untouched.
  frame([](PointerInput& in) {
    in.key(Key::backspace, true);
    in.text_editing("zhon", 4);
  });
  frame([](PointerInput& in) { in.key(Key::backspace, false); });
  EXPECT_EQ(field_->text(), "");
  // The word is picked: the composition ends and the characters arrive.
  frame([](PointerInput& in) {
    in.text_editing("", 0);
    in.text_input("中文");
  });
  EXPECT_EQ(field_->text(), "中文");
  EXPECT_EQ(text_->text, "中文");
  EXPECT_EQ(field_->caret(), 2);
  // Typed, deleted and typed again within one frame: the order holds.
  frame([](PointerInput& in) {
    in.text_input("a");
    in.key(Key::backspace, true);
    in.text_input("好");
  });
  frame([](PointerInput& in) { in.key(Key::backspace, false); });
  EXPECT_EQ(field_->text(), "中文好");
  // Backspace removes a whole character, not a byte.
  key(Key::backspace);
  EXPECT_EQ(field_->text(), "中文");
  // A composition in the middle shows at the caret.
  key(Key::left);
  frame([](PointerInput& in) { in.text_editing("ying", 4); });
  EXPECT_EQ(text_->text, "中ying文");
  frame([](PointerInput& in) { in.text_input("英"); });
  EXPECT_EQ(field_->text(), "中英文");
  EXPECT_TRUE(ended_.empty());

  key(Key::enter);
  EXPECT_FALSE(field_->is_focused());
  EXPECT_FALSE(wants_text());
  EXPECT_EQ(ended_, (std::vector<std::string>{"中英文"}));
  // Typing with no focus goes nowhere.
  frame([](PointerInput& in) { in.text_input("x"); });
  EXPECT_EQ(field_->text(), "中英文");
}

TEST_F(InputFieldTest, FocusEndsOnAPressElsewhereOrEscapeAndAnUnfinishedWordIsDropped) {
  tap({375, 700});
  frame([](PointerInput& in) { in.text_editing("ni", 2); });
  tap({375, 200});  // on the game, not on an element
  EXPECT_FALSE(field_->is_focused());
  EXPECT_EQ(ended_, (std::vector<std::string>{""}));
  EXPECT_EQ(text_->text, "");
  EXPECT_TRUE(placeholder_->active_self());

  tap({375, 700});
  frame([](PointerInput& in) { in.text_input("ok"); });
  key(Key::escape);
  EXPECT_FALSE(field_->is_focused());
  EXPECT_EQ(ended_, (std::vector<std::string>{"", "ok"}));
  // Hidden while focused: the edit ends too.
  tap({375, 700});
  field_->game_object().set_active(false);
  EXPECT_EQ(ended_.size(), 3u);
  frame();
  EXPECT_FALSE(wants_text());
}

TEST_F(InputFieldTest, TheLimitCountsCharactersAndLineBreaksStayOutOfOneLine) {
  field_->character_limit = 3;
  tap({375, 700});
  frame([](PointerInput& in) { in.text_input("中文\n字符"); });
  EXPECT_EQ(field_->text(), "中文字");
  field_->set_text("abcdef");
  EXPECT_EQ(field_->text(), "abc");
  // A stray byte is one character: it neither crashes nor eats its neighbours.
  field_->set_text(std::string("a\xff") + "b");
  EXPECT_EQ(field_->text().size(), 3u);
  field_->backspace();
  EXPECT_EQ(field_->text(), "a\xff");
}

TEST_F(InputFieldTest, ADisabledFieldTakesNoFocus) {
  field_->interactable = false;
  tap({375, 700});
  EXPECT_FALSE(field_->is_focused());
  EXPECT_FALSE(wants_text());
}

// A grid of 100 x 50 cells, 10 apart, 3 columns, 20 padding (left 20, top 30), in content
// pinned to the top of a 750 x 1334 canvas.
class GridTest : public ::testing::Test {
 protected:
  GridTest() {
    GameObject& canvas = scene_.create_object("Canvas");
    canvas.add_component<Canvas>();
    content_ = &canvas.create_child("Content");
    auto& rt = content_->add_component<RectTransform>();
    rt.anchor_min = {0, 1};
    rt.anchor_max = {0, 1};
    rt.pivot = {0, 1};
    rt.size_delta = {500, 10};
    grid_ = &content_->add_component<GridLayoutGroup>();
    grid_->cell_size = {100, 50};
    grid_->spacing = {10, 10};
    grid_->padding = {20, 20, 30, 30};
    grid_->constraint_count = 3;
    fitter_ = &content_->add_component<ContentSizeFitter>();
    for (int i = 0; i < 7; ++i) {
      GameObject& c = content_->create_child("Cell" + std::to_string(i));
      c.add_component<RectTransform>();
      cells_.push_back(&c);
    }
  }
  [[nodiscard]] Rect rect_of(const GameObject& o) const {
    return layout_frame(o, Canvas::kReferenceResolution).rect;
  }

  Scene scene_;
  GameObject* content_ = nullptr;
  GridLayoutGroup* grid_ = nullptr;
  ContentSizeFitter* fitter_ = nullptr;
  std::vector<GameObject*> cells_;
};

TEST_F(GridTest, CellsGoInOrderSkippingInactiveOnesAndTheContentGrowsWithTheRows) {
  cells_[1]->set_active(false);
  rebuild_layouts(*content_);
  // Six active cells: two rows of three. Content: 30 + 50 + 10 + 50 + 30 tall.
  EXPECT_FLOAT_EQ(content_->get_component<RectTransform>()->size_delta.y, 170);
  EXPECT_FLOAT_EQ(grid_->preferred_size().x, 20 + 3 * 100 + 2 * 10 + 20);
  const float top = 1334;
  const struct {
    int cell;
    Vec2 min;
  } want[] = {{0, {20, top - 30 - 50}},     {2, {130, top - 30 - 50}}, {3, {240, top - 30 - 50}},
              {4, {20, top - 140 + 0 - 0}}, {5, {130, top - 140}},     {6, {240, top - 140}}};
  for (const auto& w : want) {
    const Rect r = rect_of(*cells_[static_cast<std::size_t>(w.cell)]);
    EXPECT_NEAR(r.min.x, w.min.x, 1e-3f) << "cell " << w.cell;
    EXPECT_NEAR(r.min.y, w.min.y, 1e-3f) << "cell " << w.cell;
    EXPECT_NEAR(r.size.x, 100, 1e-3f);
    EXPECT_NEAR(r.size.y, 50, 1e-3f);
  }
  // One more row when the hidden cell comes back, on the next late update.
  cells_[1]->set_active(true);
  scene_.run_frame(1.0 / 60);
  EXPECT_FLOAT_EQ(content_->get_component<RectTransform>()->size_delta.y,
                  30 + 3 * 50 + 2 * 10 + 30);
  EXPECT_NEAR(rect_of(*cells_[6]).min.x, 20, 1e-3f);
  EXPECT_NEAR(rect_of(*cells_[6]).min.y, top - 30 - 2 * 60 - 50, 1e-3f);
}

TEST_F(GridTest, FlexibleColumnsFitTheWidthAndAnEmptyGridIsItsPadding) {
  grid_->constraint = GridLayoutGroup::Constraint::flexible;
  // 500 wide, 20 + 20 padding: 460 + 10 spacing fits four 110-wide steps.
  EXPECT_EQ(grid_->grid_for(7, 500), (glm::ivec2{4, 2}));
  EXPECT_EQ(grid_->grid_for(7, 10), (glm::ivec2{1, 7}));  // never zero columns
  for (GameObject* c : cells_) c->set_active(false);
  rebuild_layouts(*content_);
  EXPECT_FLOAT_EQ(content_->get_component<RectTransform>()->size_delta.y, 60);
}

TEST_F(GridTest, AFitterWithoutALayoutReachesItsChildrensFarEdges) {
  scene_.destroy_immediate(*grid_);
  fitter_->horizontal_fit = ContentSizeFitter::FitMode::preferred_size;
  for (GameObject* c : cells_) c->set_active(false);
  cells_[0]->set_active(true);
  cells_[2]->set_active(true);
  // Pinned to the content's top left; one reaches 300 right, the other 400 down.
  for (GameObject* c : {cells_[0], cells_[2]}) {
    auto& rt = *c->get_component<RectTransform>();
    rt.anchor_min = rt.anchor_max = rt.pivot = {0, 1};
  }
  cells_[0]->get_component<RectTransform>()->anchored_position = {200, -10};
  cells_[0]->get_component<RectTransform>()->size_delta = {100, 20};
  cells_[2]->get_component<RectTransform>()->anchored_position = {0, -300};
  cells_[2]->get_component<RectTransform>()->size_delta = {50, 100};
  rebuild_layouts(*content_);
  EXPECT_EQ(content_->get_component<RectTransform>()->size_delta, (Vec2{300, 400}));
}

}  // namespace
}  // namespace engine
