/*
 * Checks how layout JSON becomes a tree of elements and how a sprite sheet becomes a library of
 * sprites. Layout text goes through parse_layout, which needs the sprites and the control table
 * beforehand and yields either a Layout or one error line; the Layout then builds live trees or
 * templates in a scene. SeesChild, a control added for these tests, records from its creation hook
 * how much of the tree existed at that moment. The broken inputs pin the wording of the messages
 * and the element path in them, so rewording an error in the loader means changing the tables
 * here. The last tests load a whole folder and parse sprite sheets directly.
 */
#include "engine/ui/layout_loader.h"

#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/game_object.h"
#include "engine/core/scene.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/scroll_rect.h"
#include "engine/ui/sprite_library.h"
#include "engine/ui/text.h"
#include "engine/ui/toggle.h"
#include "engine/ui/ui_library.h"
#include "tests/support/scene_fixture.h"
#include "tests/support/scratch_dir.h"

namespace pondrix {
namespace {

// Layouts in the tests refer to these sprites by name. The 40 by 40 size of "dot" is also what the
// native_size check expects, so changing it here breaks that test.
constexpr const char* kSprites = R"({"sprites": [
  {"name": "card", "shape": "rounded_rect", "size": [400, 300], "corner_radius": 30},
  {"name": "dot", "shape": "ellipse", "size": [40, 40], "fill": "#ff8800"}
]})";

// A fatal ASSERT cannot be used in a function that returns a value. A failed parse is therefore
// reported with its error line, and the caller goes on with an empty library.
engine::SpriteLibrary test_sprites() {
  std::string error;
  std::optional<engine::SpriteLibrary> sprites =
      engine::SpriteLibrary::parse(kSprites, "s", &error);
  EXPECT_TRUE(sprites) << error;
  return sprites.value_or(engine::SpriteLibrary{});
}

// Records, when it is created, whether the element below it was already in place: building
// must finish the whole tree before any hook runs.
class SeesChild : public engine::Cloneable<SeesChild> {
 public:
  // Path of the element to look for, relative to the object that carries this component. It is set
  // right after add_component, so a hook running inside that call would still see it empty.
  std::string child;
  bool saw_child = false;
  // Tells a hook that never ran (0, as on a template) from one that ran once, which saw_child
  // alone cannot do.
  int created = 0;

 protected:
  // Finding the element is not enough: its Image must be attached too, so the check also fails if
  // objects are created first and their controls are added after the hooks.
  void on_create() override {
    ++created;
    const engine::GameObject* c = game_object().find(child);
    saw_child = c && c->get_component<engine::Image>() != nullptr;
  }
};

// Extends the engine's own control table, so layouts here can mix real controls with SeesChild. A
// control works in two stages: the outer function reads and checks the fields while parsing, and
// the function it returns attaches the component each time the layout is built.
engine::LayoutControls test_controls() {
  engine::LayoutControls controls = engine::engine_layout_controls();
  controls.add("SeesChild", [](engine::ControlReader& r) -> engine::ControlBuild {
    std::string child;
    // Reading the field as a path rather than plain text lets the parser reject one that leads
    // nowhere, as the "path to nowhere" cases expect.
    r.path("child", child, true);
    // The string is captured by value because the local is gone once parsing ends, while a Layout
    // can be built later and more than once.
    return [child](engine::GameObject& object, const engine::LayoutLinks&) {
      object.add_component<SeesChild>().child = child;
    };
  });
  return controls;
}

// One faulty layout with its expected message. The texts are parsed under the file name "t.json",
// which is why the messages start with it.
struct BrokenCase {
  // Also becomes the name of the test instance, so it must stay unique after characters other than
  // letters and digits turn into underscores.
  const char* what;
  const char* text;
  const char* error;  // the whole line, or its start when it ends in "..."
};

// A small valid tree that each case breaks in one place.
constexpr BrokenCase kBroken[] = {
    {"syntax", R"({"name": "Canvas", )", "t.json: not valid JSON: ..."},
    {"root is not an object", R"([1, 2])", "t.json: (root): expected an object"},
    {"root without a name", R"({"active": true})", "t.json: (root): missing field \"name\""},
    {"unknown element field",
     R"({"name": "Canvas", "children": [{"name": "Head", "actve": false}]})",
     "t.json: Canvas/Head: unknown field \"actve\""},
    {"unknown control",
     R"({"name": "Canvas", "children": [{"name": "Head", "components": [{"type": "Buton"}]}]})",
     "t.json: Canvas/Head: unknown control \"Buton\""},
    {"control without a type", R"({"name": "Canvas", "components": [{"color": "#ffffff"}]})",
     "t.json: Canvas: components[0]: missing field \"type\""},
    {"unknown control field",
     R"({"name": "Canvas", "children": [{"name": "Head", "components": [
        {"type": "Image", "colour": "#ffffff"}]}]})",
     "t.json: Canvas/Head: Image: unknown field \"colour\""},
    {"wrong type",
     R"({"name": "Canvas", "children": [{"name": "Label", "components": [
        {"type": "Text", "font_size": "big"}]}]})",
     "t.json: Canvas/Label: Text: field \"font_size\": expected a whole number"},
    {"out of range", R"({"name": "Canvas", "components": [{"type": "CanvasGroup", "alpha": 1.5}]})",
     "t.json: Canvas: CanvasGroup: field \"alpha\": 1.5 is out of range 0..1"},
    {"unknown enum value",
     R"({"name": "Canvas", "components": [{"type": "Text", "alignment": "centre"}]})",
     "t.json: Canvas: Text: field \"alignment\": unknown value \"centre\" (one of ..."},
    {"bad colour", R"({"name": "Canvas", "components": [{"type": "Image", "color": "#12345"}]})",
     "t.json: Canvas: Image: field \"color\": expected a colour ..."},
    {"colour channel out of range",
     R"({"name": "Canvas", "components": [{"type": "Image", "color": [1, 0, 2]}]})",
     "t.json: Canvas: Image: field \"color\": 2 is out of range 0..1"},
    {"unknown sprite",
     R"({"name": "Canvas", "children": [{"name": "Head", "components": [
        {"type": "Image", "sprite": "crad"}]}]})",
     "t.json: Canvas/Head: Image: field \"sprite\": unknown sprite \"crad\""},
    {"duplicate sibling names",
     R"({"name": "Canvas", "children": [{"name": "Head"}, {"name": "Step"}, {"name": "Head"}]})",
     "t.json: Canvas: two children named \"Head\" (paths must be unique)"},
    {"two controls of a kind",
     R"({"name": "Canvas", "components": [{"type": "Image"}, {"type": "Image"}]})",
     "t.json: Canvas: a second \"Image\" control (one of each kind per element)"},
    {"child without a name",
     R"({"name": "Canvas", "children": [{"name": "Head"}, {"active": false}]})",
     "t.json: Canvas/children[1]: missing field \"name\""},
    {"name with a slash", R"({"name": "Canvas", "children": [{"name": "Head/Btn"}]})",
     "t.json: Canvas/children[0]: field \"name\": \"Head/Btn\" has a \"/\", which separates "
     "path parts"},
    {"bad rect field",
     R"({"name": "Canvas", "children": [{"name": "Head", "rect": {"pivot": [0.5]}}]})",
     "t.json: Canvas/Head: rect: field \"pivot\": expected [x, y]"},
    {"unknown rect field",
     R"({"name": "Canvas", "children": [{"name": "Head", "rect": {"size": [1, 2]}}]})",
     "t.json: Canvas/Head: rect: unknown field \"size\""},
    {"anchor out of range", R"({"name": "Canvas", "rect": {"anchor": [0.5, 1.2]}})",
     "t.json: Canvas: rect: field \"anchor\": 1.2 is out of range 0..1"},
    {"children not a list", R"({"name": "Canvas", "children": {"name": "Head"}})",
     "t.json: Canvas: field \"children\": expected a list of elements"},
    {"deep fault",
     R"({"name": "Canvas", "children": [{"name": "Layers", "children": [{"name": "Step",
        "children": [{"name": "Card", "components": [{"type": "Text", "wrap": 1}]}]}]}]})",
     "t.json: Canvas/Layers/Step/Card: Text: field \"wrap\": expected true or false"},
    {"path to nowhere",
     R"({"name": "Canvas", "components": [{"type": "SeesChild", "child": "Head/Face"}],
        "children": [{"name": "Head"}]})",
     "t.json: Canvas: SeesChild: field \"child\": no element \"Head/Face\" under Canvas"},
    {"misspelt button field",
     R"({"name": "Canvas", "children": [{"name": "Head", "children": [{"name": "BtnStart",
        "components": [{"type": "Image"}, {"type": "Button", "interactible": false}]}]}]})",
     "t.json: Canvas/Head/BtnStart: Button: unknown field \"interactible\""},
    {"scroll view without content",
     R"({"name": "List", "components": [{"type": "ScrollRect", "vertical": true}]})",
     "t.json: List: ScrollRect: missing field \"content\""},
    {"button target that is not there",
     R"({"name": "Btn", "components": [{"type": "Button", "target_graphic": "Face"}]})",
     "t.json: Btn: Button: field \"target_graphic\": no element \"Face\" under Btn"},
    {"root path to nowhere",
     R"({"name": "Canvas", "children": [{"name": "Head", "components": [
        {"type": "SeesChild", "child": "/Step"}]}]})",
     "t.json: Canvas/Head: SeesChild: field \"child\": no element \"Step\" under Canvas"},
};

// Each table entry runs as a test of its own, so one wrong message does not hide the others.
class BrokenLayoutTest : public ::testing::TestWithParam<BrokenCase> {};

TEST_P(BrokenLayoutTest, GivesItsOneErrorLine) {
  const engine::SpriteLibrary sprites = test_sprites();
  const engine::LayoutControls controls = test_controls();
  std::string error;
  const std::optional<engine::Layout> layout =
      engine::parse_layout(GetParam().text, "t.json", {sprites, controls}, &error);
  EXPECT_FALSE(layout);
  const std::string expected = GetParam().error;
  // The dots mark a message whose tail is not pinned, such as the JSON library's own wording. For
  // "t.json: not valid JSON: ..." the last 3 of 27 characters are dropped and the error must start
  // with the remaining 24.
  if (expected.ends_with("...")) {
    EXPECT_TRUE(error.starts_with(expected.substr(0, expected.size() - 3))) << error;
  } else {
    EXPECT_EQ(error, expected);
  }
  // Needed for the prefix cases above, where the unchecked tail could otherwise contain a line
  // break.
  EXPECT_EQ(error.find('\n'), std::string::npos) << error;
}

INSTANTIATE_TEST_SUITE_P(Cases, BrokenLayoutTest, ::testing::ValuesIn(kBroken),
                         [](const auto& info) {
                           // GoogleTest accepts only letters, digits and underscores in these
                           // names, so "root is not an object" becomes "root_is_not_an_object".
                           std::string name = info.param.what;
                           for (char& c : name) {
                             // The cast matters because std::isalnum is undefined for negative
                             // values, which a plain char can hold.
                             if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
                           }
                           return name;
                         });

// The shared valid layout. Head carries SeesChild and names Card, which is a child and so comes
// later in the text. Hidden has no rect and is inactive with an active child, which lets the tests
// check the defaults and the two active flags separately.
constexpr const char* kGood = R"({
  "name": "Canvas",
  "components": [{"type": "Canvas"}],
  "children": [
    {"name": "Head", "rect": {"anchor": [0.5, 1], "pivot": [0.5, 1], "anchored_position": [0, -20],
                              "size_delta": [600, 120]},
     "tag": "Top",
     "components": [{"type": "SeesChild", "child": "Card"}],
     "children": [
       {"name": "Card", "rect": {"anchor": [0.5, 0.5]},
        "components": [{"type": "Image", "sprite": "dot", "native_size": true,
                                         "color": "#ffffff80"}]},
       {"name": "Hidden", "active": false, "scale": 0.5,
        "children": [{"name": "Label", "components": [{"type": "Text", "text": "第 1 关",
                                                        "font_size": 40}]}]}
     ]},
    {"name": "Fade", "components": [{"type": "CanvasGroup", "alpha": 0.25}]}
  ]
})";

class LayoutBuildTest : public testing_support::SceneFixture {
 protected:
  // A failed parse first reports its error line; value() then throws on the empty optional, so the
  // test stops there instead of building from nothing.
  engine::Layout parse(const char* text) {
    std::string error;
    std::optional<engine::Layout> layout =
        engine::parse_layout(text, "good.json", {sprites, controls}, &error);
    EXPECT_TRUE(layout) << error;
    return layout.value();
  }
  // The sprites and controls live as long as the fixture, so they are still there when a test
  // builds from the parsed layout.
  engine::SpriteLibrary sprites = test_sprites();
  engine::LayoutControls controls = test_controls();
};

TEST_F(LayoutBuildTest, BuildsTheTreeWithItsFieldsAndPaths) {
  const engine::Layout layout = parse(kGood);
  EXPECT_EQ(layout.name(), "Canvas");
  // Paths leave out the root and follow the text depth first: Hidden's Label is listed before
  // Fade, although Fade is nearer the root.
  EXPECT_EQ(layout.paths(), (std::vector<std::string>{"Head", "Head/Card", "Head/Hidden",
                                                      "Head/Hidden/Label", "Fade"}));
  EXPECT_TRUE(layout.has_path("Head/Hidden/Label"));
  // Label sits under Hidden, and a path has to name each element on the way down.
  EXPECT_FALSE(layout.has_path("Head/Label"));

  engine::GameObject& root = layout.build(*scene);
  ASSERT_EQ(scene->find("Canvas"), &root);
  engine::GameObject* head = root.find("Head");
  ASSERT_TRUE(head);
  EXPECT_EQ(head->tag(), "Top");
  const auto* rect = head->get_component<engine::RectTransform>();
  ASSERT_TRUE(rect);
  // The single "anchor" field in the JSON sets both corners, which makes a fixed point at the top
  // centre. The size then comes from size_delta alone.
  EXPECT_EQ(rect->anchor_min, engine::Vec2(0.5f, 1));
  EXPECT_EQ(rect->anchor_max, engine::Vec2(0.5f, 1));
  EXPECT_EQ(rect->anchored_position, engine::Vec2(0, -20));
  EXPECT_EQ(rect->size_delta, engine::Vec2(600, 120));
  // Without a rect an element fills its parent.
  const auto* hidden_rect = root.find("Head/Hidden")->get_component<engine::RectTransform>();
  // Anchors at opposite corners with a size_delta of zero give exactly the parent's rectangle.
  EXPECT_EQ(hidden_rect->anchor_min, engine::Vec2(0, 0));
  EXPECT_EQ(hidden_rect->anchor_max, engine::Vec2(1, 1));
  EXPECT_EQ(hidden_rect->size_delta, engine::Vec2(0, 0));
  const auto* card_rect = root.find("Head/Card")->get_component<engine::RectTransform>();
  // native_size gives the element the sprite's size.
  EXPECT_EQ(card_rect->size_delta, engine::Vec2(40, 40));
  const auto* image = root.find("Head/Card")->get_component<engine::Image>();
  ASSERT_TRUE(image && image->sprite);
  EXPECT_EQ(image->sprite->name, "dot");
  // The last two hex digits are the alpha: 80 is 128, and 128 / 255 is about 0.502. The tolerance
  // covers the rounding of the conversion.
  EXPECT_NEAR(image->color.a, 128 / 255.0f, 1e-6f);
  EXPECT_FALSE(root.find("Head/Hidden")->active_self());
  // An inactive parent does not change the child's own flag. Label is invisible through Hidden
  // alone and would appear as soon as Hidden is activated.
  EXPECT_TRUE(root.find("Head/Hidden/Label")->active_self());
  // A single scale number applies to x and y and leaves z at 1.
  EXPECT_EQ(root.find("Head/Hidden")->transform().local_scale(), engine::Vec3(0.5f, 0.5f, 1));
  EXPECT_EQ(root.find("Head/Hidden/Label")->get_component<engine::Text>()->text, "第 1 关");
  EXPECT_FLOAT_EQ(root.find("Fade")->get_component<engine::CanvasGroup>()->alpha, 0.25f);
}

TEST_F(LayoutBuildTest, ControlsThatNameOtherElementsGetTheirControls) {
  // Covers both forms of path. "Face", "Check" and "View" start at the element that has the
  // control, while the leading slash in "/List/View/Items" starts at the layout's root.
  const engine::Layout layout = parse(R"({
    "name": "Panel",
    "children": [
      {"name": "Btn", "components": [{"type": "Button", "target_graphic": "Face"}],
       "children": [{"name": "Face", "components": [{"type": "Image", "sprite": "card"}]}]},
      {"name": "Switch", "components": [{"type": "Image"},
         {"type": "Toggle", "graphic": "Check", "is_on": false}],
       "children": [{"name": "Check", "components": [{"type": "Image"}]}]},
      {"name": "List", "components": [{"type": "ScrollRect", "content": "/List/View/Items",
                                       "viewport": "View"}],
       "children": [{"name": "View", "children": [{"name": "Items"}]}]}
    ]})");
  scene->load();
  engine::GameObject& root = layout.build(*scene);
  const auto* button = root.find("Btn")->get_component<engine::Button>();
  // The button is dereferenced next, so a missing one has to end the test here.
  ASSERT_TRUE(button);
  // The face's Image is attached after the button's own entry: linking waits for the whole tree.
  EXPECT_EQ(button->target_graphic.get(), root.find("Btn/Face")->get_component<engine::Image>());
  const auto* toggle = root.find("Switch")->get_component<engine::Toggle>();
  ASSERT_TRUE(toggle);
  EXPECT_FALSE(toggle->is_on());
  // Unlike the button's target, which is an Image component, the toggle's graphic is the element
  // itself.
  EXPECT_EQ(toggle->graphic.get(), root.find("Switch/Check"));
  const auto* scroll = root.find("List")->get_component<engine::ScrollRect>();
  ASSERT_TRUE(scroll);
  // Items has neither a rect nor components in the text, yet the scroll view can hold its
  // RectTransform, because elements get one without asking for it.
  EXPECT_EQ(scroll->content.get(),
            root.find("List/View/Items")->get_component<engine::RectTransform>());
  EXPECT_EQ(scroll->viewport.get(), root.find("List/View")->get_component<engine::RectTransform>());
}

TEST_F(LayoutBuildTest, HooksOfALiveBuildSeeTheWholeTree) {
  const engine::Layout layout = parse(kGood);
  // Loading first makes the scene live, so creation hooks run as part of build(). That is the case
  // where a hook could see a half-built tree.
  scene->load();
  engine::GameObject& root = layout.build(*scene);
  const auto* sees = root.find("Head")->get_component<SeesChild>();
  ASSERT_TRUE(sees);
  // Checked before saw_child, so a hook that never ran is not mistaken for one that ran too early.
  EXPECT_EQ(sees->created, 1);
  EXPECT_TRUE(sees->saw_child);
  // A second build is a second, independent tree.
  engine::GameObject& again = layout.build(*scene, &root);
  EXPECT_NE(&again, &root);
  EXPECT_TRUE(root.find("Canvas/Head/Card"));
}

TEST_F(LayoutBuildTest, BuildsTemplatesOutsideTheLiveScene) {
  const engine::Layout layout = parse(kGood);
  scene->load();
  // The scene is live here too, so the zero hook count below comes from building a template and
  // not from an unloaded scene.
  engine::GameObject& made = layout.build_template(*scene);
  EXPECT_EQ(scene->find_template("Canvas"), &made);
  EXPECT_FALSE(made.active_in_hierarchy());
  EXPECT_EQ(made.find("Head")->get_component<SeesChild>()->created, 0);
  // Instantiating is what brings the tree to life: the copy's hook has run once while the
  // template's own count was still 0. The copy's name gets the "(Clone)" suffix, so a lookup by
  // the plain name does not match it.
  engine::GameObject& copy = scene->instantiate(made);
  EXPECT_EQ(copy.name(), "Canvas(Clone)");
  EXPECT_EQ(copy.find("Head")->get_component<SeesChild>()->created, 1);
}

// Runs in three steps on one folder: a valid set of files, then a bad layout beside a good one,
// then a bad sprite sheet. Each step rewrites files left by the one before, so their order
// matters.
TEST(UiLibraryTest, OneBadFileFailsTheFolder) {
  const engine::LayoutControls controls = engine::engine_layout_controls();
  testing_support::ScratchDir folder("pondrix-ui");
  folder.write("sprites.json", kSprites);
  folder.write("a.json", R"({"name": "A", "components": [{"type": "Image", "sprite": "card"}]})");
  folder.write("notes.txt", "not a layout");
  std::string error;
  std::optional<engine::UiLibrary> library =
      engine::UiLibrary::load(folder.dir(), controls, &error);
  ASSERT_TRUE(library) << error;
  // The key is the file name without its extension, "a", and not the root element's name, "A".
  ASSERT_TRUE(library->layout("a"));
  EXPECT_EQ(library->layout("a")->name(), "A");
  // Neither notes.txt nor sprites.json counts as a layout, so three files give one.
  EXPECT_EQ(library->layouts().size(), 1u);
  EXPECT_TRUE(library->sprites().find("card"));

  // a.json is still valid, but no library comes back. The message names the faulty file by its
  // full path, which matters when a folder holds many layouts.
  folder.write("b.json", R"({"name": "B", "children": [{"name": "X", "rect": 3}]})");
  EXPECT_FALSE(engine::UiLibrary::load(folder.dir(), controls, &error));
  EXPECT_EQ(error,
            (folder.dir() / "b.json").string() + ": B/X: field \"rect\": expected an object");

  // b.json is repaired first so that its fault cannot be the one reported. a.json still asks for
  // "card", which the new sheet lacks, yet the expected error is the sheet's own.
  folder.write("b.json", R"({"name": "B"})");
  folder.write("sprites.json", R"({"sprites": [{"name": "x", "shape": "star"}]})");
  EXPECT_FALSE(engine::UiLibrary::load(folder.dir(), controls, &error));
  EXPECT_EQ(error, (folder.dir() / "sprites.json").string() +
                       ": sprite \"x\": field \"shape\": unknown value \"star\" (one of "
                       "rounded_rect, ellipse, ring, icon, none)");
}

// Here the error is always compared as a whole line; the dots used for layouts have no special
// meaning.
struct BrokenSprite {
  const char* text;
  const char* error;
};

TEST(SpriteLibraryTest, BrokenSheetsGiveOneLine) {
  // The two icon code cases fail at different points. "41" is valid hex, but 0x41 lies below e000,
  // while "f0zz" is not a hex number at all. The "like" case names a sprite that is not above it
  // in the sheet.
  const BrokenSprite cases[] = {
      {R"({"sprite": []})", "s.json: missing field \"sprites\""},
      {R"({"sprites": [], "extra": 1})", "s.json: unknown field \"extra\""},
      {R"({"sprites": [{"name": "a"}, {"name": "a"}]})",
       "s.json: sprite \"a\": duplicate sprite name \"a\""},
      {R"({"sprites": [{"name": "a", "size": [10, -1]}]})",
       "s.json: sprite \"a\": field \"size\": -1 is out of range 0..4096"},
      {R"({"sprites": [{"name": "a", "shape": "icon"}]})",
       "s.json: sprite \"a\": an icon sprite needs \"icon\""},
      {R"({"sprites": [{"name": "a", "shape": "icon", "icon": "41"}]})",
       "s.json: sprite \"a\": field \"icon\": 41 is not an icon-font code point (e000..f8ff)"},
      {R"({"sprites": [{"name": "a", "shape": "icon", "icon": "f0zz"}]})",
       "s.json: sprite \"a\": field \"icon\": expected a code point in hex, such as \"f00d\""},
      {R"({"sprites": [{"name": "b", "like": "a"}]})",
       "s.json: sprite \"b\": field \"like\": unknown sprite \"a\" (only sprites above it can "
       "be named)"},
      {R"({"sprites": [{"name": "a", "corner": 3}]})",
       "s.json: sprite \"a\": unknown field \"corner\""},
  };
  for (const BrokenSprite& c : cases) {
    // A new string for each case, so a message left from the previous one cannot satisfy the
    // comparison.
    std::string error;
    EXPECT_FALSE(engine::SpriteLibrary::parse(c.text, "s.json", &error)) << c.text;
    EXPECT_EQ(error, c.error) << c.text;
  }
}

// The sheet is ordered so that "base" comes before "green", because "like" can only name a sprite
// above it.
TEST(SpriteLibraryTest, LikeCopiesAnEarlierSpriteAndFillSetsBothEnds) {
  std::string error;
  const std::optional<engine::SpriteLibrary> sprites = engine::SpriteLibrary::parse(
      R"({"sprites": [
        {"name": "base", "size": [200, 80], "corner_radius": 40, "shadow": 6},
        {"name": "green", "like": "base", "fill": "#00ff00"},
        {"name": "star", "shape": "icon", "icon": "f005", "size": [48, 48]},
        {"name": "coin", "shape": "ellipse", "lip_height": 6, "lip_color": "#804000",
         "layers": [{"sprite": "star", "rect": [0.25, 0.25, 0.75, 0.75], "keep_color": true}]}]})",
      "s.json", &error);
  ASSERT_TRUE(sprites) << error;
  const engine::Sprite green = sprites->find("green");
  // A Sprite is used like a pointer: it is tested for being set before its fields are read.
  ASSERT_TRUE(green);
  EXPECT_EQ(green->name, "green");
  // "green" gives no size, radius or shadow of its own, so 200 by 80, 40 and 6 all come from
  // "base". Its name is not taken over.
  EXPECT_EQ(green->size, engine::Vec2(200, 80));
  EXPECT_FLOAT_EQ(green->corner_radius, 40);
  EXPECT_FLOAT_EQ(green->shadow, 6);
  // One fill value sets both ends of the gradient, which gives a flat colour. Six hex digits carry
  // no alpha, so it becomes 1.
  EXPECT_EQ(green->gradient_top, engine::Vec4(0, 1, 0, 1));
  EXPECT_EQ(green->gradient_bottom, engine::Vec4(0, 1, 0, 1));
  // The base keeps its white: filling the copy must not write through to the sprite it was copied
  // from.
  EXPECT_EQ(sprites->find("base")->gradient_top, engine::Vec4(1, 1, 1, 1));
  // The text "f005" is read as a hexadecimal code point, not as characters.
  EXPECT_EQ(sprites->find("star")->icon, U'\uf005');
  const engine::Sprite coin = sprites->find("coin");
  ASSERT_TRUE(coin);
  EXPECT_FLOAT_EQ(coin->lip_height, 6);
  // Must hold before layers[0] is read below, since indexing an empty vector is undefined.
  ASSERT_EQ(coin->layers.size(), 1u);
  // The layer refers to the same sprite that the library returns for "star", not to a copy with
  // equal fields.
  EXPECT_EQ(coin->layers[0].sprite, sprites->find("star"));
  EXPECT_EQ(coin->layers[0].rect, engine::Vec4(0.25f, 0.25f, 0.75f, 0.75f));
  EXPECT_TRUE(coin->layers[0].keep_color);
}

}  // namespace
}  // namespace pondrix
