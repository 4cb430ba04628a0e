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
};

struct ParseResult {
  Options options;
  std::string error;  // empty when the command line was good
};

[[nodiscard]] ParseResult parse_options(const std::vector<std::string>& args);
[[nodiscard]] std::string usage();

}  // namespace pondrix::app
