/*
 * Ties a text element to one interface event: while the object is enabled, that event runs the
 * subclass's redraw, which can write its value through show.
 */
#include "ui/record_label.h"

#include "engine/core/game_object.h"
#include "engine/core/log.h"

namespace pondrix {

void RecordLabel::on_create() {
  text_ = game_object().get_component<engine::Text>();
  if (!text_)
    engine::log_error(std::string(type_name()) + " on '" + game_object().name() +
                      "': no text element");
  // Made once, so that on_disable removes the same handler on_enable added.
  redraw_action_ = make_handler([this] { redraw(); });
}

void RecordLabel::on_enable() {
  EventController::AddListener(redraw_on_, redraw_action_);
}

void RecordLabel::on_disable() {
  EventController::RemoveListener(redraw_on_, redraw_action_);
}

void RecordLabel::show(const std::string& value) {
  if (engine::Text* text = text_.get()) text->text = value;
}

}  // namespace pondrix
