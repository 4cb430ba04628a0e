// The player record as the game loads it at start: whatever text the store holds under the
// record's key. Whatever it is, loading must not crash, and the text must still be in the store
// afterwards (under the key or a backup key) unless it was read in full.

#include <cstdlib>
#include <string>
#include <variant>

#include "engine/platform/json.h"
#include "engine/platform/settings_store.h"
#include "framework/player_data.h"
#include "fuzz/fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string text(pondrix::fuzz::text_of(data, size));
  engine::MemorySettingsStore store;
  const engine::ScopedSettingsStore scope(store);
  pondrix::PlayerData record;
  store.set_string(record.key(), text);
  record.load_from_pref();

  bool kept = text.empty();
  for (const auto& [key, value] : store.values()) {
    const std::string* stored = std::get_if<std::string>(&value);
    kept = kept || (stored && *stored == text);
  }
  if (!kept) std::abort();
  // What the record saves is always readable again.
  if (!engine::json::parse(record.to_json_text())) std::abort();
  return 0;
}
