#include "app/options.h"

#include <charconv>

namespace pondrix::app {
namespace {

bool parse_count(const std::string& text, std::int64_t& out) {
  const char* end = text.data() + text.size();
  const auto [ptr, ec] = std::from_chars(text.data(), end, out);
  return ec == std::errc() && ptr == end && out >= 0;
}

}  // namespace

ParseResult parse_options(const std::vector<std::string>& args) {
  ParseResult r;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    auto value = [&](std::string& out) {
      if (i + 1 >= args.size()) {
        r.error = a + " needs a value";
        return false;
      }
      out = args[++i];
      return true;
    };
    std::string v;
    if (a == "--help" || a == "-h") {
      r.options.help = true;
    } else if (a == "--headless") {
      r.options.headless = true;
    } else if (a == "--frames") {
      if (!value(v)) return r;
      std::int64_t n = 0;
      if (!parse_count(v, n)) {
        r.error = "--frames takes a whole number of frames, not '" + v + "'";
        return r;
      }
      r.options.frames = n;
    } else if (a == "--data-dir") {
      if (!value(v)) return r;
      if (v.empty()) {
        r.error = "--data-dir needs a folder";
        return r;
      }
      r.options.data_dir = v;
    } else {
      r.error = "unknown option '" + a + "' (try --help)";
      return r;
    }
  }
  return r;
}

std::string usage() {
  return "usage: pondrix [options]\n"
         "  --headless        run without window or sound (the null backend)\n"
         "  --frames N        stop after N frames\n"
         "  --data-dir DIR    keep the player's save in DIR\n"
         "  --help            show this text\n";
}

}  // namespace pondrix::app
