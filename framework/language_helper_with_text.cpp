/*
 * Swaps the string on a text control when the language changes. on_create builds the handler, so
 * it has to come before on_enable registers it; on_disable takes the same handler off again. A
 * language message sent while the component is disabled does not reach show().
 */
#include "framework/language_helper_with_text.h"

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "framework/zorvane.h"

namespace pondrix {

void LanguageHelperWithText::on_create() {
  control_ = game_object().get_component<engine::Text>();
  if (!control_) {
    engine::log_error("LanguageHelperWithText on '" + game_object().name() + "': no text control");
  }
  // Made here, not copied: a copy's handler must call the copy.
  language_change_action = make_handler([this] { show(); });
}

void LanguageHelperWithText::on_enable() {
  EventController::AddListener(UIEvent::Language_Change, language_change_action);
}

void LanguageHelperWithText::on_disable() {
  EventController::RemoveListener(UIEvent::Language_Change, language_change_action);
}

void LanguageHelperWithText::show() {
  if (!control_) return;
  const Zorvane* hub = Zorvane::Instance();
  // A missing hub counts as not Chinese, so EN is shown.
  control_->text = hub && hub->chinese() ? CH : EN;
}

}  // namespace pondrix
