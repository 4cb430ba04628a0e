#include "ui/ph_helper.h"

#include <algorithm>
#include <climits>
#include <cstdint>

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/time.h"
#include "engine/ui/text.h"
#include "framework/zorvane.h"

namespace pondrix {
namespace {

PlayerData* player_record() {
  Zorvane* hub = Zorvane::Instance();
  return hub ? &hub->player_data : nullptr;
}

std::int64_t clock_stamp() {
  return Zorvane::convert_date_time_to_long(Zorvane::now());
}

}  // namespace

void PHHelper::on_create() {
  ph_action = make_handler([this] { ph_call(); });
  start_ph_action = make_handler([this] { start_ph_call(); });
  stop_ph_action = make_handler([this] { stop_ph_call(); });
}

void PHHelper::on_enable() {
  EventController::AddListener(UIEvent::PH, ph_action);
  EventController::AddListener(UIEvent::Start_PH, start_ph_action);
  EventController::AddListener(UIEvent::Stop_PH, stop_ph_action);
}

void PHHelper::on_disable() {
  EventController::RemoveListener(UIEvent::PH, ph_action);
  EventController::RemoveListener(UIEvent::Start_PH, start_ph_action);
  EventController::RemoveListener(UIEvent::Stop_PH, stop_ph_action);
}

// Catches up the time the game was closed: whole periods since the record's stamp come back
// as points, the part of a period already gone shortens the first countdown.
void PHHelper::on_start() {
  PlayerData* data = player_record();
  if (!data) {
    engine::log_error("PHHelper: no hub, so no stamina to show");
    return;
  }
  if (data->ph < kFull) {
    const std::int64_t now = clock_stamp();
    std::int64_t elapsed = now - data->ph_time;
    if (elapsed < 0) {
      // The stamp lies ahead of the clock: the clock was set back, or the record is damaged.
      // No time has provably passed, so nothing is added and the countdown is a full period;
      // counting from now keeps every later launch from starting over at a future stamp.
      engine::log_warning("stamina: the last change lies " + std::to_string(-elapsed) +
                          " s ahead of the clock; counting from now");
      data->ph_time = now;
      data->save();
      elapsed = 0;
    }
    const std::int64_t need = std::min<std::int64_t>(kFull - std::int64_t{data->ph}, INT_MAX);
    // A wait of exactly the missing periods fills the stamina too: a countdown at six would
    // grant a seventh point.
    if (elapsed >= need * kPeriod) {
      data->add_ph(static_cast<int>(need), false);
    } else {
      data->add_ph(static_cast<int>(elapsed / kPeriod), false);
      ph_time = static_cast<float>(kPeriod - elapsed % kPeriod);
      count_down = true;
      next_secend = 0;  // the first tick comes in this frame's update
      set_show_active(true);
    }
  }
  EventController::SendMessage(UIEvent::PH);
}

void PHHelper::on_update() {
  if (!count_down) return;
  const double now = time().time;
  if (now >= next_secend) {
    ph_time -= 1;
    // One beat per second from the last tick, so a tick that lands part of a frame late does
    // not push every later one back; a first tick (long overdue) starts the beat from now.
    next_secend = now - next_secend >= 1 ? now + 1 : next_secend + 1;
    if (engine::Text* text = show.get()) text->text = get_value();
  }
  if (ph_time > 0) return;
  PlayerData* data = player_record();
  if (!data) {
    count_down = false;
    return;
  }
  data->add_ph(1, true);
  if (data->ph >= kFull) {
    EventController::SendMessage(UIEvent::Stop_PH);
  } else {
    count_down = false;
    EventController::SendMessage(UIEvent::Start_PH);
  }
}

std::string PHHelper::get_value() const {
  const int left = std::max(0, static_cast<int>(ph_time));
  const int seconds = left % 60;
  return std::to_string(left / 60) + ":" + (seconds <= 9 ? "0" : "") + std::to_string(seconds);
}

void PHHelper::ph_call() {
  const PlayerData* data = player_record();
  engine::Text* own = game_object().get_component<engine::Text>();
  if (data && own) own->text = std::to_string(data->ph);
}

void PHHelper::start_ph_call() {
  if (count_down) return;
  if (PlayerData* data = player_record()) {
    data->ph_time = clock_stamp();
    data->save();
  }
  ph_time = kPeriod;
  count_down = true;
  next_secend = 0;  // the first tick comes on the next frame update
  set_show_active(true);
}

void PHHelper::stop_ph_call() {
  ph_time = 0;
  count_down = false;
  next_secend = 0;
  set_show_active(false);
}

void PHHelper::set_show_active(bool active) const {
  if (engine::Text* text = show.get()) text->game_object().set_active(active);
}

}  // namespace pondrix
