#include "framework/language.h"

#include "engine/platform/system_language.h"

namespace pondrix {

Language system_language() {
  const std::vector<engine::platform::Locale> locales = engine::platform::preferred_locales();
  // The platform's one system language is its first preference.
  if (!locales.empty() && locales.front().language == "zh") return Language::Chinese;
  return Language::English;
}

}  // namespace pondrix
