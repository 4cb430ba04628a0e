/*
 * Sells stamina refills and then runs the action handed to init. Each init stores that action,
 * counts a new opening and picks the panel from show_ph. The free and cash offers settle at once
 * through finish, while a video goes out in offer_video and comes back later through
 * video_answered. Until then waiting_video holds the other offers back, and the opening number
 * tells whether the answer still belongs to the window on screen.
 */
#include "ui/ph_window.h"

#include <string>
#include <utility>

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "framework/zorvane.h"
#include "play/interface_paths.h"
#include "rewards/ad_controller.h"

namespace pondrix {
namespace {

constexpr engine::Vec4 kWhite{1, 1, 1, 1};
constexpr engine::Vec4 kGrey{0.5f, 0.5f, 0.5f, 1};

PlayerData* stamina_record() {
  Zorvane* hub = Zorvane::Instance();
  if (!hub) engine::log_error("PHWindow: no hub, so no stamina to refill");
  return hub ? &hub->player_data : nullptr;
}

void click_sound() {
  EventController::SendMessage(Audio_Event::Click);
}

}  // namespace

void PHWindow::on_create() {
  // A panel handle that is already set is kept; only an empty one is looked up by path.
  if (!first) first = game_object().find(ui_paths::kPowerFirstPanel);
  if (!def) def = game_object().find(ui_paths::kPowerRegularPanel);
  const std::pair<const char*, void (PHWindow::*)()> bindings[] = {
      {ui_paths::kPowerFreeButton, &PHWindow::on_click_free},
      {ui_paths::kPowerFirstVideoButton, &PHWindow::on_click_video_6},
      {ui_paths::kPowerFirstCloseButton, &PHWindow::on_click_close},
      {ui_paths::kPowerVideoButton, &PHWindow::on_click_video_3},
      {ui_paths::kPowerCashButton, &PHWindow::on_click_cash},
      {ui_paths::kPowerCloseButton, &PHWindow::on_click_close},
  };
  // The listeners hold a handle instead of a bare this, so a press that outlives the window finds
  // null and does nothing.
  const engine::Handle<PHWindow> self(this);
  for (const auto& [path, handler] : bindings) {
    engine::GameObject* object = game_object().find(path);
    engine::Button* button = object ? object->get_component<engine::Button>() : nullptr;
    if (!button) {
      engine::log_error(std::string("PHWindow: no button at \"") + path + "\"");
      continue;
    }
    button->on_click.add_listener([self, handler] {
      if (PHWindow* window = self.get()) (window->*handler)();
    });
  }
}

void PHWindow::init(std::function<void()> call) {
  ph_call = std::move(call);
  // A video from an earlier opening must not lock this one. Asked in opening 1 and answered in
  // opening 2, it still adds its points, but video_answered sees 1 != 2 and neither starts the
  // level nor touches the new flag.
  waiting_video = false;
  ++opening;
  game_object().set_active(true);
  const PlayerData* data = stamina_record();
  if (!data) return;
  if (!data->show_ph) {
    if (engine::GameObject* f = first.get()) f->set_active(true);
    if (engine::GameObject* d = def.get()) d->set_active(false);
    return;
  }
  if (engine::GameObject* f = first.get()) f->set_active(false);
  engine::GameObject* d = def.get();
  if (!d) return;
  d->set_active(true);
  if (engine::GameObject* cash = game_object().find(ui_paths::kPowerCashButton)) {
    // The price itself is enough: a balance of 500 enables the button, 499 disables and greys it.
    const bool affordable = data->default_currency >= kCashPrice;
    if (auto* button = cash->get_component<engine::Button>()) button->interactable = affordable;
    if (auto* image = cash->get_component<engine::Image>())
      image->color = affordable ? kWhite : kGrey;
  }
}

void PHWindow::on_click_free() {
  click_sound();
  if (waiting_video) return;
  PlayerData* data = stamina_record();
  if (!data) return;
  data->show_ph = true;
  data->add_ph(kFreePoints, false);  // saves show_ph with the points
  finish();
}

void PHWindow::on_click_video_6() {
  click_sound();
  offer_video(kFirstVideoPoints, /*ends_first_time=*/true);
}

void PHWindow::on_click_video_3() {
  click_sound();
  offer_video(kVideoPoints, /*ends_first_time=*/false);
}

void PHWindow::offer_video(int points, bool ends_first_time) {
  if (waiting_video) return;
  waiting_video = true;
  const engine::Handle<PHWindow> self(this);
  const int asked_at = opening;
  ADController::show_video(
      [self, asked_at, points, ends_first_time] {
        // The player watched the video: the points are theirs even if the window has gone.
        if (PlayerData* data = stamina_record()) {
          if (ends_first_time) data->show_ph = true;
          data->add_ph(points, false);  // saves show_ph with the points
        }
        // Comes after the points are added, because finish starts the level and the stamina must
        // be there by then.
        if (PHWindow* window = self.get()) window->video_answered(asked_at, true);
      },
      [self, asked_at] {
        if (PHWindow* window = self.get()) window->video_answered(asked_at, false);
      });
}

void PHWindow::on_click_cash() {
  click_sound();
  if (waiting_video) return;
  PlayerData* data = stamina_record();
  if (!data) return;
  // The button is disabled below the price, but the balance may have changed since the window
  // opened: a play that cannot be paid for does not start.
  if (!data->add_default_currency(-kCashPrice, false)) {
    // Reopening redraws the button for the present balance and keeps the action: it is moved into
    // the parameter, and init stores it back in ph_call.
    init(std::move(ph_call));
    return;
  }
  finish();
}

void PHWindow::on_click_close() {
  click_sound();
  // Closing does not call a video back. If its answer comes before the next init, the opening
  // still matches and finish runs, but with the action dropped here it only hides the window.
  ph_call = nullptr;
  hide();
}

void PHWindow::video_answered(int asked_at, bool rewarded) {
  // An answer that belongs to an earlier opening neither starts nor unlocks this one.
  if (asked_at != opening) return;
  waiting_video = false;
  if (rewarded) finish();
}

void PHWindow::finish() {
  // The member is emptied before the call, so an action that leads back here finds nothing to run
  // a second time.
  std::function<void()> call = std::exchange(ph_call, nullptr);
  if (call) call();
  hide();
}

void PHWindow::hide() {
  game_object().set_active(false);
}

}  // namespace pondrix
