#pragma once

#include <filesystem>
#include <functional>
#include <optional>
#include <string>

namespace engine::platform {

// Reads an environment variable; nullptr when it is unset.
using EnvLookup = std::function<const char*(const char*)>;

// The folder of the player's saves: `override_dir` when given (the --data-dir flag), else
// "$XDG_DATA_HOME/pondrix" when that variable holds an absolute path, else
// "~/.local/share/pondrix". The folder is not created here.
[[nodiscard]] std::filesystem::path resolve_data_dir(
    const std::optional<std::string>& override_dir);
[[nodiscard]] std::filesystem::path resolve_data_dir(const std::optional<std::string>& override_dir,
                                                     const EnvLookup& env);

// The folder of what the game can make again but keeps to start faster (linked GL programs):
// "$XDG_CACHE_HOME/pondrix" when that variable holds an absolute path, else "~/.cache/pondrix";
// empty when no home folder is known. The folder is not created here.
[[nodiscard]] std::filesystem::path resolve_cache_dir();
[[nodiscard]] std::filesystem::path resolve_cache_dir(const EnvLookup& env);

}  // namespace engine::platform
