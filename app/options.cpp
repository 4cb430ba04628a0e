/*
 * Turns the command line into an Options value and holds the help text. The arguments are walked
 * once, left to right, and the walk stops at the first bad one with a message in the result's
 * error. Rules between options are checked only after the walk, so the order in which they are
 * typed does not matter. A caller must look at the error before using the options, because those
 * read before a bad argument stay filled in.
 */
#include "app/options.h"

#include <charconv>
#include <cmath>

#include "app/dev_reward_panel.h"

namespace pondrix::app {
namespace {

// The whole text must be the number: from_chars stops at the first character it cannot use, so
// "12x" leaves ptr short of end and is refused. Empty text, a leading space or plus sign, and a
// number too big for 64 bits fail as well. "-3" parses but falls to the last test, so out may have
// been written even when the answer is false.
bool parse_count(const std::string& text, std::int64_t& out) {
  const char* end = text.data() + text.size();
  const auto [ptr, ec] = std::from_chars(text.data(), end, out);
  return ec == std::errc() && ptr == end && out >= 0;
}

}  // namespace

// A repeated option overwrites its earlier value, so the last one counts. --help does not end the
// walk: a bad argument after it still yields an error, which main reports ahead of the help.
ParseResult parse_options(const std::vector<std::string>& args) {
  ParseResult r;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    // Captures the loop's own index, so taking a value also moves the walk past it. The next
    // argument is taken whatever it looks like: in "--frames --headless" the second word becomes
    // the value, and parse_count then refuses it.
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
    } else if (a == "--assets") {
      if (!value(v)) return r;
      if (v.empty()) {
        r.error = "--assets needs a folder";
        return r;
      }
      r.options.assets = v;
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
      // The upper bound keeps the cast to int below from losing digits; index 0 is a valid level.
      if (!parse_count(v, n) || n > 1'000'000) {
        r.error = "--level takes a level index (0 or more), not '" + v + "'";
        return r;
      }
      r.options.level = static_cast<int>(n);
    } else if (a == "--moves") {
      if (!value(v)) return r;
      std::vector<std::string> moves;
      std::size_t start = 0;
      // The test is <= so that an empty last piece is still looked at. "up,left" gives "up" with
      // start moving to 3, then "left" with no comma, which ends the loop. "up," moves start to 3,
      // the size of the text, where substr gives "" and the list is refused; an empty list is
      // refused the same way.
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
    } else if (a == "--caps-url") {
      if (!value(v)) return r;
      if (!v.starts_with("http://") && !v.starts_with("https://")) {
        r.error = "--caps-url takes an http:// or https:// base URL, not '" + v + "'";
        return r;
      }
      r.options.caps_url = v;
    } else if (a == "--script") {
      if (!value(v)) return r;
      if (v.empty()) {
        r.error = "--script needs a file name";
        return r;
      }
      r.options.script = v;
    } else if (a == "--clock-offset") {
      if (!value(v)) return r;
      // from_chars does not accept a leading plus sign, so it is stepped over here; a minus sign
      // is left for it to read.
      const char* begin = v.data() + (v.starts_with('+') ? 1 : 0);
      double s = 0;
      const auto [ptr, ec] = std::from_chars(begin, v.data() + v.size(), s);
      // The first test catches an empty value and a lone "+". from_chars also reads "inf" and
      // "nan" as numbers, which is why the result must be finite.
      if (begin == v.data() + v.size() || ec != std::errc() || ptr != v.data() + v.size() ||
          !std::isfinite(s)) {
        r.error = "--clock-offset takes seconds (+3600, -60.5), not '" + v + "'";
        return r;
      }
      r.options.clock_offset = s;
    } else if (a == "--autoplay") {
      if (!value(v)) return r;
      std::int64_t n = 0;
      // Unlike --level, where 0 is an index, this is a count, so 0 is refused.
      if (!parse_count(v, n) || n < 1 || n > 1'000'000) {
        r.error = "--autoplay takes a number of levels (1 or more), not '" + v + "'";
        return r;
      }
      r.options.autoplay = static_cast<int>(n);
    } else if (a == "--autoplay-double") {
      r.options.autoplay_double = true;
    } else if (a == "--dump-ui") {
      r.options.dump_ui = true;
    } else if (a == "--dev-open") {
      if (!value(v)) return r;
      // Panel names are looked up in DevRewardPanel; the words listed here are the ones handled
      // apart from it.
      if (v != "settings" && v != "door" && v != "reward" && v != "success" && v != "ph" &&
          v != "panels" && v != "store" && !DevRewardPanel::known(v)) {
        r.error =
            "--dev-open takes settings, door, reward, success, ph, store, panels or a reward "
            "panel's name, not '" +
            v + "'";
        return r;
      }
      r.options.dev_open = v;
    } else {
      r.error = "unknown option '" + a + "' (try --help)";
      return r;
    }
  }
  // The replay in main reads the level without testing it, so this rule must hold whenever moves
  // are set. Each check from here on overwrites the error, so the last broken rule is the one
  // reported: --moves with --script but neither --level nor --headless says that the two do not
  // mix.
  if (r.options.moves && !r.options.level) r.error = "--moves needs --level N";
  if (r.options.moves && !r.options.headless) r.error = "--moves replays run with --headless";
  if (r.options.moves && r.options.script) r.error = "--moves and --script do not mix";
  if (r.options.autoplay_double && !r.options.autoplay)
    r.error = "--autoplay-double needs --autoplay N";
  // The script driver and the bot each set the frame loop's single before_frame hook, so only one
  // of them can run.
  if (r.options.autoplay && (r.options.script || r.options.moves || r.options.level)) {
    r.error =
        "--autoplay plays the player's own levels; it does not mix with --script, --level or "
        "--moves";
  }
  return r;
}

// Kept in step with parse_options by hand: a new option needs a branch there and a line here. The
// text ends with its own newline, and main prints it as it is.
std::string usage() {
  return "usage: pondrix [options]\n"
         "  --headless        run without window or sound (the null backend)\n"
         "  --frames N        stop after N frames\n"
         "  --data-dir DIR    keep the player's save in DIR\n"
         "  --assets DIR      read the game's assets from DIR (default: share/pondrix/assets\n"
         "                    beside the game's bin/ folder)\n"
         "  --level N         play level asset N (on a scratch save unless --data-dir)\n"
         "  --moves LIST      with --headless --level N: replay up,down,left,right moves\n"
         "  --screenshot FILE write a PNG of the last frame (with --frames N)\n"
         "  --ads MODE        rewarded videos on desktop: succeed, fail or cancel\n"
         "  --script FILE     play a script of taps, swipes, waits and checks; exit 1 on the\n"
         "                    first failed line\n"
         "  --autoplay N      a bot plays N levels as a player would (taps and swipes), then\n"
         "                    prints one line; exit 1, with the reason, when it cannot win\n"
         "                    them all (on a scratch save unless --data-dir)\n"
         "  --autoplay-double the bot takes the doubled reward (a video) on the result screen\n"
         "  --clock-offset S  move the clock that time stamps read by S seconds\n"
         "  --dump-ui         print the interface tree at the end (with --frames N)\n"
         "  --caps-url URL    ask this server for the extra-ad caps (base URL, e.g.\n"
         "                    http://127.0.0.1:8080/Byte/class/; see pondrix-caps-server)\n"
         "  --dev-open PANEL  developers: open settings, door, store or reward (a dialog\n"
         "                    that flies its coins) a second after start, or success or ph (the result\n"
         "                    screen, the stamina window) once the board is in; on a scratch\n"
         "                    save unless --data-dir; panels (the test panel of every reward\n"
         "                    panel) or one panel: Day7, Roulette, Flop, FlopAll, NewRewardBox,\n"
         "                    GameOnline, QuickClick, UIEnterExtend, CaptureScreens, TipsUI\n"
         "  --help            show this text\n";
}

}  // namespace pondrix::app
