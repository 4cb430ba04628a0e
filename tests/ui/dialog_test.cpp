/*
 * Checks a reward dialog from opening to payout: a copy of the template is shown with an item, a
 * text and a callback, is closed by hand or by its timer, and starts a coin flight whose end runs
 * the callback. SetUp builds the counter, the flight, the coin and the template, and `open()`
 * makes the copies. The recorder notes the flight's sound and the closing redraw, so the tests can
 * tell when a flight began and whether it ended. Show a dialog before closing it, since showing it
 * stores the target and callback that the close uses.
 */
#include "ui/dialog.h"

#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/anim/animator.h"
#include "engine/render/texture.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/image.h"
#include "engine/ui/raw_image.h"
#include "engine/ui/text.h"
#include "map/resources_controller.h"
#include "tests/support/event_recorder.h"
#include "tests/ui/ui_fixture.h"
#include "ui/coin_animation.h"
#include "ui/panel_animation_clips.h"

namespace pondrix {
namespace {

using engine::GameObject;

// The hub's canvas with a currency counter at the top, the coin flight over everything, a coin
// template and a dialog template laid out as the game's: a card with the item, the amount, a
// close button and a second button.
class DialogTest : public testing_support::UiFixture {
 protected:
  void SetUp() override {
    UiFixture::SetUp();
    cash = &element(*canvas, "Cash", {130, 1260});
    GameObject& layer = canvas->create_child("CoinAnimation");
    layer.add_component<engine::RectTransform>().stretch();
    flight = &layer.add_component<CoinAnimation>();
    // With a constant factor of 1 a flight lasts 10 ÷ distance seconds, which the 6 s waits below
    // cover. The 0.1 floor that an empty curve gets would make it ten times as long.
    flight->move_speed_curve = engine::KeyCurve({{0, 1}, {1, 1}});
    coin = &scene->create_template("Coin");
    coin->add_component<engine::RectTransform>().size_delta = {56, 56};
    coin->add_component<engine::Image>();

    dialog_template = &scene->create_template("FullScreenGet");
    dialog_template->add_component<engine::RectTransform>().stretch();
    dialog_template->add_component<engine::CanvasGroup>();
    dialog_template->add_component<engine::Image>().color = {0, 0, 0, 0.5f};
    GameObject& card = element(*dialog_template, "Panel", {375, 667}, {600, 600});
    auto& d = dialog_template->add_component<Dialog>();
    // These references point into the template. A copy must end up with references to its own
    // children, or showing one dialog would change the template; the first test checks this.
    d.show_item_spr = element(card, "Icon", {300, 380}).add_component<engine::Image>();
    d.show_item_raw = element(card, "Raw", {300, 380}).add_component<engine::RawImage>();
    d.count = element(card, "Count", {300, 220}, {400, 80}).add_component<engine::Text>();
    GameObject& close = element(card, "BtnClose", {560, 560});
    close.add_component<engine::Image>();
    d.close_button = close.add_component<engine::Button>();
    // The dialog holds no reference to this button. It is here so that the tests can see a close
    // disable the buttons it finds among the children, not just `close_button`.
    GameObject& other = element(card, "BtnDouble", {300, 90}, {300, 100});
    other.add_component<engine::Image>();
    other.add_component<engine::Button>();

    events.listen(Audio_Event::Default_Currency, "coin sound");
    events.listen(UIEvent::Default_Currency, "redraw");
    scene->load();
    // The flight becomes the instance on its first frame. Without this frame a close would find no
    // flight and hand out the reward at once.
    frames(1);
  }

  // A copy of the template on the canvas, as the hub makes them.
  Dialog& open(bool animated = false) {
    // The animator goes on the template, so later copies in the same test have it too; the check
    // keeps a second call from adding another.
    if (animated && !dialog_template->get_component<engine::Animator>()) {
      dialog_template->add_component<engine::Animator>().set_clips(build_panel_animation_clips());
    }
    GameObject& copy = scene->instantiate(*dialog_template, canvas);
    copy.set_active(true);
    return *copy.get_component<Dialog>();
  }
  static std::vector<engine::Button*> buttons(const Dialog& d) {
    std::vector<engine::Button*> out;
    d.game_object().get_components_in_children(out);
    return out;
  }
  // A flight sends the coin sound once when it starts, so counting the sounds counts the flights
  // started, including those still in the air.
  [[nodiscard]] int flights() const {
    return static_cast<int>(std::count(events.sent.begin(), events.sent.end(), "coin sound"));
  }

  GameObject* cash = nullptr;
  GameObject* coin = nullptr;
  GameObject* dialog_template = nullptr;
  CoinAnimation* flight = nullptr;
  testing_support::EventRecorder events;
  engine::Sprite gift = engine::make_sprite("gift", {180, 160});
  engine::TexturePtr picture = std::make_shared<engine::Texture>();
};

// The forms differ in what they store: only those given `cash` and `coin` keep a target and a
// prefab, while the callback is kept by all five. Sprite and texture use separate objects, and
// showing one must hide the other.
TEST_F(DialogTest, EachFormShowsItsItemTextAndKeepsItsTargetAndAction) {
  enum Form { sprite, sprite_target, texture, texture_target, need };
  const struct {
    Form form;
    const char* text;
    bool shows_sprite;
    bool has_target;
  } cases[] = {
      {sprite, "x100", true, false},           {sprite_target, "x200", true, true},
      {texture, "x300", false, false},         {texture_target, "x400", false, true},
      {need, "Not enough coins", true, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    Dialog& d = open();
    int granted = 0;
    auto grant = [&] { ++granted; };
    switch (c.form) {
      case sprite:
        d.show_get(gift, c.text, false, grant);
        break;
      case sprite_target:
        d.show_get(gift, c.text, cash, coin, false, grant);
        break;
      case texture:
        d.show_get(picture, c.text, false, grant);
        break;
      case texture_target:
        d.show_get(picture, c.text, cash, coin, false, grant);
        break;
      case need:
        d.show_need(gift, c.text, false, grant);
        break;
    }
    EXPECT_EQ(d.count->text, c.text);
    EXPECT_EQ(d.show_item_spr->game_object().active_self(), c.shows_sprite);
    EXPECT_EQ(d.show_item_raw->game_object().active_self(), !c.shows_sprite);
    if (c.shows_sprite) {
      EXPECT_EQ(d.show_item_spr->sprite, gift);
      EXPECT_EQ(d.show_item_spr->game_object().get_component<engine::RectTransform>()->size_delta,
                engine::Vec2(180, 160))
          << "at the sprite's native size";
    } else {
      EXPECT_EQ(d.show_item_raw->texture, picture);
    }
    EXPECT_EQ(d.animation_target.get(), c.has_target ? cash : nullptr);
    EXPECT_EQ(d.animation_prefab.get(), c.has_target ? coin : nullptr);
    ASSERT_TRUE(d.get_call);
    // Called by hand because a close would not run it for the forms without a target.
    d.get_call();
    EXPECT_EQ(granted, 1);
    // The count sits in the card and the card in the dialog, so two parents up must be this copy's
    // root.
    EXPECT_EQ(&d.count->game_object().parent()->parent()->get_component<Dialog>()->game_object(),
              &d.game_object())
        << "the references are the copy's own, not the template's";
  }
}

TEST_F(DialogTest, ClosingFliesTheCoinsOnceAndHandsOutTheRewardWhenTheyArrive) {
  Dialog& d = open();
  int granted = 0;
  d.show_get(gift, "x50", cash, coin, false, [&] { ++granted; });
  const engine::Handle<GameObject> dialog(d.game_object());
  ASSERT_TRUE(d.close_button->press()) << "the close button runs the close";
  for (engine::Button* b : buttons(d)) EXPECT_FALSE(b->interactable);
  EXPECT_FALSE(d.close_button->press()) << "nothing in it can be pressed again";
  // This call bypasses the button, so being disabled does not stop it. The dialog itself has to
  // remember that it has closed.
  d.on_click_close();
  EXPECT_EQ(flights(), 1) << "a dialog closes once";
  EXPECT_EQ(granted, 0) << "not before the coins arrive";
  frames(1);
  EXPECT_FALSE(dialog) << "without an exit clip it goes at once";
  run_for(6);
  EXPECT_EQ(granted, 1);
  // One sound and one redraw, in that order: the second close added neither, and the redraw comes
  // from the end of the flight.
  EXPECT_EQ(events.sent, (std::vector<std::string>{"coin sound", "redraw"}));
}

// The three times fall before the timed close at 2 s; at 1.95 the timer has just 0.05 s left. The
// 8 s wait then runs well past that moment, so a timer that still fired would show up as a second
// flight or a second reward.
TEST_F(DialogTest, ADialogClosedByHandInsideItsTwoSecondsNeverFliesTwice) {
  for (const double closed_after : {0.0, 1.0, 1.95}) {
    SCOPED_TRACE(closed_after);
    events.sent.clear();
    Dialog& d = open();
    int granted = 0;
    d.show_get(gift, "x50", cash, coin, /*auto_destroy=*/true, [&] { ++granted; });
    run_for(closed_after);
    EXPECT_EQ(flights(), 0);
    d.on_click_close();
    run_for(8);
    EXPECT_EQ(flights(), 1);
    EXPECT_EQ(granted, 1);
  }
}

// Two clocks are at work. The dialog's timer runs on real time, so 1.9 s leaves it open and 2.1 s
// has closed it although the time scale is 0. The flight it starts runs on game time, so the
// reward waits until the scale is back at 1.
TEST_F(DialogTest, TheTimedCloseCountsRealTime) {
  Dialog& d = open();
  int granted = 0;
  d.show_get(gift, "x50", cash, coin, true, [&] { ++granted; });
  const engine::Handle<GameObject> dialog(d.game_object());
  scene->set_time_scale(0);
  run_for(1.9);
  EXPECT_FALSE(d.closed());
  run_for(0.2);
  // From here `d` refers to a destroyed object, so the handle is what can still be asked.
  EXPECT_FALSE(dialog) << "closed and gone after 2 s of real time while the game is paused";
  EXPECT_EQ(flights(), 1);
  run_for(5);
  EXPECT_EQ(granted, 0) << "the coins fly on game time";
  scene->set_time_scale(1);
  run_for(6);
  EXPECT_EQ(granted, 1);
}

// Without a target there is no flight, and the end of a flight is what runs the callback, so the
// reward is not handed out by either way of closing. In the timed case nothing is clicked: the 4 s
// wait covers the 2 s timer.
TEST_F(DialogTest, ADialogWithoutATargetOnlyDisablesItsButtonsAndNeverGrants) {
  for (const bool auto_destroy : {false, true}) {
    SCOPED_TRACE(auto_destroy);
    events.sent.clear();
    Dialog& d = open();
    int granted = 0;
    d.show_get(gift, "x10", auto_destroy, [&] { ++granted; });
    const engine::Handle<GameObject> dialog(d.game_object());
    if (!auto_destroy) {
      d.on_click_close();
      EXPECT_TRUE(d.closed());
      for (engine::Button* b : buttons(d)) EXPECT_FALSE(b->interactable);
    }
    run_for(4);
    EXPECT_FALSE(dialog) << "closed, and then it leaves";
    EXPECT_EQ(granted, 0);
    EXPECT_TRUE(events.sent.empty()) << "no flight, no redraw";
  }
}

TEST_F(DialogTest, AnAnimatedDialogEntersAndLeavesAndItsRewardOutlivesIt) {
  Dialog& d = open(/*animated=*/true);
  engine::Animator& animator = *d.game_object().get_component<engine::Animator>();
  EXPECT_EQ(animator.state() % 10, 0) << "an entry";
  int granted = 0;
  d.show_get(gift, "x50", cash, coin, false, [&] { ++granted; });
  // Long enough for the entry to finish and switch the animator off, so the close has to start the
  // exit from a stopped animator.
  run_for(0.6);
  EXPECT_FALSE(animator.enabled());
  const engine::Handle<GameObject> dialog(d.game_object());
  d.on_click_close();
  EXPECT_TRUE(is_panel_exit(animator.state()));
  run_for(0.5);
  EXPECT_FALSE(dialog) << "destroyed at the end of its exit";
  EXPECT_EQ(granted, 0);
  // The dialog is gone by now, so the callback must have been handed to the flight when it closed;
  // a flight that reached back into the dialog would find nothing.
  run_for(6);
  EXPECT_EQ(granted, 1);
}

TEST_F(DialogTest, WithoutACoinFlightTheRewardIsHandedOutAtOnce) {
  scene->destroy(flight->game_object());
  // The frame completes the destruction and clears the instance before the dialog looks for it.
  frames(1);
  Dialog& d = open();
  int granted = 0;
  d.show_get(gift, "x50", cash, coin, false, [&] { ++granted; });
  d.on_click_close();
  // No frame runs between the close and this check: the callback is run inside the close itself,
  // so a missing flight does not cost the player the reward.
  EXPECT_EQ(granted, 1);
  EXPECT_TRUE(log.contains("no coin flight in the scene"));
}

TEST_F(DialogTest, TwoDialogsClosedOneAfterTheOtherBothHandOutTheirRewards) {
  Dialog& a = open();
  Dialog& b = open();
  std::vector<std::string> granted;
  a.show_get(gift, "x50", cash, coin, false, [&] { granted.push_back("a"); });
  b.show_get(gift, "x80", cash, coin, false, [&] { granted.push_back("b"); });
  a.on_click_close();
  // The second close comes while the first flight is still in the air and its callback is pending
  // in the shared flight component. Neither reward may be lost, and the first dialog's is paid
  // first.
  run_for(0.2);
  b.on_click_close();
  run_for(8);
  EXPECT_EQ(granted, (std::vector<std::string>{"a", "b"}));
}

TEST_F(DialogTest, TheHubShowsACopyOfTheRegistrysTemplateOnItsCanvas) {
  auto& resources =
      scene->create_object("ResourcesController").add_component<ResourcesController>();
  resources.full_screen_get = *dialog_template;
  int granted = 0;
  hub->full_screen_show_get(gift, "x120", cash, coin, false, [&] { ++granted; });
  GameObject* copy = canvas->find("FullScreenGet(Clone)");
  ASSERT_NE(copy, nullptr);
  EXPECT_TRUE(copy->active_in_hierarchy());
  auto* d = copy->get_component<Dialog>();
  EXPECT_EQ(d->count->text, "x120");
  EXPECT_EQ(d->animation_target.get(), cash);
  d->close_button->press();
  // Besides letting the coins land, this wait removes the first copy, so the search by name below
  // can find only the second one.
  run_for(6);
  EXPECT_EQ(granted, 1);

  hub->full_screen_show_get(gift, "x5", true, [&] { ++granted; });
  EXPECT_EQ(canvas->find("FullScreenGet(Clone)")->get_component<Dialog>()->count->text, "x5");

  // A template without its dialog: logged, and nothing stays on the screen.
  GameObject& bare = scene->create_template("Bare");
  resources.full_screen_get = bare;
  hub->full_screen_show_get(gift, "x1", true, nullptr);
  EXPECT_TRUE(log.contains("the reward template has no Dialog"));
  // The copy is made before its missing dialog is noticed, and its removal takes effect with the
  // frame.
  frames(1);
  EXPECT_EQ(canvas->find("Bare(Clone)"), nullptr);
}

}  // namespace
}  // namespace pondrix
