/*
 * Turns script text into ScriptCommand values in three layers: parse_script cuts the text into
 * lines, split cuts a line into words, and read_command checks the words against the command's
 * form and fills in the fields. A problem travels up as an error text, where empty means success,
 * and parse_script stops at the first one. Only the form is judged: no scene is consulted, so a
 * path that matches no element still parses.
 */
#include "app/script_parser.h"

#include <charconv>
#include <cmath>
#include <optional>
#include <utility>

namespace pondrix::app {
namespace {

// Once the quotes are stripped, the text alone cannot tell "up" from up, so the flag keeps the
// difference. Two rules read it: a command name must be bare, and the text that `expect` compares
// must be quoted.
struct Word {
  std::string text;
  bool quoted = false;
};

// Splits one line into words; false (and `error`) for an unclosed quote or a bad escape.
bool split(std::string_view line, std::vector<Word>& words, std::string& error) {
  std::size_t i = 0;
  while (i < line.size()) {
    const char c = line[i];
    // A carriage return counts as a blank because parse_script cuts lines at the newline only;
    // with Windows line endings it would otherwise stick to the last word.
    if (c == ' ' || c == '\t' || c == '\r') {
      ++i;
      continue;
    }
    // Tested only where a word would begin: `tap A#b` keeps the path A#b, while `tap A #b` has the
    // path A and a comment.
    if (c == '#') return true;  // the rest of the line is a comment
    Word w;
    if (c == '"') {
      w.quoted = true;
      ++i;
      bool closed = false;
      while (i < line.size()) {
        const char q = line[i++];
        if (q == '"') {
          closed = true;
          break;
        }
        if (q == '\\') {
          // The index is already past the backslash here, so a line that ends right after it fails
          // as well. Outside quotes a backslash is an ordinary character.
          if (i >= line.size() || (line[i] != '"' && line[i] != '\\')) {
            error = "only \\\" and \\\\ may follow a backslash in quotes";
            return false;
          }
          w.text += line[i++];
          continue;
        }
        w.text += q;
      }
      if (!closed) {
        error = "a quote is not closed";
        return false;
      }
      if (i < line.size() && line[i] != ' ' && line[i] != '\t' && line[i] != '\r') {
        error = "a closing quote must end its word";
        return false;
      }
    } else {
      while (i < line.size() && line[i] != ' ' && line[i] != '\t' && line[i] != '\r') {
        w.text += line[i++];
      }
    }
    words.push_back(std::move(w));
  }
  return true;
}

// Succeeds only if everything after an optional plus is a finite number. The plus is removed first
// because std::from_chars does not take one; the end pointer test refuses 12s, and the finite test
// refuses inf and nan, which std::from_chars does parse.
std::optional<double> number(const std::string& text) {
  std::string_view v = text;
  if (!v.empty() && v.front() == '+') v.remove_prefix(1);
  double out = 0;
  const auto [ptr, ec] = std::from_chars(v.data(), v.data() + v.size(), out);
  if (v.empty() || ec != std::errc() || ptr != v.data() + v.size() || !std::isfinite(out)) {
    return std::nullopt;
  }
  return out;
}

std::optional<engine::Key> key_named(const std::string& name) {
  static const std::pair<const char*, engine::Key> kKeys[] = {
      {"left", engine::Key::left},   {"right", engine::Key::right}, {"up", engine::Key::up},
      {"down", engine::Key::down},   {"enter", engine::Key::enter}, {"escape", engine::Key::escape},
      {"space", engine::Key::space}, {"back", engine::Key::back}};
  for (const auto& [n, key] : kKeys) {
    if (name == n) return key;
  }
  return std::nullopt;
}

// Longer than any screen takes to settle, short enough that a script cannot hang a CI run.
constexpr double kLongestWait = 3600;

// Fills `cmd` from the words after the command's name; an error text when they do not fit.
std::string read_command(const std::string& name, const std::vector<Word>& args,
                         ScriptCommand& cmd) {
  const auto count = [&](std::size_t low, std::size_t high, const char* form) -> std::string {
    if (args.size() < low || args.size() > high) return std::string("usage: ") + form;
    return {};
  };
  const auto seconds = [&](const Word& w, double& out) -> std::string {
    const auto n = number(w.text);
    if (!n || *n < 0 || *n > kLongestWait) {
      return "'" + w.text + "' is not a number of seconds from 0 to 3600";
    }
    out = *n;
    return {};
  };
  std::string e;
  if (name == "tap") {
    cmd.op = ScriptOp::tap;
    if (!(e = count(1, 1, "tap PATH")).empty()) return e;
    cmd.path = args[0].text;
  } else if (name == "drag") {
    cmd.op = ScriptOp::drag;
    if (!(e = count(1, 1, "drag ANGLE")).empty()) return e;
    const auto n = number(args[0].text);
    if (!n) return "'" + args[0].text + "' is not an angle in degrees";
    // Folds the angle into -180 to 180 without changing its direction: 270 becomes -90, the same
    // as `swipe right`. The fold is done in double, before narrowing, so a large angle does not
    // lose its degrees to float rounding.
    cmd.angle = static_cast<float>(std::remainder(*n, 360.0));
  } else if (name == "swipe") {
    cmd.op = ScriptOp::drag;
    if (!(e = count(1, 1, "swipe up|down|left|right")).empty()) return e;
    static const std::pair<const char*, float> kWays[] = {
        {"up", 0.0f}, {"left", 90.0f}, {"down", 180.0f}, {"right", -90.0f}};
    bool found = false;
    for (const auto& [way, angle] : kWays) {
      if (args[0].text == way) {
        cmd.angle = angle;
        found = true;
      }
    }
    if (!found) return "swipe goes up, down, left or right, not '" + args[0].text + "'";
  } else if (name == "key") {
    cmd.op = ScriptOp::key;
    if (!(e = count(1, 1, "key NAME")).empty()) return e;
    const auto key = key_named(args[0].text);
    if (!key) {
      return "unknown key '" + args[0].text +
             "' (left, right, up, down, enter, escape, space, back)";
    }
    cmd.key = *key;
  } else if (name == "wait") {
    cmd.op = ScriptOp::wait;
    if (!(e = count(1, 1, "wait SECONDS")).empty()) return e;
    return seconds(args[0], cmd.seconds);
  } else if (name == "until" || name == "expect") {
    const bool until = name == "until";
    cmd.op = until ? ScriptOp::until : ScriptOp::expect;
    const char* form = until ? "until PATH active|inactive|interactable [SECONDS]"
                             : "expect PATH active|inactive|interactable|text \"...\"";
    // Two words are needed before args[0] and args[1] can be read; the upper limit depends on the
    // state and is checked further down.
    if (args.size() < 2) return std::string("usage: ") + form;
    cmd.path = args[0].text;
    const std::string& what = args[1].text;
    if (what == "active") {
      cmd.check = ScriptCheck::active;
    } else if (what == "inactive") {
      cmd.check = ScriptCheck::inactive;
    } else if (what == "interactable") {
      cmd.check = ScriptCheck::interactable;
    } else if (!until && what == "text") {
      cmd.check = ScriptCheck::text;
      if (args.size() != 3 || !args[2].quoted) return "usage: expect PATH text \"...\"";
      cmd.text = args[2].text;
      return {};
    } else {
      return "'" + what + "' is not a state (" + std::string(form) + ")";
    }
    if (until) {
      cmd.seconds = kDefaultUntilSeconds;
      if (!(e = count(2, 3, form)).empty()) return e;
      if (args.size() == 3) return seconds(args[2], cmd.seconds);
    } else if (args.size() != 2) {
      return std::string("usage: ") + form;
    }
  } else if (name == "clock") {
    cmd.op = ScriptOp::clock;
    if (!(e = count(1, 1, "clock +SECONDS")).empty()) return e;
    const std::string& v = args[0].text;
    // The `seconds` helper does not fit here: it refuses negative values, and -60 is valid for the
    // clock.
    const auto n = number(v);
    // The sign says which way the clock goes; a bare number reads like a time of day.
    if (v.empty() || (v[0] != '+' && v[0] != '-') || !n) {
      return "clock takes +SECONDS or -SECONDS, not '" + v + "'";
    }
    cmd.seconds = *n;
  } else if (name == "screenshot") {
    cmd.op = ScriptOp::screenshot;
    if (!(e = count(1, 1, "screenshot FILE")).empty()) return e;
    if (args[0].text.empty()) return "screenshot needs a file name";
    cmd.file = args[0].text;
  } else if (name == "dump") {
    cmd.op = ScriptOp::dump;
    if (!(e = count(0, 1, "dump [PATH]")).empty()) return e;
    if (!args.empty()) cmd.path = args[0].text;
  } else {
    return "unknown command '" + name + "'";
  }
  if ((cmd.op == ScriptOp::tap || cmd.op == ScriptOp::until || cmd.op == ScriptOp::expect) &&
      (cmd.path.empty() || cmd.path == "//")) {
    return "an empty path";
  }
  return {};
}

}  // namespace

ParsedScript parse_script(std::string_view text) {
  ParsedScript out;
  int line_no = 0;
  std::size_t start = 0;
  // The test lets start equal the size, which substr still accepts: text ending in a newline gets
  // one more, empty line, and empty text gets a single one. Neither adds a command.
  while (start <= text.size()) {
    const std::size_t end = text.find('\n', start);
    const std::string_view line =
        text.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start);
    ++line_no;
    std::vector<Word> words;
    std::string error;
    // A failed split leaves `error` set and falls through to the report below; a blank or comment
    // line leaves it empty and is passed over, though it still counts in line_no.
    if (split(line, words, error) && !words.empty()) {
      ScriptCommand cmd;
      cmd.line = line_no;
      const std::vector<Word> args(words.begin() + 1, words.end());
      error = words[0].quoted ? "a command name is never quoted"
                              : read_command(words[0].text, args, cmd);
      if (error.empty()) out.commands.push_back(std::move(cmd));
    }
    if (!error.empty()) {
      // Commands from earlier lines are dropped too, so a caller cannot play the first half of a
      // bad script.
      out.commands.clear();
      out.error_line = line_no;
      out.error = std::move(error);
      return out;
    }
    if (end == std::string_view::npos) break;
    start = end + 1;
  }
  return out;
}

}  // namespace pondrix::app
