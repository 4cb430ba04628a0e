#include "framework/default_data_model.h"

#include "engine/core/log.h"
#include "engine/platform/settings_store.h"
#include "framework/zorvane.h"

namespace pondrix {

std::string DefaultDataModel::key() const {
  return std::string(Zorvane::date_affix) + full_type_name();
}

engine::json::Json DefaultDataModel::to_json() const {
  engine::json::Json out = engine::json::Json::object();
  write_json(out);
  return out;
}

void DefaultDataModel::write_json(engine::json::Json& out) const {
  out["play_count"] = play_count;
}

void DefaultDataModel::read_json(const engine::json::Json& in,
                                 std::vector<std::string>& unreadable) {
  if (!engine::json::read_field(in, "play_count", play_count))
    unreadable.emplace_back("play_count");
}

void DefaultDataModel::save() {
  engine::settings().set_string(key(), to_json_text());
}

void DefaultDataModel::clean() {
  init_with_first_time();
  save();
}

DefaultDataModel::ReadResult DefaultDataModel::overwrite_from(const std::string& text,
                                                              const std::string& source) {
  std::string error;
  const std::optional<engine::json::Json> parsed = engine::json::parse(text, &error);
  if (!parsed || !parsed->is_object()) {
    engine::log_error("player record: " + source + " is " +
                      (parsed ? "JSON but not an object" : error));
    return ReadResult::not_a_record;
  }
  std::vector<std::string> unreadable;
  read_json(*parsed, unreadable);
  if (unreadable.empty()) return ReadResult::whole;
  std::string names;
  for (const std::string& n : unreadable) names += (names.empty() ? "" : ", ") + n;
  engine::log_error("player record: " + source + " has values of the wrong type for " + names +
                    "; those fields keep their current values, the others were read");
  return ReadResult::partly;
}

std::string DefaultDataModel::keep_unreadable(const std::string& text) {
  engine::SettingsStore& store = engine::settings();
  // Never overwrite an earlier backup: each unreadable text gets a key of its own.
  std::string backup = backup_key();
  for (int n = 2; store.has_key(backup); ++n) backup = backup_key() + "-" + std::to_string(n);
  store.set_string(backup, text);
  return backup;
}

void DefaultDataModel::load_from_pref() {
  const std::string k = key();
  engine::SettingsStore& store = engine::settings();
  const std::string text = store.get_string(k);
  if (store.has_key(k) && !text.empty()) {
    const ReadResult read = overwrite_from(text, "the stored \"" + k + "\"");
    if (read != ReadResult::whole) {
      const std::string backup = keep_unreadable(text);
      engine::log_error(
          "player record: kept the stored text under \"" + backup + "\"" +
          (read == ReadResult::not_a_record ? "; starting from first-time values" : ""));
    }
    if (read != ReadResult::not_a_record) {
      const auto today =
          std::chrono::year_month_day(std::chrono::floor<std::chrono::days>(Zorvane::now()));
      if (!play_day || *play_day != today) {
        play_day = today;
        play_count = 0;
      }
      return;
    }
  }
  init_with_first_time();
  save();
}

void DefaultDataModel::load_from_json(const std::string& json_data) {
  overwrite_from(json_data, "the given text");
  save();
}

}  // namespace pondrix
