#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace pondrix::app {

struct Options {
  bool help = false;
  bool headless = false;
  std::optional<std::int64_t> frames;
  std::optional<std::string> data_dir;
  std::optional<std::string> assets;              // asset folder over the one beside the game
  std::optional<std::string> screenshot;          // PNG of the last frame, written at exit
  std::optional<int> level;                       // play this level asset on a scratch store
  std::optional<std::vector<std::string>> moves;  // replay: up, down, left, right
  std::string ads = "succeed";          // the desktop stand-in's answer to rewarded videos
  std::optional<std::string> script;    // play this script (see app/script_driver.h)
  double clock_offset = 0;              // seconds added to the wall clock for time stamps
  std::optional<std::string> caps_url;  // the extra-ad server's base URL, over the designer's
  bool dump_ui = false;                 // print the interface tree at the end of the run
  // Developers: settings, door or reward opens a second after start (until the main screen has
  // the buttons that open them).
  std::optional<std::string> dev_open;
  std::optional<int> autoplay;   // the bot plays this many levels (app/autoplay.h)
  bool autoplay_double = false;  // the bot takes the doubled reward
};

struct ParseResult {
  Options options;
  std::string error;  // empty when the command line was good
};

[[nodiscard]] ParseResult parse_options(const std::vector<std::string>& args);
[[nodiscard]] std::string usage();

}  // namespace pondrix::app
