#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "engine/ui/pointer_input.h"

namespace pondrix::app {

// One line of a script (see script_driver.h for what each does).
enum class ScriptOp { tap, drag, key, wait, until, expect, clock, screenshot, dump };

// What `until` waits for and `expect` checks.
enum class ScriptCheck { active, inactive, interactable, text };

struct ScriptCommand {
  ScriptOp op = ScriptOp::wait;
  int line = 0;      // 1-based line in the file
  std::string path;  // tap, until, expect, dump (empty: the whole interface)
  float angle = 0;   // drag: degrees, 0 up the screen, counter-clockwise positive
  engine::Key key = engine::Key::space;
  double seconds = 0;  // wait, until (its limit), clock (signed)
  ScriptCheck check = ScriptCheck::active;
  std::string text;  // expect ... text "…"
  std::string file;  // screenshot
};

struct ParsedScript {
  std::vector<ScriptCommand> commands;
  int error_line = 0;  // 0: the script is good
  std::string error;   // what is wrong with that line
};

// How long `until` waits when its line gives no limit.
inline constexpr double kDefaultUntilSeconds = 10;

// Reads a whole script: one command a line, blank lines and "#" comments (whole lines or after
// a command) skipped. Words are split at blanks; a double-quoted word may hold blanks, \" and
// \\. The first bad line stops the parse and is named in the result.
[[nodiscard]] ParsedScript parse_script(std::string_view text);

}  // namespace pondrix::app
