#pragma once

#include <filesystem>
#include <iosfwd>

namespace pondrix::app {

// Reads every designer and interface file under `assets` and makes them what the game runs with.
// On a bad file nothing is installed, its one error line goes to `err`, and the answer is false:
// the game then exits with status 1 before anything is built.
[[nodiscard]] bool load_start_data(const std::filesystem::path& assets, std::ostream& err);

}  // namespace pondrix::app
