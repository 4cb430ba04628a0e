#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/platform/data_dir.h"

namespace engine::platform {

// One preferred locale: a lower-case language code ("zh") and an upper-case region or script
// ("TW", "HANT"), either possibly empty.
struct Locale {
  std::string language;
  std::string region;
  friend bool operator==(const Locale&, const Locale&) = default;
};

// Where the preferred locales come from. The live app asks SDL (which also honours the
// SDL_PREFERRED_LOCALES hint); a headless run reads LANGUAGE, LC_ALL, LC_MESSAGES and LANG.
enum class LocaleSource { environment, sdl };
void set_locale_source(LocaleSource source);

// The user's preferred locales, most preferred first; may be empty.
[[nodiscard]] std::vector<Locale> preferred_locales();

// Replaces what the platform says until called again with nothing.
void set_locales_for_tests(std::optional<std::vector<Locale>> locales);

// "zh_TW.UTF-8@euro", "zh-Hant-TW", "en": the language and the first region or script. "C",
// "POSIX" and empty text give nothing.
[[nodiscard]] std::optional<Locale> parse_locale(std::string_view name);
[[nodiscard]] std::vector<Locale> locales_from_environment(const EnvLookup& env);

}  // namespace engine::platform
