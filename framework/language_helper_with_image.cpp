/*
 * Swaps the sprite on an image control when the language changes. on_create must run before
 * on_enable, because it makes the handler that on_enable registers and on_disable removes;
 * on_start calls show() for the first display, and later language messages call it again.
 */
#include "framework/language_helper_with_image.h"

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "framework/zorvane.h"

namespace pondrix {

void LanguageHelperWithImage::on_create() {
  control_ = game_object().get_component<engine::Image>();
  if (!control_) {
    engine::log_error("LanguageHelperWithImage on '" + game_object().name() +
                      "': no image control");
  }
  // Made here, not copied: a copy's handler must call the copy.
  language_change_action = make_handler([this] { show(); });
}

void LanguageHelperWithImage::on_enable() {
  EventController::AddListener(UIEvent::Language_Change, language_change_action);
}

void LanguageHelperWithImage::on_disable() {
  EventController::RemoveListener(UIEvent::Language_Change, language_change_action);
}

void LanguageHelperWithImage::show() {
  if (!control_) return;
  const Zorvane* hub = Zorvane::Instance();
  // Without a hub the choice falls to EN.
  control_->sprite = hub && hub->chinese() ? CH : EN;
}

}  // namespace pondrix
