/*
 * Keeps the player record as JSON text in the settings store and reads it back, recovering what it
 * can from damaged text. load_from_pref() looks up key() and passes the text to overwrite_from(),
 * whose result decides what follows: after anything less than a whole read the stored text is
 * copied to a backup key, and no record at all means first-time values. save() writes under the
 * same key as the record, so a backup has to be made before it runs.
 */
#include "framework/default_data_model.h"

#include <type_traits>
#include <variant>

#include "engine/core/log.h"
#include "engine/platform/settings_store.h"
#include "framework/zorvane.h"

namespace pondrix {

std::string DefaultDataModel::key() const {
  // Changing the affix or the type name changes the key, and records stored under the old one are
  // no longer found.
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
                                                              const std::string& source,
                                                              bool salvage_over_first_time) {
  std::string error;
  std::optional<engine::json::Json> parsed = engine::json::parse(text, &error);
  bool salvaged = false;
  if (!parsed) {
    // One damaged byte must not cost the whole record: take the fields that still read.
    engine::json::Salvage salvage = engine::json::salvage_members(text);
    // With no member recovered, parsed stays empty and the text is reported below as not a record.
    if (!salvage.members.empty()) {
      std::string names;
      for (const auto& [name, value] : salvage.members.items()) {
        names += (names.empty() ? "" : ", ") + name;
      }
      std::string lost;
      for (const std::string& piece : salvage.lost) lost += (lost.empty() ? "" : "; ") + piece;
      engine::log_error("player record: " + source + " is " + error + "; read the fields " + names +
                        (lost.empty() ? "" : ", lost what could not be read: " + lost));
      parsed = std::move(salvage.members);
      salvaged = true;
      // What was lost gets the values a new player starts with, never values of another record.
      if (salvage_over_first_time) init_with_first_time();
    }
  }
  if (!parsed || !parsed->is_object()) {
    engine::log_error("player record: " + source + " is " +
                      (parsed ? "JSON but not an object" : error));
    return ReadResult::not_a_record;
  }
  std::vector<std::string> unreadable;
  read_json(*parsed, unreadable);
  // Salvaged text counts as partly read even when each recovered field had the right type, so
  // load_from_pref() still keeps a backup.
  if (unreadable.empty()) return salvaged ? ReadResult::partly : ReadResult::whole;
  std::string names;
  for (const std::string& n : unreadable) names += (names.empty() ? "" : ", ") + n;
  engine::log_error("player record: " + source + " has values of the wrong type for " + names +
                    "; those fields keep their current values, the others were read");
  return ReadResult::partly;
}

std::string DefaultDataModel::keep_unreadable(const engine::SettingsValue& value) {
  engine::SettingsStore& store = engine::settings();
  // Never overwrite an earlier backup: each unreadable value gets a key of its own.
  std::string backup = backup_key();
  // With the plain backup key and its "-2" form both taken, the loop stops at "-3".
  for (int n = 2; store.has_key(backup); ++n) backup = backup_key() + "-" + std::to_string(n);
  // Kept in the kind it was found in, so that nothing about it is lost.
  std::visit(
      [&](const auto& v) {
        using V = std::decay_t<decltype(v)>;
        if constexpr (std::is_same_v<V, int>) {
          store.set_int(backup, v);
        } else if constexpr (std::is_same_v<V, float>) {
          store.set_float(backup, v);
        } else {
          store.set_string(backup, v);
        }
      },
      value);
  return backup;
}

void DefaultDataModel::load_from_pref() {
  const std::string k = key();
  engine::SettingsStore& store = engine::settings();
  const auto found = store.values().find(k);
  if (found != store.values().end()) {
    // A copy, because keep_unreadable() writes to the same store while the value is still in use.
    const engine::SettingsValue value = found->second;
    const std::string* text = std::get_if<std::string>(&value);
    if (!text) {
      // A number under the record's key: nothing to read, but it is kept like any bad text.
      const std::string backup = keep_unreadable(value);
      engine::log_error("player record: the stored \"" + k +
                        "\" is a number, not the record's text; kept it under \"" + backup +
                        "\"; starting from first-time values");
    } else if (!text->empty()) {
      // Empty text does not get here: it is treated like a missing record, with no backup and no
      // log line.
      const ReadResult read = overwrite_from(*text, "the stored \"" + k + "\"", true);
      if (read != ReadResult::whole) {
        const std::string backup = keep_unreadable(value);
        engine::log_error(
            "player record: kept the stored text under \"" + backup + "\"" +
            (read == ReadResult::not_a_record ? "; starting from first-time values" : ""));
      }
      if (read != ReadResult::not_a_record) {
        const auto today =
            std::chrono::year_month_day(std::chrono::floor<std::chrono::days>(Zorvane::now()));
        // With no day set, or a day other than today, the count restarts: 5 from yesterday becomes
        // 0. This path does not save, so the change stays in memory until the next save().
        if (!play_day || *play_day != today) {
          play_day = today;
          play_count = 0;
        }
        return;
      }
    }
  }
  // Reached when nothing usable was stored. save() replaces the old value here, which is why the
  // backups above come first.
  init_with_first_time();
  save();
}

void DefaultDataModel::load_from_json(const std::string& json_data) {
  // Passing false leaves fields lost in a salvage at their current values. The result is not used,
  // so the current values are saved even when the text was no record.
  overwrite_from(json_data, "the given text", false);
  save();
}

}  // namespace pondrix
