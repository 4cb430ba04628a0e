#include "app/script_driver.h"

#include <cmath>
#include <ctime>
#include <fstream>
#include <optional>
#include <ostream>
#include <sstream>

#include "app/player_input.h"
#include "engine/core/game_object.h"
#include "engine/core/scene.h"
#include "engine/platform/wall_clock.h"
#include "engine/ui/canvas.h"
#include "engine/ui/event_system.h"
#include "engine/ui/input_queue.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/selectable.h"
#include "engine/ui/text.h"

namespace pondrix::app {
namespace {

bool has_canvas_above(const engine::GameObject& object) {
  // Starts at the parent, so an object's own canvas does not count.
  for (const engine::GameObject* o = object.parent(); o; o = o->parent()) {
    if (o->get_component<engine::Canvas>()) return true;
  }
  return false;
}

// Canvases that are not inside another one, in scene order, inactive ones included.
std::vector<engine::GameObject*> interface_roots(const engine::Scene& scene) {
  std::vector<engine::GameObject*> out;
  for (const auto& root : scene.roots()) {
    std::vector<engine::Canvas*> canvases;
    root->get_components_in_children(canvases, true);
    for (engine::Canvas* c : canvases) {
      if (!has_canvas_above(c->game_object())) out.push_back(&c->game_object());
    }
  }
  return out;
}

// Adds a parent before its children and takes inactive objects too, so matches come out in tree
// order.
void collect_named(engine::GameObject& object, std::string_view name,
                   std::vector<engine::GameObject*>& out) {
  if (object.name() == name) out.push_back(&object);
  for (std::size_t i = 0; i < object.child_count(); ++i) {
    collect_named(*object.child(i), name, out);
  }
}

// Falls back to the first inactive match, so a hidden element can still be checked, dumped or
// named in a refusal. Null means nothing was found.
engine::GameObject* prefer_active(const std::vector<engine::GameObject*>& found) {
  for (engine::GameObject* o : found) {
    if (o->active_in_hierarchy()) return o;
  }
  return found.empty() ? nullptr : found.front();
}

// The element's box in its canvas's units, laid out for the current window (the reference size
// headless).
engine::Rect box_of(const engine::Scene& scene, const engine::GameObject& object) {
  const engine::Canvas* canvas = engine::find_canvas(object);
  engine::Vec2 size = engine::Canvas::kReferenceResolution;
  // The event system gives the canvas's current size. Without one the canvas's own reference
  // resolution stands in, and an object under no canvas keeps the shared default.
  if (const auto* events = scene.find_service<engine::EventSystem>(); events && canvas) {
    size = events->canvas_size(*canvas);
  } else if (canvas) {
    size = canvas->reference_resolution;
  }
  return engine::layout_frame(object, size).canvas_bounds();
}

// The object's own text wins over one below it, so a button can be checked by the label inside it.
const engine::Text* text_of(const engine::GameObject& object) {
  if (const auto* own = object.get_component<engine::Text>()) return own;
  return object.get_component_in_children<engine::Text>();
}

// Keeps a text on one output line: a line break becomes \n, and quotes and backslashes gain a
// backslash, so a"b prints as "a\"b".
std::string quote(std::string_view text) {
  std::string out = "\"";
  for (const char c : text) {
    if (c == '"' || c == '\\') out += '\\';
    if (c == '\n') {
      out += "\\n";
      continue;
    }
    out += c;
  }
  return out + "\"";
}

// The stream's default format drops trailing zeros: 1.5 gives "1.5 s" and 2.0 gives "2 s".
std::string seconds_text(double s) {
  std::ostringstream o;
  o << s << " s";
  return o.str();
}

// The wall clock's local reading, as time stamps see it.
std::string wall_clock_text() {
  const std::time_t t = std::chrono::system_clock::to_time_t(engine::WallClock::now());
  std::tm local{};
  localtime_r(&t, &local);
  char buf[32];
  std::strftime(buf, sizeof buf, "%Y-%m-%d %H:%M:%S", &local);
  std::ostringstream o;
  // showpos puts a sign on a positive offset too, so 3600 reads "+3600 s".
  o << buf << " (" << std::showpos << engine::WallClock::offset() << " s)";
  return o.str();
}

void dump_tree(const engine::Scene& scene, const engine::GameObject& object, int depth,
               std::ostream& out) {
  const engine::Rect box = box_of(scene, object);
  out << std::string(static_cast<std::size_t>(depth) * 2, ' ') << object.name() << "  "
      << (object.active_in_hierarchy() ? "active" : "inactive") << "  " << std::lround(box.min.x)
      << "," << std::lround(box.min.y) << " " << std::lround(box.size.x) << "x"
      << std::lround(box.size.y);
  // Shows only the object's own text; a label in a child appears on that child's line.
  if (const auto* text = object.get_component<engine::Text>()) out << "  " << quote(text->text);
  out << "\n";
  for (std::size_t i = 0; i < object.child_count(); ++i) {
    dump_tree(scene, *object.child(i), depth + 1, out);
  }
}

}  // namespace

// Replaces commands only once the whole file has parsed; on failure they keep what they held and
// err says why.
bool load_script(const std::string& file, std::vector<ScriptCommand>& commands, std::ostream& err) {
  std::ifstream in(file, std::ios::binary);
  std::ostringstream text;
  if (!in || !(text << in.rdbuf())) {
    err << "script: cannot read " << file << std::endl;
    return false;
  }
  ParsedScript parsed = parse_script(text.str());
  if (parsed.error_line != 0) {
    err << "script: line " << parsed.error_line << ": " << parsed.error << std::endl;
    return false;
  }
  commands = std::move(parsed.commands);
  return true;
}

// "//Name" matches an object of that name at any depth. Any other path is tried from several
// starting points; the first active match wins, in the order they are gathered.
engine::GameObject* find_element(const engine::Scene& scene, std::string_view path) {
  std::vector<engine::GameObject*> found;
  if (path.starts_with("//")) {
    const std::string_view name = path.substr(2);
    for (const auto& root : scene.roots()) collect_named(*root, name, found);
    return prefer_active(found);
  }
  // From each interface root, from each screen directly below one, and from the scene's roots.
  for (engine::GameObject* root : interface_roots(scene)) {
    if (engine::GameObject* o = root->find(path)) found.push_back(o);
    // Lets a script leave out the canvas's direct child: with a screen Step on the canvas,
    // "Step/Close" and "Close" can reach the same button.
    for (std::size_t i = 0; i < root->child_count(); ++i) {
      if (engine::GameObject* o = root->child(i)->find(path)) found.push_back(o);
    }
  }
  if (engine::GameObject* o = scene.find(path)) found.push_back(o);
  return prefer_active(found);
}

void dump_interface(const engine::Scene& scene, const engine::GameObject* root, std::ostream& out) {
  if (root) {
    dump_tree(scene, *root, 0, out);
  } else {
    for (const engine::GameObject* r : interface_roots(scene)) dump_tree(scene, *r, 0, out);
  }
  out << std::flush;
}

ScriptDriver::ScriptDriver(engine::Scene& scene, std::vector<ScriptCommand> commands,
                           std::ostream& out, std::ostream& err)
    : scene_(scene), commands_(std::move(commands)), out_(out), err_(err) {}

bool ScriptDriver::before_frame() {
  while (!finished_ && index_ < commands_.size()) {
    const ScriptCommand& cmd = commands_[index_];
    // Before the first frame nothing is on screen yet, and the layers that start shown (the
    // store builds itself there) have not hidden themselves: a line that reads or touches the
    // screen waits for it. Only the clock may move first, so the first frame reads it.
    if (scene_.time().frame_count == 0 && cmd.op != ScriptOp::clock) return true;
    if (phase_ == 0) started_ = scene_.time().realtime;
    const Step step = run(cmd);
    if (step == Step::again) {
      ++phase_;
      return true;
    }
    if (step == Step::fail) return false;
    ++index_;
    phase_ = 0;
  }
  if (!finished_) {
    finished_ = true;
    out_ << "script: ok " << commands_.size() << " lines" << std::endl;
  }
  return false;
}

// Fails the command in progress when the run ends before the script does. A script that has
// already finished is left alone, so its result is reported once.
void ScriptDriver::stopped_early(const std::string& why) {
  if (finished_) return;
  if (index_ < commands_.size()) {
    fail(commands_[index_], why);
  } else {
    // No command is left, as with an empty script, so this call only prints the closing line.
    before_frame();
  }
}

void ScriptDriver::fail(const ScriptCommand& cmd, const std::string& message) {
  // Ends the loop in before_frame and keeps it from printing the ok line.
  finished_ = true;
  failed_ = true;
  err_ << "script: line " << cmd.line << ": " << message << std::endl;
}

double ScriptDriver::elapsed() const {
  // A hair over the truth: simulated frames add up in binary fractions, and 90 frames of 1/60 s
  // must make 1.5 s.
  return scene_.time().realtime - started_ + 1e-9;
}

ScriptDriver::Step ScriptDriver::run(const ScriptCommand& cmd) {
  switch (cmd.op) {
    case ScriptOp::tap:
      return tap(cmd);
    case ScriptOp::drag:
      return drag(cmd);
    case ScriptOp::key:
      if (phase_ < 2) scene_.service<engine::InputQueue>().key(cmd.key, phase_ == 0);
      return phase_ < 2 ? Step::again : Step::next;
    case ScriptOp::wait:
      return elapsed() >= cmd.seconds ? Step::next : Step::again;
    case ScriptOp::until:
    case ScriptOp::expect:
      return check(cmd, cmd.op == ScriptOp::until);
    case ScriptOp::clock:
      engine::WallClock::advance(cmd.seconds);
      out_ << "script: line " << cmd.line << ": the clock reads " << wall_clock_text() << std::endl;
      return Step::next;
    case ScriptOp::screenshot:
      if (!screenshot) {
        out_ << "script: line " << cmd.line << ": no window, no screenshot of " << cmd.file
             << std::endl;
        return Step::next;
      }
      if (!screenshot(cmd.file)) {
        fail(cmd, "screenshot: cannot write " + cmd.file);
        return Step::fail;
      }
      return Step::next;
    case ScriptOp::dump: {
      const engine::GameObject* root = nullptr;
      if (!cmd.path.empty() && !(root = find_element(scene_, cmd.path))) {
        fail(cmd, "dump: no element '" + cmd.path + "'");
        return Step::fail;
      }
      dump_interface(scene_, root, out_);
      return Step::next;
    }
  }
  return Step::next;
}

ScriptDriver::Step ScriptDriver::tap(const ScriptCommand& cmd) {
  if (phase_ == 0) {
    // What a player could not press, a script does not either: the line fails instead, naming
    // why. The press itself goes through the stream the same way a finger's does.
    engine::Vec2 centre{0, 0};
    // Checked only before the press: the release goes to the same point a frame later, even if the
    // element has moved or hidden since.
    const std::string why =
        tap_refusal(scene_, find_element(scene_, cmd.path), "'" + cmd.path + "'", &centre);
    if (!why.empty()) {
      fail(cmd, "tap: " + why);
      return Step::fail;
    }
    gesture_ = Gesture::tap(centre);
  }
  // The press and the release each take a frame; the third call finds the gesture over and moves
  // on.
  return gesture_->step(scene_.service<engine::InputQueue>()) ? Step::again : Step::next;
}

ScriptDriver::Step ScriptDriver::drag(const ScriptCommand& cmd) {
  // Built in phase 0 only, since a new gesture would start again from its press. One press, six
  // moves and a release take eight frames, and the ninth call moves on.
  if (phase_ == 0) gesture_ = Gesture::drag(cmd.angle);
  return gesture_->step(scene_.service<engine::InputQueue>()) ? Step::again : Step::next;
}

// An empty why means the condition holds. The element is looked up on each call, so until can wait
// for one that does not exist yet.
ScriptDriver::Step ScriptDriver::check(const ScriptCommand& cmd, bool waiting) {
  const engine::GameObject* target = find_element(scene_, cmd.path);
  std::string why;
  const std::string name = "'" + cmd.path + "'";
  if (!target) {
    // Waiting for an element to go away is met by its absence too.
    if (!(waiting && cmd.check == ScriptCheck::inactive)) why = "no element " + name;
  } else {
    const bool active = target->active_in_hierarchy();
    switch (cmd.check) {
      case ScriptCheck::active:
        if (!active) why = name + " is inactive";
        break;
      case ScriptCheck::inactive:
        if (active) why = name + " is active";
        break;
      case ScriptCheck::interactable: {
        // The control's own switch and every canvas group above it.
        const engine::Selectable* control = control_of(*target);
        // Hidden is tested first, so a hidden element is reported as such even when it is no
        // control.
        if (!active) {
          why = name + " is hidden";
        } else if (!control) {
          why = name + " is no control";
        } else if (!answers_presses(*control)) {
          why = name + " is not interactable";
        }
        break;
      }
      case ScriptCheck::text: {
        const engine::Text* text = text_of(*target);
        if (!text) {
          why = name + " has no text";
        } else if (text->text != cmd.text) {
          why = name + " shows " + quote(text->text) + ", not " + quote(cmd.text);
        }
        break;
      }
    }
  }
  if (why.empty()) return Step::next;
  // expect never waits. until retries while time remains, and with 0 seconds it fails on its first
  // unmet check.
  if (waiting && elapsed() < cmd.seconds) return Step::again;
  // A five-second until on a hidden element reads "until: after 5 s, 'Step' is inactive"; why
  // holds the state at the last check.
  fail(cmd, (waiting ? "until: after " + seconds_text(cmd.seconds) + ", " : "expect: ") + why);
  return Step::fail;
}

}  // namespace pondrix::app
