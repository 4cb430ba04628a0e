/*
 * Asks for a redraw at start and writes the saved level number in Chinese or English; without a
 * hub the label keeps its text.
 */
#include "ui/level_helper.h"

#include <string>

#include "framework/zorvane.h"

namespace pondrix {

void LevelHelper::on_start() {
  EventController::SendMessage(UIEvent::Update_Level);
}

void LevelHelper::update_level() {
  const Zorvane* hub = Zorvane::Instance();
  if (!hub) return;
  const std::string shown = std::to_string(hub->player_data.level_number());
  show(hub->chinese() ? "第 " + shown + " 关" : "Level " + shown);
}

}  // namespace pondrix
