/*
 * Works out which languages the user prefers, as a list of language and region pairs. A list set
 * for tests wins over everything; otherwise the chosen source is asked, SDL or the environment
 * variables, and every name from either goes through one parser, so letter case and separators
 * come out alike. Names that carry no language are dropped, which can leave the list empty.
 */
#include "engine/platform/system_language.h"

#include <SDL.h>

#include <cctype>
#include <cstdlib>

namespace engine::platform {

namespace {

LocaleSource source = LocaleSource::environment;
std::optional<std::vector<Locale>> test_locales;

std::string lowered(std::string_view s) {
  std::string out(s);
  for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return out;
}

std::string raised(std::string_view s) {
  std::string out(s);
  for (char& c : out) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return out;
}

std::vector<Locale> locales_from_sdl() {
  std::vector<Locale> out;
  SDL_Locale* list = SDL_GetPreferredLocales();
  if (!list) return out;
  // SDL ends its list with an entry whose language is null, and one free releases the list with
  // its strings.
  for (const SDL_Locale* l = list; l->language; ++l) {
    if (auto parsed = parse_locale(l->language)) {
      // The country fills the region only when the language text brought none: "en" with "us"
      // gives "en" and "US".
      if (l->country && parsed->region.empty()) parsed->region = raised(l->country);
      out.push_back(*parsed);
    }
  }
  SDL_free(list);
  return out;
}

}  // namespace

void set_locale_source(LocaleSource s) {
  source = s;
}

void set_locales_for_tests(std::optional<std::vector<Locale>> locales) {
  test_locales = std::move(locales);
}

std::vector<Locale> preferred_locales() {
  if (test_locales) return *test_locales;
  if (source == LocaleSource::sdl) return locales_from_sdl();
  return locales_from_environment([](const char* name) { return std::getenv(name); });
}

std::optional<Locale> parse_locale(std::string_view name) {
  // Codeset and modifier say nothing about the language.
  name = name.substr(0, name.find_first_of(".@"));
  // Compared after the codeset is cut off, so "C.UTF-8" gives nothing too.
  if (name.empty() || name == "C" || name == "POSIX") return std::nullopt;
  const std::size_t sep = name.find_first_of("_-");
  Locale locale{lowered(name.substr(0, sep)), {}};
  if (sep != std::string_view::npos) {
    std::string_view rest = name.substr(sep + 1);
    locale.region = raised(rest.substr(0, rest.find_first_of("_-")));
  }
  // A name like "_US" has a region but no language.
  if (locale.language.empty()) return std::nullopt;
  return locale;
}

std::vector<Locale> locales_from_environment(const EnvLookup& env) {
  // Duplicates stay in: LANGUAGE "de:en" with LANG "de_DE.UTF-8" gives de, en, then de with region
  // DE.
  std::vector<Locale> out;
  // LANGUAGE is a colon-separated list of preferences, before the single locale variables.
  if (const char* list = env("LANGUAGE"); list && *list) {
    std::string_view rest = list;
    while (!rest.empty()) {
      const std::size_t colon = rest.find(':');
      if (auto l = parse_locale(rest.substr(0, colon))) out.push_back(*l);
      if (colon == std::string_view::npos) break;
      rest.remove_prefix(colon + 1);
    }
  }
  for (const char* var : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
    const char* value = env(var);
    // Empty text counts as unset, so an empty LC_ALL lets a later variable decide.
    if (!value || !*value) continue;
    // The first variable that is set decides, even when it says "C".
    if (auto l = parse_locale(value)) out.push_back(*l);
    break;
  }
  return out;
}

}  // namespace engine::platform
