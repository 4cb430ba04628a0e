#pragma once

#include <string>

namespace engine::fonts {

// Font files from the system's font packages, found at build time and checked again at run
// time (a machine without them draws no text and says so once). Empty when none is found.
// The main face covers Chinese and Latin.
[[nodiscard]] std::string main_font_path();
// Icons (the icon font's private-use code points).
[[nodiscard]] std::string icon_font_path();

}  // namespace engine::fonts
