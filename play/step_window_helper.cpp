#include "play/step_window_helper.h"

#include "engine/core/game_object.h"
#include "engine/core/transform.h"
#include "framework/event_controller.h"
#include "play/interface_paths.h"
#include "play/player_controller.h"
#include "rewards/ad_controller.h"
#include "rewards/tolvani_ads_manager.h"

namespace pondrix {
namespace {

// The game screen's header holds the skip and restart buttons; the window lies somewhere under
// the same canvas, so the nearest ancestor that has the header is the screen's root.
engine::GameObject* find_header_button(engine::GameObject& from, std::string_view path) {
  for (engine::GameObject* o = from.parent(); o; o = o->parent()) {
    if (engine::GameObject* found = o->find(path)) return found;
  }
  return nullptr;
}

void shift_x(engine::GameObject* button, float dx) {
  if (!button) return;
  const engine::Vec3 p = button->transform().local_position();
  button->transform().set_local_position({p.x + dx, p.y, 0});
}

}  // namespace

void StepWindowHelper::on_enable() {
  TolvaniAdsManager::CloseBanner(0);
}

void StepWindowHelper::on_click_video() {
  EventController::SendMessage(Audio_Event::Click);
  // The window may be gone by the time the answer comes; the steps are the piece's either way.
  const engine::Handle<engine::GameObject> window(game_object());
  ADController::show_video([window] {
    if (PlayerController* piece = PlayerController::Instance()) piece->add_step(kStepsForVideo);
    if (engine::GameObject* w = window.get()) w->set_active(false);
  });
}

void StepWindowHelper::on_click_close() {
  // The game screen slid these by −300 and +300 when the game began; put them back at once.
  shift_x(find_header_button(game_object(), ui_paths::kSkipButton), 300);
  shift_x(find_header_button(game_object(), ui_paths::kRestartButton), -300);
  EventController::SendMessage(Audio_Event::Click);
  if (engine::GameObject* record = ADController::VideoRecordBtn.get()) record->set_active(false);
  game_object().set_active(false);
  EventController::SendMessage(Game_State::Enter_Main);
}

}  // namespace pondrix
