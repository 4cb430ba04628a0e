#pragma once

#include <chrono>
#include <optional>
#include <string>
#include <vector>

#include "engine/platform/json.h"
#include "engine/platform/settings_store.h"

namespace pondrix {

// Base of the records kept in the settings store as one JSON text each, under the key
// "Pondrix" + the record's full type name. Knows how to save, load and fall back to first-time
// values; the record adds its fields by extending write_json and read_json.
class DefaultDataModel {
 public:
  DefaultDataModel() = default;
  DefaultDataModel(const DefaultDataModel&) = default;
  DefaultDataModel& operator=(const DefaultDataModel&) = default;
  virtual ~DefaultDataModel() = default;

  // Games entered since the last reset (the first load of each launch, and each new day).
  int play_count = 0;

  // Writes the record to the store under its key; the store commits before this returns.
  virtual void save();
  // Back to first-time values, saved.
  virtual void clean();
  virtual void init_with_first_time() = 0;
  virtual void init_with_fire_base() = 0;
  virtual void level_up_call() = 0;
  // Reads the record from the store; a new player (no key, or an empty text) gets first-time
  // values, saved at once. A stored value that cannot be read in full (damaged text, a number) is
  // kept under a backup key; the fields that can still be read from a damaged text are taken.
  virtual void load_from_pref();
  // Overwrites the fields present in `json_data`, then saves.
  void load_from_json(const std::string& json_data);

  [[nodiscard]] std::string key() const;
  // Where load_from_pref keeps a stored text it could not read in full.
  [[nodiscard]] std::string backup_key() const { return key() + ".unreadable"; }
  [[nodiscard]] virtual const char* full_type_name() const = 0;
  // The stored form: one object, base fields first, then the record's in declaration order.
  [[nodiscard]] engine::json::Json to_json() const;
  [[nodiscard]] std::string to_json_text() const { return engine::json::dump(to_json()); }

 protected:
  virtual void write_json(engine::json::Json& out) const;
  // Overwrite semantics: present keys replace fields, absent ones keep them. Keys whose value
  // has the wrong type keep their field and are added to `unreadable`.
  virtual void read_json(const engine::json::Json& in, std::vector<std::string>& unreadable);

  // The day play_count was last reset. Never stored, so unset at every launch.
  std::optional<std::chrono::year_month_day> play_day;

 private:
  enum class ReadResult { whole, partly, not_a_record };
  // Overwrites the fields from `text`, logging what could not be read. From text that does not
  // parse, the members that do are taken; over first-time values when `salvage_over_first_time`.
  ReadResult overwrite_from(const std::string& text, const std::string& source,
                            bool salvage_over_first_time);
  // Keeps a stored value under a free backup key; returns the key used.
  std::string keep_unreadable(const engine::SettingsValue& value);
};

}  // namespace pondrix
