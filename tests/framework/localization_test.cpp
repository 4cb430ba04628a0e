/*
 * Checks which language the UI components choose, when they refresh, and how text patterns are
 * filled in. The LanguageHelper components follow the Zorvane hub and refresh on their first frame
 * and on a Language_Change message, while LangText and LanguageText ask the system locale
 * themselves, when created and at UpdateText. The tests steer the locale through a global
 * override, which has to be set before the step that reads it.
 */
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/platform/settings_store.h"
#include "engine/platform/system_language.h"
#include "engine/render/text_mesh.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "framework/event_controller.h"
#include "framework/lang_text.h"
#include "framework/language_helper_with_image.h"
#include "framework/language_helper_with_text.h"
#include "framework/language_helper_with_text_mesh.h"
#include "framework/language_text.h"
#include "framework/zorvane.h"
#include "tests/support/scene_fixture.h"

namespace pondrix {
namespace {

using engine::platform::Locale;

class LocalizationTest : public testing_support::SceneFixture {
 protected:
  // Builds one object per kind of helper, with the component it writes to added before the helper.
  // The scene is not loaded here, so that a test can choose the locale first.
  void SetUp() override {
    hub = &scene->create_object("Zorvane").add_component<Zorvane>();
    GameObject& label = scene->create_object("Label");
    text = &label.add_component<engine::Text>();
    helper_text = &label.add_component<LanguageHelperWithText>();
    helper_text->CH = "开始";
    helper_text->EN = "Start";
    GameObject& icon = scene->create_object("Icon");
    image = &icon.add_component<engine::Image>();
    LanguageHelperWithImage& helper_image = icon.add_component<LanguageHelperWithImage>();
    helper_image.CH = ch_sprite;
    helper_image.EN = en_sprite;
    GameObject& sign = scene->create_object("Sign");
    mesh = &sign.add_component<engine::TextMesh>();
    LanguageHelperWithTextMesh& helper_mesh = sign.add_component<LanguageHelperWithTextMesh>();
    helper_mesh.CH = "关卡";
    helper_mesh.EN = "Level";
  }
  void TearDown() override {
    // The scene goes down while the locale override still stands; nullopt then ends the override,
    // so it does not carry over into later tests.
    SceneFixture::TearDown();
    engine::platform::set_locales_for_tests(std::nullopt);
  }
  using GameObject = engine::GameObject;

  // Declared before scope, which refers to it: members are destroyed in reverse order, so the
  // store outlives the scope.
  engine::MemorySettingsStore store;
  engine::ScopedSettingsStore scope{store};
  Zorvane* hub = nullptr;
  engine::Text* text = nullptr;
  engine::Image* image = nullptr;
  engine::TextMesh* mesh = nullptr;
  LanguageHelperWithText* helper_text = nullptr;
  engine::Sprite ch_sprite = engine::make_sprite("start_ch");
  engine::Sprite en_sprite = engine::make_sprite("start_en");
};

TEST_F(LocalizationTest, HelpersShowTheHubsChoiceOnTheirFirstFrameAndOnLanguageChange) {
  engine::platform::set_locales_for_tests(std::vector<Locale>{{"zh", "HANT"}});
  scene->load();
  EXPECT_EQ(text->text, "") << "nothing before the first frame";
  frames(1);
  EXPECT_EQ(text->text, "开始");
  EXPECT_EQ(image->sprite, ch_sprite);
  EXPECT_EQ(mesh->text, "关卡");

  // Changes the hub's choice and leaves the locale Chinese, so the English sprite and sign must
  // come from the hub.
  hub->language = Language::English;
  helper_text->set_enabled(false);
  EventController::SendMessage(UIEvent::Language_Change);
  EXPECT_EQ(text->text, "开始") << "a disabled helper does not listen";
  EXPECT_EQ(image->sprite, en_sprite);
  EXPECT_EQ(mesh->text, "Level");
  helper_text->set_enabled(true);
  EventController::SendMessage(UIEvent::Language_Change);
  EXPECT_EQ(text->text, "Start");
}

TEST_F(LocalizationTest, LangTextsAskTheSystemThemselvesAndFormatTheirArguments) {
  engine::platform::set_locales_for_tests(std::vector<Locale>{{"ja", "JP"}});
  scene->load();
  // Set against the Japanese locale: had the hub been asked, A would show its Chinese string below
  // and not "Level 3 of 9".
  hub->language = Language::Chinese;  // not consulted
  GameObject& a = scene->create_object("A");
  engine::Text& a_text = a.add_component<engine::Text>();
  LangText& lang = a.add_component<LangText>();
  lang.ChineseStr = "第{0}关";
  lang.EnglishStr = "Level {0} of {1}";
  GameObject& b = scene->create_object("B");
  // Kept inactive so that the creation step of LanguageText waits for set_active(true), by when
  // its strings and the Chinese locale are in place. A is active, so its LangText is created at
  // once, before its strings are set.
  b.set_active(false);
  engine::Text& b_text = b.add_component<engine::Text>();
  LanguageText& language = b.add_component<LanguageText>();
  language.ChineseStr = "金币 {0}";
  language.EnglishStr = "Coins {0}";
  engine::platform::set_locales_for_tests(std::vector<Locale>{{"zh", "TW"}});
  b.set_active(true);
  EXPECT_EQ(a_text.text, "") << "created with empty strings under Japanese";
  EXPECT_EQ(b_text.text, "金币 {0}") << "created under Chinese (Traditional)";

  // The locale was Chinese until here. UpdateText reads it afresh and takes the English string for
  // Japanese.
  engine::platform::set_locales_for_tests(std::vector<Locale>{{"ja", "JP"}});
  lang.UpdateText({"3", "9"});
  EXPECT_EQ(a_text.text, "Level 3 of 9");
  engine::platform::set_locales_for_tests(std::vector<Locale>{{"zh", "CN"}});
  language.UpdateText({"120"});
  EXPECT_EQ(b_text.text, "金币 120");
}

// A doubled brace gives a plain one, and a format or width after the index is ignored: {0:D2} and
// {0,4} both give 7. An index past the arguments, such as 2 with one argument, or a malformed
// placeholder stays in the text as written and is logged.
TEST(FormatIndexed, Placeholders) {
  const struct {
    const char* pattern;
    std::vector<std::string> args;
    const char* expected;
    bool logged;
  } cases[] = {
      {"{0}/{1}", {"a", "b"}, "a/b", false}, {"{1}{0}{1}", {"a", "b"}, "bab", false},
      {"{{0}} {0}", {"x"}, "{0} x", false},  {"{0:D2} {0,4}", {"7"}, "7 7", false},
      {"{2}", {"a"}, "{2}", true},           {"{x} {", {"a"}, "{x} {", true},
      {"plain", {}, "plain", false},
  };
  for (const auto& c : cases) {
    // Created per case, so that a line logged for one pattern does not count for the next.
    engine::LogCapture log;
    EXPECT_EQ(format_indexed(c.pattern, c.args), c.expected) << c.pattern;
    EXPECT_EQ(!log.lines().empty(), c.logged) << c.pattern;
  }
}

}  // namespace
}  // namespace pondrix
