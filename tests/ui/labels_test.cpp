// The level and currency labels.
#include <string>

#include <gtest/gtest.h>

#include "engine/platform/system_language.h"
#include "engine/ui/text.h"
#include "tests/ui/ui_fixture.h"
#include "ui/cash_helper.h"
#include "ui/level_helper.h"

namespace pondrix {
namespace {

class LabelsTest : public testing_support::UiFixture {
 protected:
  // The Text is attached before the Label component, so the label's hooks find it whether they run
  // at once or on a later frame. The returned reference is what the tests read.
  template <typename Label>
  engine::Text& label(const char* name) {
    engine::GameObject& o = canvas->create_child(name);
    auto& text = o.add_component<engine::Text>();
    o.add_component<Label>();
    return text;
  }
};

TEST_F(LabelsTest, EveryLevelLabelShowsTheLevelBeingPlayedFromTheFirstFrame) {
  const struct {
    int saved_level;
    const char* locale;
    const char* shown;
  } cases[] = {
      {0, "en", "Level 1"}, {1, "en", "Level 2"},   {194, "en", "Level 195"},
      {0, "zh", "第 1 关"}, {56, "zh", "第 57 关"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.shown);
    // The cases share one test body, so each gets a new scene, and the fixture's SetUp runs again
    // to put the hub and canvas into it.
    scene = std::make_unique<engine::Scene>();
    UiFixture::SetUp();
    engine::platform::set_locales_for_tests(std::vector<engine::platform::Locale>{{c.locale, ""}});
    // The record has to be in the store before scene->load(), when the hub reads it. Saved levels
    // count from 0, so 194 is shown as "Level 195".
    store.set_string("PondrixZorvane.Framework.Tools.PlayerData",
                     "{\"level\":" + std::to_string(c.saved_level) + "}");
    engine::Text& first = label<LevelHelper>("Level");
    scene->load();
    // A second label that starts later redraws both through its own first frame.
    frames(1);
    EXPECT_EQ(first.text, c.shown);
    // The level is changed directly, with no event sent. In the first case the old label still
    // reads "Level 1" until the second one starts, and then both read "Level 2".
    hub->player_data.level += 1;
    engine::Text& second = label<LevelHelper>("Level2");
    frames(1);
    EXPECT_EQ(second.text, first.text);
    EXPECT_NE(first.text, c.shown);
  }
}

TEST_F(LabelsTest, TheCashLabelFollowsEveryChangeOfTheBalanceWhileEnabled) {
  engine::Text& cash = label<CashHelper>("Cash");
  scene->load();
  frames(1);
  EXPECT_EQ(cash.text, "") << "it waits for the first Default_Currency";
  EventController::SendMessage(UIEvent::Default_Currency);
  EXPECT_EQ(cash.text, "0");
  record().add_default_currency(125, false);
  EXPECT_EQ(cash.text, "125");
  EXPECT_TRUE(record().add_default_currency(-25, false));
  EXPECT_EQ(cash.text, "100");

  // Disabled, it misses changes until the next event after it is back.
  cash.game_object().set_active(false);
  // The balance goes from 100 to 1000 while the label is off. Enabling it does not redraw the
  // text, so 100 stays until the next event.
  record().add_default_currency(900, false);
  cash.game_object().set_active(true);
  EXPECT_EQ(cash.text, "100");
  EventController::SendMessage(UIEvent::Default_Currency);
  EXPECT_EQ(cash.text, "1000");
}

TEST_F(LabelsTest, ALabelWithoutATextIsLoggedAndSurvivesItsEvents) {
  canvas->create_child("Bare").add_component<LevelHelper>();
  scene->load();
  // The first frame and the event are both run without a Text, so a null access in either would
  // end the test here.
  frames(1);
  EventController::SendMessage(UIEvent::Update_Level);
  EXPECT_TRUE(log.contains("LevelHelper on 'Bare': no text element"));
}

}  // namespace
}  // namespace pondrix
