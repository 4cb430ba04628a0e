/*
 * Loading fills a local value, and only a successful load is moved into place; a failure writes
 * its message to the error stream and flushes it.
 */
#include "app/startup.h"

#include <optional>
#include <ostream>
#include <string>
#include <utility>

#include "play/game_data.h"

namespace pondrix::app {

bool load_start_data(const std::filesystem::path& assets, std::ostream& err) {
  std::string error;
  std::optional<GameData> data = load_game_data(assets, &error);
  if (!data) {
    err << error << '\n' << std::flush;
    return false;
  }
  install_game_data(std::move(*data));
  return true;
}

}  // namespace pondrix::app
