#include "framework/design_values.h"

#include <algorithm>
#include <system_error>

namespace pondrix {
namespace {

namespace fs = std::filesystem;
using engine::json::FieldReader;

void read_hub(FieldReader& r, DesignValues& v) {
  // Intervals are divisors: 0 would make every feature due never (or divide by zero).
  constexpr int kMax = 100000;
  r.integer("turntable", v.hub.turntable, 1, kMax, true);
  r.integer("recommend", v.hub.recommend, 1, kMax, true);
  r.integer("box", v.hub.box, 1, kMax, true);
  r.integer("sign", v.hub.sign, 1, kMax, true);
}

void read_coin_flight(FieldReader& r, DesignValues& v) {
  CoinFlightDesign& c = v.coin_flight;
  r.number("m_rotate", c.m_rotate, 0.001f, 10, true);
  // A zero divisor would make every flight infinitely fast.
  r.number("move_speed", c.move_speed, 0.001f, 1e6f, true);
  r.number("rotate_speed", c.rotate_speed, 0, 1000, true);
  r.number("start_offset", c.start_offset, 0, 1e4f, true);
  std::vector<engine::KeyCurve::Key> keys;
  // Keys gather in a local list, so the default curve stays in place until the fields above and
  // the whole list have read well.
  r.objects(
      "move_speed_curve",
      [&keys](FieldReader& key, std::size_t) {
        engine::KeyCurve::Key k;
        key.number("time", k.time, 0, 1, true);
        key.number("value", k.value, 0, 1000, true);
        keys.push_back(k);
      },
      true);
  // Checked only while nothing has failed, so that an earlier error is not reported as an empty
  // list.
  if (r.ok() && keys.empty()) r.fail("field \"move_speed_curve\": needs at least one key");
  if (r.ok()) c.move_speed_curve = engine::KeyCurve(std::move(keys));
}

void read_joystick(FieldReader& r, DesignValues& v) {
  JoystickDesign& j = v.joystick;
  int mode = static_cast<int>(j.mode);
  // The index of the matched name is cast straight to RockerType, so this list must follow the
  // enum's numeric order.
  r.choice("mode", mode, {"Fixed", "Floating", "Dynamic"}, true);
  j.mode = static_cast<RockerType>(mode);
  r.number("move_threshold", j.move_threshold, 0, 10);
  r.number("dead_zone", j.dead_zone, 0, 1);
  r.number("start_angle", j.start_angle, -180, 180);
  r.number("drag_threshold", j.drag_threshold, 0, 200);
}

void read_camera(FieldReader& r, DesignValues& v) {
  CameraDesign& c = v.camera;
  r.number("tilt", c.tilt, 10, 90, true);
  // Margins past half the view would leave no room for the board.
  r.number("margin_side", c.margin_side, 0, 0.45f);
  // With top and bottom both at the 0.45 limit, 0.1 of the view's height is still left, so their
  // sum needs no check.
  r.number("margin_top", c.margin_top, 0, 0.45f);
  r.number("margin_bottom", c.margin_bottom, 0, 0.45f);
}

void read_background(FieldReader& r, DesignValues& v) {
  // Starts empty so that the file's looks replace the built-in one instead of joining it.
  std::vector<BackgroundLook> looks;
  r.objects(
      "looks",
      [&looks](FieldReader& entry, std::size_t) {
        BackgroundLook look;
        entry.color("top", look.top, true);
        entry.color("bottom", look.bottom, true);
        looks.push_back(look);
      },
      true);
  if (r.ok() && looks.empty()) r.fail("field \"looks\": needs at least one look");
  if (r.ok()) v.background.looks = std::move(looks);
}

void read_result(FieldReader& r, DesignValues& v) {
  SweepDesign& sweep = v.result.sweep;
  r.object(
      "sweep",
      [&sweep](FieldReader& s) {
        // A sweep of no time would divide the pointer's travel by zero.
        s.number("seconds", sweep.seconds, 0.05f, 60, true);
        s.number("reach", sweep.reach, 0, 2000, true);
        s.vec2("contact", sweep.contact, 1, 2000, true);
      },
      true);
  FireworkDesign& fire = v.result.firework;
  r.object(
      "firework",
      [&fire](FieldReader& f) {
        std::vector<FireworkBurst> bursts;
        f.objects(
            "bursts",
            [&bursts](FieldReader& b, std::size_t) {
              FireworkBurst burst;
              std::vector<float> at;
              b.numbers("at", at, -100, 100, true);
              if (b.ok() && at.size() != 3) b.fail("field \"at\": expected [x, y, z]");
              if (b.ok()) burst.at = {at[0], at[1], at[2]};
              b.color("color", burst.color, true);
              bursts.push_back(burst);
            },
            true);
        if (f.ok()) fire.bursts = std::move(bursts);
        f.number("duration", fire.duration, 0.01f, 10, true);
        f.integer("count", fire.count, 0, 1000, true);
        f.vec2("lifetime", fire.lifetime, 0.01f, 30, true);
        f.vec2("speed", fire.speed, 0, 100, true);
        f.vec2("size", fire.size, 0, 10, true);
        f.number("end_alpha", fire.end_alpha, 0, 1, true);
        f.number("gravity", fire.gravity, -10, 10, true);
        f.number("cone_angle", fire.cone_angle, 0, 180, true);
      },
      true);
  // A range read low to high, so a designer's swapped pair is not a silent constant.
  for (const auto& [name, range] : {std::pair{"lifetime", fire.lifetime},
                                    std::pair{"speed", fire.speed}, std::pair{"size", fire.size}}) {
    if (r.ok() && range.x > range.y) {
      r.fail(std::string("firework: field \"") + name + "\": the first number is the lowest");
    }
  }
}

// Built on first use from the structs' defaults, so a read before set_design_values still finds a
// complete set.
DesignValues& current() {
  static DesignValues values;
  return values;
}

}  // namespace

const std::vector<DesignFile>& design_files() {
  static const std::vector<DesignFile> files = {
      {"hub.json", read_hub},
      {"coin_flight.json", read_coin_flight},
      {"joystick.json", read_joystick},
      {"camera.json", read_camera},
      {"background.json", read_background},
      {"result.json", read_result},
      {"plan_manager.json",
       [](FieldReader& r, DesignValues& v) { read_plan_values(r, v.plan_manager); }},
  };
  return files;
}

std::optional<DesignValues> load_design_values(const fs::path& dir, std::string* error) {
  auto fail = [error](std::string line) {
    if (error) *error = std::move(line);
    return std::nullopt;
  };
  std::error_code ec;
  if (!fs::is_directory(dir, ec)) return fail(dir.string() + ": no such folder");

  // A file nobody reads is most likely a misnamed one; say so rather than run without it.
  std::vector<std::string> present;
  for (const fs::directory_entry& entry : fs::directory_iterator(dir, ec)) {
    if (entry.path().extension() == ".json") present.push_back(entry.path().filename().string());
  }
  // Directory order is unspecified; sorting makes the error name the same file on each run when
  // several are unknown.
  std::sort(present.begin(), present.end());
  for (const std::string& name : present) {
    const auto& files = design_files();
    if (std::none_of(files.begin(), files.end(),
                     [&name](const DesignFile& f) { return f.name == name; })) {
      return fail((dir / name).string() + ": unknown designer file (no reader for it)");
    }
  }

  DesignValues values;
  for (const DesignFile& file : design_files()) {
    const fs::path path = dir / file.name;
    std::error_code exists_error;
    // A failed query also returns false, so a file that cannot be examined is reported as missing.
    if (!fs::exists(path, exists_error)) return fail(path.string() + ": missing designer file");
    std::string reason;
    const std::optional<std::string> text = engine::json::read_file(path, &reason);
    if (!text) return fail(std::move(reason));
    const bool read = engine::json::read_strict(
        *text, path.string(), [&](FieldReader& r) { file.read(r, values); }, &reason);
    if (!read) return fail(std::move(reason));
  }
  return values;
}

const DesignValues& design_values() {
  return current();
}

// Assigns in place: a reference from design_values() stays valid and shows the new numbers, but
// references to elements of its vectors do not survive.
void set_design_values(DesignValues values) {
  current() = std::move(values);
}

fs::path design_dir(const fs::path& assets) {
  return assets / "design";
}

}  // namespace pondrix
