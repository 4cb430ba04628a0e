#pragma once

#include <functional>
#include <iosfwd>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/player_input.h"
#include "app/script_parser.h"
#include "engine/core/math.h"

namespace engine {
class GameObject;
class Scene;
}  // namespace engine

namespace pondrix::app {

// Plays a script against the running game, one command after another, between frames
// (FrameLoopOptions::before_frame). Everything it does to the game goes in as a player's input
// through InputQueue, so the interface routes it like a finger:
//   tap PATH            a press at the element's centre on screen, released the next frame; the
//                       line fails when the element is missing, hidden, covered or disabled;
//   drag ANGLE          a press where the joystick sits, six frames of travel in the direction
//   swipe up|...        (degrees, 0 up the screen, counter-clockwise positive), then the release;
//   key NAME            a key pressed one frame, released the next;
//   wait SECONDS        real seconds of the game's clock (simulated headless);
//   until PATH active|inactive|interactable [SECONDS]   waits for the state, failing after the
//                       limit (10 s);
//   expect PATH active|inactive|interactable|text "…"   checks at once;
//   clock +SECONDS      moves the wall clock that time stamps read;
//   screenshot FILE     the last drawn frame as a PNG (skipped, with a note, without a window);
//   dump [PATH]         the interface tree (or one subtree): names, active, rectangle, text.
// A PATH is a child path from an interface root ("Head/BtnSkip", also from a canvas or a
// scene root) or "//NAME": the first element of that name anywhere, the active one if several.
class ScriptDriver {
 public:
  using Screenshot = std::function<bool(const std::string& file)>;

  ScriptDriver(engine::Scene& scene, std::vector<ScriptCommand> commands, std::ostream& out,
               std::ostream& err);

  // Writes the last drawn frame; empty when there is no window.
  Screenshot screenshot;

  // Runs commands until one needs a frame to pass; false when the script has ended (passed or
  // failed), which ends the frame loop.
  bool before_frame();
  // The loop ended before the script did (frame limit, window closed): a failure of the line
  // that was running.
  void stopped_early(const std::string& why);

  [[nodiscard]] bool finished() const { return finished_; }
  [[nodiscard]] bool failed() const { return failed_; }

 private:
  enum class Step { next, again, fail };
  Step run(const ScriptCommand& cmd);
  Step tap(const ScriptCommand& cmd);
  Step drag(const ScriptCommand& cmd);
  Step check(const ScriptCommand& cmd, bool waiting);
  void fail(const ScriptCommand& cmd, const std::string& message);
  // Real seconds of the game's clock since the current command began.
  [[nodiscard]] double elapsed() const;

  engine::Scene& scene_;
  std::vector<ScriptCommand> commands_;
  std::ostream& out_;
  std::ostream& err_;
  std::size_t index_ = 0;
  int phase_ = 0;                   // frames the current command has taken so far
  double started_ = 0;              // the game's real time when the current command began
  std::optional<Gesture> gesture_;  // the current tap's or drag's
  bool finished_ = false;
  bool failed_ = false;
};

// Reads and parses a script file; on failure prints "script: …" (naming the bad line) to `err`
// and answers false.
[[nodiscard]] bool load_script(const std::string& file, std::vector<ScriptCommand>& commands,
                               std::ostream& err);

// The element a script path names, or null.
[[nodiscard]] engine::GameObject* find_element(const engine::Scene& scene, std::string_view path);

// The interface tree below `root` (every interface root when null), one element a line,
// indented by depth: name, active or inactive, its box in canvas units (x,y from the bottom
// left, then width x height) and, for text, the text in quotes.
void dump_interface(const engine::Scene& scene, const engine::GameObject* root, std::ostream& out);

}  // namespace pondrix::app
