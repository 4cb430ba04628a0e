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
    } else if (a == "--screenshot") {
      if (!value(v)) return r;
      if (v.empty()) {
        r.error = "--screenshot needs a file name";
        return r;
      }
      r.options.screenshot = v;
    } else if (a == "--level") {
      if (!value(v)) return r;
      std::int64_t n = 0;
      if (!parse_count(v, n) || n > 1'000'000) {
        r.error = "--level takes a level index (0 or more), not '" + v + "'";
        return r;
      }
      r.options.level = static_cast<int>(n);
    } else if (a == "--moves") {
      if (!value(v)) return r;
      std::vector<std::string> moves;
      std::size_t start = 0;
      while (start <= v.size()) {
        const std::size_t comma = v.find(',', start);
        const std::string move =
            v.substr(start, comma == std::string::npos ? std::string::npos : comma - start);
        if (move != "up" && move != "down" && move != "left" && move != "right") {
          r.error = "--moves: '" + move + "' is not one of up, down, left, right";
          return r;
        }
        moves.push_back(move);
        if (comma == std::string::npos) break;
        start = comma + 1;
      }
      r.options.moves = std::move(moves);
    } else if (a == "--ads") {
      if (!value(v)) return r;
      if (v != "succeed" && v != "fail" && v != "cancel") {
        r.error = "--ads takes succeed, fail or cancel, not '" + v + "'";
        return r;
      }
      r.options.ads = v;
    } else {
      r.error = "unknown option '" + a + "' (try --help)";
      return r;
    }
  }
  if (r.options.moves && !r.options.level) r.error = "--moves needs --level N";
  if (r.options.moves && !r.options.headless) r.error = "--moves replays run with --headless";
  return r;
}

std::string usage() {
  return "usage: pondrix [options]\n"
         "  --headless        run without window or sound (the null backend)\n"
         "  --frames N        stop after N frames\n"
         "  --data-dir DIR    keep the player's save in DIR\n"
         "  --level N         play level asset N (on a scratch save unless --data-dir)\n"
         "  --moves LIST      with --headless --level N: replay up,down,left,right moves\n"
         "  --screenshot FILE write a PNG of the last frame (with --frames N)\n"
         "  --ads MODE        rewarded videos on desktop: succeed, fail or cancel\n"
         "  --help            show this text\n";
}

}  // namespace pondrix::app
