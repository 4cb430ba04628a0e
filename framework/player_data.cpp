#include "framework/player_data.h"

#include <algorithm>
#include <climits>

#include "framework/event_controller.h"
#include "framework/skin_source.h"
#include "framework/zorvane.h"

namespace pondrix {

namespace {

// Balances and stamina saturate instead of wrapping round on a huge reward.
int saturated_sum(int a, int b) {
  const std::int64_t sum = static_cast<std::int64_t>(a) + b;
  return static_cast<int>(std::clamp<std::int64_t>(sum, INT_MIN, INT_MAX));
}

std::int64_t now_stamp() {
  return Zorvane::convert_date_time_to_long(Zorvane::now());
}

}  // namespace

void PlayerData::write_json(engine::json::Json& out) const {
  DefaultDataModel::write_json(out);
  out["level"] = level;
  out["music_state"] = music_state;
  out["sound_state"] = sound_state;
  out["vibrate_state"] = vibrate_state;
  out["used_skin"] = used_skin;
  out["first_game"] = first_game;
  out["skins"] = skins;
  out["default_currency"] = default_currency;
  out["ph"] = ph;
  out["ph_time"] = ph_time;
  out["show_ph"] = show_ph;
}

void PlayerData::read_json(const engine::json::Json& in, std::vector<std::string>& unreadable) {
  DefaultDataModel::read_json(in, unreadable);
  using engine::json::read_field;
  const auto read = [&](const char* key, auto& field) {
    if (!read_field(in, key, field)) unreadable.emplace_back(key);
  };
  read("level", level);
  read("music_state", music_state);
  read("sound_state", sound_state);
  read("vibrate_state", vibrate_state);
  read("used_skin", used_skin);
  read("first_game", first_game);
  if (!engine::json::read_int_list(in, "skins", skins)) unreadable.emplace_back("skins");
  fold_repeated_skins();
  read("default_currency", default_currency);
  read("ph", ph);
  read("ph_time", ph_time);
  read("show_ph", show_ph);
}

void PlayerData::init_with_first_time() {
  play_count = 0;
  skins = {0};
  level = 0;
  ph = 5;
  ph_time = now_stamp();
  used_skin = 0;
  show_ph = false;
  default_currency = 0;
  music_state = true;
  sound_state = true;
  vibrate_state = true;
  first_game = true;
}

int PlayerData::level_number() const {
  return saturated_sum(level, 1);
}

void PlayerData::level_up_call() {
  level = saturated_sum(level, 1);
  check_player_skin_and_brick_skin_unlock_with_level();
  save();
}

bool PlayerData::add_default_currency(int num, bool audio) {
  if (num >= 1) {
    default_currency = saturated_sum(default_currency, num);
    save();
    EventController::SendMessage(UIEvent::Default_Currency);
    if (audio) EventController::SendMessage(Audio_Event::Cash);
    return true;
  }
  if (static_cast<std::int64_t>(default_currency) < -static_cast<std::int64_t>(num)) return false;
  default_currency += num;
  save();
  EventController::SendMessage(UIEvent::Default_Currency);
  return true;
}

void PlayerData::change_music_state() {
  music_state = !music_state;
  save();
}

void PlayerData::change_sound_state() {
  sound_state = !sound_state;
  // The audio controller starts or stops the music on this cue.
  EventController::SendMessage(Audio_Event::BGM);
  save();
}

void PlayerData::change_vibrate_state() {
  vibrate_state = !vibrate_state;
  save();
}

void PlayerData::unlock_skin(int index, bool auto_used) {
  // A skin won again (the wheel's skin sectors come round every day) is owned once: a second
  // entry would list it twice wherever the skins are counted or shown.
  if (std::find(skins.begin(), skins.end(), index) == skins.end()) skins.push_back(index);
  if (auto_used) use_skin(index);
  save();
}

void PlayerData::fold_repeated_skins() {
  // Saves written before owned skins were checked may list one twice; keep the first of each so
  // the unlock order stays.
  std::vector<int> folded;
  folded.reserve(skins.size());
  for (const int index : skins) {
    if (std::find(folded.begin(), folded.end(), index) == folded.end()) folded.push_back(index);
  }
  skins = std::move(folded);
}

void PlayerData::use_skin(int index) {
  used_skin = index;
  EventController::SendMessage(UIEvent::Skin_Change);
  save();
}

void PlayerData::check_player_skin_and_brick_skin_unlock_with_level() {
  // Level skins are listed in ascending order of the level that unlocks them, so the walk stops
  // at the first one still out of reach. Copied: unlock_skin may run handlers that replace the
  // list.
  const std::vector<skin_data> list = skin_list();
  for (std::size_t i = 0; i < list.size(); ++i) {
    if (list[i].selling_type != Store_Item_Unlock_Type::Level) continue;
    if (list[i].selling > level) break;
    const int index = static_cast<int>(i);
    if (std::find(skins.begin(), skins.end(), index) == skins.end()) unlock_skin(index, false);
  }
}

bool PlayerData::can_game() {
  if (ph < 1) return false;
  ph -= 1;
  EventController::SendMessage(UIEvent::PH);
  // At five or less the stamina timer starts counting.
  if (ph <= 5) EventController::SendMessage(UIEvent::Start_PH);
  save();
  return true;
}

void PlayerData::add_ph(int count, bool get) {
  if (count < 1) return;
  ph_time = now_stamp();
  ph = saturated_sum(ph, count);
  // Six is where timed refilling stops. The timer's own point stops it only on reaching six
  // exactly; rewards stop it whenever they take stamina to six or beyond.
  if (get ? ph == 6 : ph >= 6) EventController::SendMessage(UIEvent::Stop_PH);
  EventController::SendMessage(UIEvent::PH);
  save();
}

}  // namespace pondrix
