#pragma once

// The persistent key-value settings store: int, float and string values by key. Every component
// reaches the one store of the run through engine::settings(); the app installs the SQLite store
// for the player's data folder, tests install their own with ScopedSettingsStore.

#include <map>
#include <string>
#include <string_view>
#include <variant>

namespace engine {

// A stored value keeps its kind: reading an int key as a string gives the default rather than a
// conversion, so a key never silently changes meaning when code and stored data disagree.
using SettingsValue = std::variant<int, float, std::string>;

class SettingsStore {
 public:
  SettingsStore() = default;
  SettingsStore(const SettingsStore&) = delete;
  SettingsStore& operator=(const SettingsStore&) = delete;
  virtual ~SettingsStore() = default;

  [[nodiscard]] bool has_key(std::string_view key) const;
  [[nodiscard]] int get_int(std::string_view key, int default_value = 0) const;
  [[nodiscard]] float get_float(std::string_view key, float default_value = 0.0f) const;
  [[nodiscard]] std::string get_string(std::string_view key,
                                       std::string_view default_value = {}) const;

  // Each set is committed before it returns. A store that cannot write logs the failure and keeps
  // the value in memory, so the rest of the run sees it.
  void set_int(std::string_view key, int value) { set(key, SettingsValue(value)); }
  void set_float(std::string_view key, float value) { set(key, SettingsValue(value)); }
  void set_string(std::string_view key, std::string_view value) {
    set(key, SettingsValue(std::string(value)));
  }
  void delete_key(std::string_view key);
  void delete_all();

  // Everything the store holds, for tools and tests.
  [[nodiscard]] const std::map<std::string, SettingsValue, std::less<>>& values() const {
    return values_;
  }

 protected:
  // Make one change durable. The cache already holds it; a backend that fails logs the failure
  // and keeps going.
  virtual void persist_set(const std::string& key, const SettingsValue& value) = 0;
  virtual void persist_delete(const std::string& key) = 0;
  virtual void persist_delete_all() = 0;

  // Backends fill the cache when they open.
  std::map<std::string, SettingsValue, std::less<>> values_;

 private:
  void set(std::string_view key, SettingsValue value);
};

// Keeps values for the run only: tests, tools, and the fallback when no folder can be written.
class MemorySettingsStore final : public SettingsStore {
 protected:
  void persist_set(const std::string&, const SettingsValue&) override {}
  void persist_delete(const std::string&) override {}
  void persist_delete_all() override {}
};

// The store of the run. Until one is installed it is a memory store.
[[nodiscard]] SettingsStore& settings();
// Installs `store` (not owned) as the store of the run; nullptr goes back to the memory store.
void set_settings(SettingsStore* store);

// Installs a store for the lifetime of this object and restores the previous one after.
class ScopedSettingsStore {
 public:
  explicit ScopedSettingsStore(SettingsStore& store);
  ~ScopedSettingsStore();
  ScopedSettingsStore(const ScopedSettingsStore&) = delete;
  ScopedSettingsStore& operator=(const ScopedSettingsStore&) = delete;

 private:
  SettingsStore* previous_;
};

}  // namespace engine
