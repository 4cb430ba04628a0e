/*
 * Opens the stamina window through its layer group, presses its buttons and checks the record, the
 * saved data and whether a game start follows. The start is a callback handed over on opening,
 * which here only bumps a counter, so a missing or doubled start shows up as a wrong number. A
 * flag in the record picks the first-time or the regular panel, and the currency decides whether
 * the cash button can be pressed. Video offers take effect only once the test supplies the answer,
 * which lets it press again or close the window in between.
 */
#include "ui/ph_window.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/game_object.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "tests/ui/hub_fixture.h"
#include "ui/layer_group.h"

namespace pondrix {
namespace {

// Tints expected on the cash button's image: white while the balance covers the price, grey
// otherwise.
constexpr engine::Vec4 kWhite{1, 1, 1, 1};
constexpr engine::Vec4 kGrey{0.5f, 0.5f, 0.5f, 1};

// The "PH" layer among the layers, with both panels and their buttons.
class PHWindowTest : public testing_support::HubFixture {
 protected:
  // Both panels get a video and a close button, but only First has the free offer and only Default
  // the cash one, which also needs an image because its tint is checked. The window starts hidden,
  // so a test sees it only after open().
  void SetUp() override {
    HubFixture::SetUp();
    engine::GameObject& layers = *canvas;
    for (const char* name : {"Store", "Loading", "Success", "Failed", "SkipGame", "GetStar",
                             "SetLayer", "Door", "Step"}) {
      layers.create_child(name).set_active(false);
    }
    window_object = &layers.create_child("PH");
    engine::GameObject& first = window_object->create_child("First");
    engine::GameObject& regular = window_object->create_child("Default");
    for (engine::GameObject* panel : {&first, &regular}) {
      for (const char* name : {"BtnVideo", "BtnClose"}) {
        panel->create_child(name).add_component<engine::Button>();
      }
    }
    first.create_child("BtnFree").add_component<engine::Button>();
    engine::GameObject& cash = regular.create_child("BtnCash");
    cash.add_component<engine::Image>();
    cash.add_component<engine::Button>();
    window = &window_object->add_component<PHWindow>();
    window_object->set_active(false);
    group = &layers.add_component<LayerGroup>();
    events.listen(Audio_Event::Click, "Click");
    scene->load();
    frames(1);
  }

  // Opens the window as a start without stamina does, with the record in the given state.
  void open(bool show_ph, int ph, int currency) {
    // The record is filled before the layer opens, since the panel and the state of the cash
    // button are expected to follow from these values.
    record().show_ph = show_ph;
    record().ph = ph;
    record().default_currency = currency;
    record().save();
    group->open_layer("PH", [this] { ++starts; });
  }
  // The path must name an object that exists and has a button, as the result is dereferenced
  // unchecked; BtnFree, for example, is found only under First.
  engine::Button& button(const char* path) {
    return *window_object->find(path)->get_component<engine::Button>();
  }
  [[nodiscard]] bool shown() const { return window_object->active_self(); }
  [[nodiscard]] bool panel_shown(const char* name) const {
    return window_object->find(name)->active_self();
  }

  engine::GameObject* window_object = nullptr;
  PHWindow* window = nullptr;
  LayerGroup* group = nullptr;
  // Nothing in the fixture resets this, so it adds up over all openings within one test.
  int starts = 0;
};

// The pair 499 and 500 pins the price from both sides: one short disables the button, the exact
// amount enables it. With show_ph false the currency makes no difference to the panel.
TEST_F(PHWindowTest, FirstTimeAndRegularModesShowTheirPanelAndPriceTheCashPlay) {
  struct Case {
    bool show_ph;
    int currency;
    bool regular;
    bool cash_on;
  };
  const Case cases[] = {{false, 0, false, false},
                        {false, 5000, false, false},
                        {true, 499, true, false},
                        {true, 500, true, true},
                        {true, 100000, true, true}};
  for (const Case& c : cases) {
    open(c.show_ph, 0, c.currency);
    SCOPED_TRACE(std::to_string(c.show_ph) + " " + std::to_string(c.currency));
    EXPECT_TRUE(shown());
    EXPECT_EQ(panel_shown("First"), !c.regular);
    EXPECT_EQ(panel_shown("Default"), c.regular);
    if (c.regular) {
      EXPECT_EQ(button("Default/BtnCash").interactable, c.cash_on);
      EXPECT_EQ(window_object->find("Default/BtnCash")->get_component<engine::Image>()->color,
                c.cash_on ? kWhite : kGrey);
    }
    // Closing each time lets the next case open the window afresh, and the check after the loop
    // confirms that five closes started nothing.
    button(c.regular ? "Default/BtnClose" : "First/BtnClose").press();
  }
  EXPECT_EQ(starts, 0);
}

// One offer taken in one mode, and what it leaves.
struct OfferCase {
  const char* name;
  bool show_ph;
  int currency;
  const char* button;
  int video;  // -1: no video asked; 0: the video fails; 1: it completes
  int ph_after;
  bool show_ph_after;
  int currency_after;
  int starts;
};

// GoogleTest finds this overload by argument lookup and prints the case's name instead of its raw
// bytes.
void PrintTo(const OfferCase& c, std::ostream* os) {
  *os << c.name;
}

class PHOfferTest : public PHWindowTest, public ::testing::WithParamInterface<OfferCase> {};

// An offer that is taken starts exactly one game and hides the window. A failed video or a refused
// press leaves the window open and the record as it was.
TEST_P(PHOfferTest, EachOfferRefillsAndStartsOnceOrChangesNothing) {
  const OfferCase& c = GetParam();
  open(c.show_ph, 0, c.currency);
  // Events sent while opening are dropped, so the front entry checked below belongs to the press.
  events.sent.clear();
  const bool pressed = button(c.button).press();
  // A disabled button reports false, as in the case with 499, and then no click is expected.
  if (pressed) {
    ASSERT_FALSE(events.sent.empty());
    EXPECT_EQ(events.sent.front(), "Click");
  }
  if (c.video >= 0) {
    EXPECT_EQ(videos_asked(), 1u);
    EXPECT_EQ(starts, 0) << "nothing starts before the video's answer";
    answer_video(c.video == 1);
  } else {
    EXPECT_EQ(videos_asked(), 0u);
  }
  EXPECT_EQ(record().ph, c.ph_after);
  EXPECT_EQ(record().show_ph, c.show_ph_after);
  EXPECT_EQ(record().default_currency, c.currency_after);
  EXPECT_EQ(starts, c.starts);
  // Two things hide the window, a start or the close button; in the remaining cases it must still
  // be shown.
  const bool took = c.starts > 0 || std::string(c.button).ends_with("BtnClose");
  EXPECT_EQ(shown(), !took);
  EXPECT_NE(saved().find(std::string("\"show_ph\":") + (c.show_ph_after ? "true" : "false")),
            std::string::npos)
      << "the first-time mode's end is saved";

  frames(5);
  EXPECT_EQ(starts, c.starts) << "no late second start";
}

// The cash cases leave stamina at 0, because the play is paid for directly: 1234 less the price of
// 500 leaves 734. The first-time video gives 5 points where the regular one gives 2.
INSTANTIATE_TEST_SUITE_P(
    Offers, PHOfferTest,
    ::testing::Values(
        OfferCase{"FreeEndsTheFirstTime", false, 0, "First/BtnFree", -1, 2, true, 0, 1},
        OfferCase{"FirstVideoGivesFive", false, 0, "First/BtnVideo", 1, 5, true, 0, 1},
        OfferCase{"FirstVideoFailedChangesNothing", false, 0, "First/BtnVideo", 0, 0, false, 0, 0},
        OfferCase{"FirstClose", false, 0, "First/BtnClose", -1, 0, false, 0, 0},
        OfferCase{"VideoGivesTwo", true, 0, "Default/BtnVideo", 1, 2, true, 0, 1},
        OfferCase{"VideoFailedChangesNothing", true, 0, "Default/BtnVideo", 0, 0, true, 0, 0},
        OfferCase{"CashPlaysWithoutStamina", true, 500, "Default/BtnCash", -1, 0, true, 0, 1},
        OfferCase{"CashKeepsTheRest", true, 1234, "Default/BtnCash", -1, 0, true, 734, 1},
        OfferCase{"CashBelowThePriceCannotBePressed", true, 499, "Default/BtnCash", -1, 0, true,
                  499, 0},
        OfferCase{"CloseLeavesEverything", true, 800, "Default/BtnClose", -1, 0, true, 800, 0}),
    [](const auto& info) { return std::string(info.param.name); });

// The second press comes while the first video is still unanswered and must be ignored. Stamina of
// 2 rather than 4 shows that the reward was granted once.
TEST_F(PHWindowTest, TwoQuickPressesAskOneVideoAndStartOnce) {
  open(true, 0, 0);
  button("Default/BtnVideo").press();
  button("Default/BtnVideo").press();
  EXPECT_EQ(videos_asked(), 1u);
  answer_video(true);
  EXPECT_EQ(starts, 1);
  EXPECT_EQ(record().ph, 2);
}

// The reward and the start are separate: closing drops the pending start, but the points still
// arrive with the answer.
TEST_F(PHWindowTest, AVideoAnsweredAfterTheCloseGrantsItsPointsButStartsNothing) {
  open(true, 0, 0);
  button("Default/BtnVideo").press();
  button("Default/BtnClose").press();
  EXPECT_FALSE(shown());
  answer_video(true);
  EXPECT_EQ(record().ph, 2) << "the video was watched";
  EXPECT_EQ(starts, 0) << "the player closed the window";
}

TEST_F(PHWindowTest, ACashPlayTheBalanceNoLongerCoversStartsNothing) {
  open(true, 0, 600);
  ASSERT_TRUE(button("Default/BtnCash").interactable);
  // The balance falls from 600 to 400 after the window has already enabled the button, so the
  // state set on opening is out of date by the time of the press.
  ASSERT_TRUE(record().add_default_currency(-200, false));
  button("Default/BtnCash").press();
  EXPECT_EQ(starts, 0);
  EXPECT_EQ(record().default_currency, 400);
  EXPECT_TRUE(shown());
  EXPECT_FALSE(button("Default/BtnCash").interactable) << "the price is checked again";
}

TEST_F(PHWindowTest, FirstTimeModeEndsForGoodOnceTaken) {
  open(false, 0, 0);
  button("First/BtnFree").press();
  ASSERT_EQ(starts, 1);
  // Passing the record's own flag lets the free offer's effect choose the panel, instead of the
  // test forcing it.
  open(record().show_ph, 0, 0);
  EXPECT_FALSE(panel_shown("First"));
  EXPECT_TRUE(panel_shown("Default"));
  // Launched again: the saved flag keeps the regular mode.
  replace_scene();
  scene->load();
  EXPECT_TRUE(record().show_ph);
}

}  // namespace
}  // namespace pondrix
