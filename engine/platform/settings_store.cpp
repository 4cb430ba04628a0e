/*
 * Reads are answered from the in-memory map alone, while a change goes to the map and then to the
 * backend's persist hook. A process-wide pointer, not owned, selects the store that settings()
 * returns. When it is null, a memory store built on first use takes over.
 */
#include "engine/platform/settings_store.h"

namespace engine {

bool SettingsStore::has_key(std::string_view key) const {
  return values_.find(key) != values_.end();
}

int SettingsStore::get_int(std::string_view key, int default_value) const {
  const auto it = values_.find(key);
  if (it == values_.end()) return default_value;
  // Null when the key holds another kind: a stored float 2.0 gives default_value here, not 2.
  const int* v = std::get_if<int>(&it->second);
  return v ? *v : default_value;
}

float SettingsStore::get_float(std::string_view key, float default_value) const {
  const auto it = values_.find(key);
  if (it == values_.end()) return default_value;
  const float* v = std::get_if<float>(&it->second);
  return v ? *v : default_value;
}

std::string SettingsStore::get_string(std::string_view key, std::string_view default_value) const {
  const auto it = values_.find(key);
  if (it == values_.end()) return std::string(default_value);
  const std::string* v = std::get_if<std::string>(&it->second);
  return v ? *v : std::string(default_value);
}

void SettingsStore::set(std::string_view key, SettingsValue value) {
  // The cache first: if the backend cannot write, the run still sees the new value.
  auto it = values_.find(key);
  if (it == values_.end()) {
    it = values_.emplace(std::string(key), std::move(value)).first;
  } else {
    it->second = std::move(value);
  }
  persist_set(it->first, it->second);
}

void SettingsStore::delete_key(std::string_view key) {
  const auto it = values_.find(key);
  if (it == values_.end()) return;
  // Copied because erase destroys the node holding the name, and `key` itself may be a view into
  // that node.
  const std::string name = it->first;
  values_.erase(it);
  persist_delete(name);
}

void SettingsStore::delete_all() {
  values_.clear();
  persist_delete_all();
}

namespace {

SettingsStore* installed = nullptr;

SettingsStore& fallback() {
  static MemorySettingsStore store;
  return store;
}

}  // namespace

SettingsStore& settings() {
  return installed ? *installed : fallback();
}

void set_settings(SettingsStore* store) {
  installed = store;
}

// Saves the pointer, null included, before replacing it; nested scopes must therefore end in
// reverse order.
ScopedSettingsStore::ScopedSettingsStore(SettingsStore& store) : previous_(installed) {
  installed = &store;
}

ScopedSettingsStore::~ScopedSettingsStore() {
  installed = previous_;
}

}  // namespace engine
