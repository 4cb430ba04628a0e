/*
 * Chooses a font file by precedence: a non-empty environment variable, then the path set at build
 * time, then fixed system locations, where the first regular file wins.
 */
#include "engine/backends/sdl/fonts.h"

#include <cstdlib>
#include <filesystem>
#include <initializer_list>

namespace engine::fonts {

namespace {

#ifndef PONDRIX_MAIN_FONT
#define PONDRIX_MAIN_FONT ""
#endif
#ifndef PONDRIX_ICON_FONT
#define PONDRIX_ICON_FONT ""
#endif

std::string first_existing(const char* env, std::initializer_list<const char*> candidates) {
  // The override is taken as it is, without looking for the file. The candidates are checked, with
  // errors read as "not there" instead of thrown.
  if (const char* overridden = std::getenv(env); overridden && *overridden) return overridden;
  std::error_code ec;
  for (const char* path : candidates) {
    if (*path && std::filesystem::is_regular_file(path, ec)) return path;
  }
  return {};
}

}  // namespace

std::string main_font_path() {
  return first_existing("PONDRIX_MAIN_FONT",
                        {PONDRIX_MAIN_FONT, "/usr/share/fonts/truetype/wqy/wqy-microhei.ttc",
                         "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"});
}

std::string icon_font_path() {
  return first_existing(
      "PONDRIX_ICON_FONT",
      {PONDRIX_ICON_FONT, "/usr/share/fonts/truetype/font-awesome/fontawesome-webfont.ttf"});
}

}  // namespace engine::fonts
