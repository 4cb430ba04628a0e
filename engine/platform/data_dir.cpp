#include "engine/platform/data_dir.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <vector>

#include "engine/core/log.h"

namespace engine::platform {

namespace {

std::filesystem::path home_dir(const EnvLookup& env) {
  if (const char* home = env("HOME"); home && *home) return home;
  // No HOME (a service or a stripped environment): ask the password database.
  std::vector<char> buf(16384);
  passwd pw{};
  passwd* found = nullptr;
  // A zero return alone is not enough: an unknown user also gives zero, with found left null. The
  // pw_dir text lives in buf, so it is copied into the returned path before buf goes.
  if (getpwuid_r(getuid(), &pw, buf.data(), buf.size(), &found) == 0 && found && found->pw_dir &&
      *found->pw_dir) {
    return found->pw_dir;
  }
  return {};
}

}  // namespace

std::filesystem::path resolve_data_dir(const std::optional<std::string>& override_dir) {
  return resolve_data_dir(override_dir, [](const char* name) { return std::getenv(name); });
}

std::filesystem::path resolve_data_dir(const std::optional<std::string>& override_dir,
                                       const EnvLookup& env) {
  // An empty override counts as none given.
  if (override_dir && !override_dir->empty()) return *override_dir;
  // Relative values are invalid by the XDG rules and are ignored.
  if (const char* xdg = env("XDG_DATA_HOME"); xdg && *xdg == '/') {
    return std::filesystem::path(xdg) / "pondrix";
  }
  const std::filesystem::path home = home_dir(env);
  if (home.empty()) {
    log_warning("data folder: no home folder is known; saving under ./pondrix-data");
    return "pondrix-data";
  }
  return home / ".local" / "share" / "pondrix";
}

std::filesystem::path resolve_cache_dir() {
  return resolve_cache_dir([](const char* name) { return std::getenv(name); });
}

std::filesystem::path resolve_cache_dir(const EnvLookup& env) {
  if (const char* xdg = env("XDG_CACHE_HOME"); xdg && *xdg == '/') {
    return std::filesystem::path(xdg) / "pondrix";
  }
  const std::filesystem::path home = home_dir(env);
  return home.empty() ? home : home / ".cache" / "pondrix";
}

}  // namespace engine::platform
