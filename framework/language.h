#pragma once

namespace pondrix {

// The display language, chosen once at start.
enum class Language : int { Chinese = 0, English = 1 };

// Chinese when the system's preferred language is Chinese, in any script or region (Simplified,
// Traditional, or unmarked); any other language, or none reported, gives English.
[[nodiscard]] Language system_language();
[[nodiscard]] inline bool system_language_is_chinese() {
  return system_language() == Language::Chinese;
}

}  // namespace pondrix
