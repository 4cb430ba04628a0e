#include "framework/design_values.h"

#include <filesystem>
#include <string>

#include <gtest/gtest.h>

#include "map/asset_file.h"
#include "tests/support/scratch_dir.h"

namespace pondrix {
namespace {

namespace fs = std::filesystem;

// Set during static initialisation, so the path is ready before a test body or the DesignFolder
// constructor reads it.
const fs::path kShipped = design_dir(pondrix::default_asset_dir());

// A copy of the shipped designer folder that a case may change.
class DesignFolder : public testing_support::ScratchDir {
 public:
  // The base class is constructed first, so dir() is usable here. The iterator does not descend,
  // and copy_file throws on a directory or an existing target, so the shipped folder has to hold
  // plain files and the scratch folder has to start without them.
  DesignFolder() : ScratchDir("pondrix-design") {
    for (const fs::directory_entry& e : fs::directory_iterator(kShipped)) {
      fs::copy_file(e.path(), dir() / e.path().filename());
    }
  }
};

TEST(DesignValuesTest, ShippedFilesLoadWithTheirValues) {
  std::string error;
  const std::optional<DesignValues> values = load_design_values(kShipped, &error);
  ASSERT_TRUE(values) << error;
  EXPECT_FLOAT_EQ(values->coin_flight.m_rotate, 0.03f);
  EXPECT_FLOAT_EQ(values->coin_flight.move_speed, 10);
  EXPECT_FLOAT_EQ(values->coin_flight.rotate_speed, 3);
  EXPECT_FLOAT_EQ(values->coin_flight.start_offset, 1);
  EXPECT_FALSE(values->coin_flight.move_speed_curve.empty());
  // The drag's own direction steers only when the base comes to the finger.
  EXPECT_NE(values->joystick.mode, RockerType::Fixed);
  EXPECT_GE(values->hub.turntable, 1);
  EXPECT_GE(values->hub.sign, 1);
  // The result screen's file holds what the game ran with before it was a file.
  const ResultDesign built_in;
  EXPECT_FLOAT_EQ(values->result.sweep.seconds, built_in.sweep.seconds);
  EXPECT_FLOAT_EQ(values->result.sweep.reach, built_in.sweep.reach);
  EXPECT_EQ(values->result.sweep.contact, built_in.sweep.contact);
  const FireworkDesign& fire = values->result.firework;
  ASSERT_EQ(fire.bursts.size(), built_in.firework.bursts.size());
  for (std::size_t i = 0; i < fire.bursts.size(); ++i) {
    EXPECT_EQ(fire.bursts[i].at, built_in.firework.bursts[i].at) << i;
    EXPECT_EQ(fire.bursts[i].color, built_in.firework.bursts[i].color) << i;
  }
  EXPECT_EQ(fire.count, built_in.firework.count);
  EXPECT_EQ(fire.lifetime, built_in.firework.lifetime);
  EXPECT_EQ(fire.speed, built_in.firework.speed);
  EXPECT_EQ(fire.size, built_in.firework.size);
  EXPECT_FLOAT_EQ(fire.gravity, built_in.firework.gravity);
  EXPECT_FLOAT_EQ(fire.cone_angle, built_in.firework.cone_angle);
}

TEST(DesignValuesTest, CurveReadsBetweenAndBeyondItsKeys) {
  DesignFolder folder;
  // The keys are given in falling time order, so the readings below also need them sorted by time.
  // Between keys the value is linear: at 0.25 it is 1 + 0.25 * (3 - 1) = 1.5. Outside the keys the
  // end values hold, 1 before time 0 and 3 after time 1.
  folder.write("coin_flight.json", R"({"m_rotate": 0.05, "move_speed": 4, "rotate_speed": 2,
    "start_offset": 0.5, "move_speed_curve": [{"time": 1, "value": 3}, {"time": 0, "value": 1}]})");
  std::string error;
  const std::optional<DesignValues> values = load_design_values(folder.dir(), &error);
  ASSERT_TRUE(values) << error;
  const engine::KeyCurve& curve = values->coin_flight.move_speed_curve;
  EXPECT_FLOAT_EQ(curve.evaluate(0), 1);
  EXPECT_FLOAT_EQ(curve.evaluate(0.25f), 1.5f);
  EXPECT_FLOAT_EQ(curve.evaluate(1), 3);
  EXPECT_FLOAT_EQ(curve.evaluate(-1), 1);
  EXPECT_FLOAT_EQ(curve.evaluate(2), 3);
  EXPECT_FLOAT_EQ(values->coin_flight.m_rotate, 0.05f);
}

struct BrokenDesign {
  const char* file;
  const char* text;   // null: the file is removed
  const char* error;  // after "<dir>/"; a trailing "..." matches any rest
};

constexpr BrokenDesign kBroken[] = {
    {"hub.json", R"({"turntable": 1, "recommend": 1, "box": 0, "sign": 1})",
     "hub.json: field \"box\": 0 is out of range 1..100000"},
    {"hub.json", R"({"turntable": 1, "recommend": 1, "box": 2})",
     "hub.json: missing field \"sign\""},
    {"hub.json", R"({"turntable": 1, "recommend": 1, "box": 2, "sign": 1, "boxes": 3})",
     "hub.json: unknown field \"boxes\""},
    {"hub.json", R"({"turntable": 1.5, "recommend": 1, "box": 2, "sign": 1})",
     "hub.json: field \"turntable\": expected a whole number"},
    {"hub.json", R"({"turntable": 1, )", "hub.json: not valid JSON: ..."},
    {"hub.json", R"([1])", "hub.json: expected an object"},
    {"coin_flight.json",
     R"({"m_rotate": 0.03, "move_speed": "fast", "rotate_speed": 3, "start_offset": 1,
         "move_speed_curve": [{"time": 0, "value": 1}]})",
     "coin_flight.json: field \"move_speed\": expected a number"},
    {"coin_flight.json",
     R"({"m_rotate": 0.03, "move_speed": 0, "rotate_speed": 3, "start_offset": 1,
         "move_speed_curve": [{"time": 0, "value": 1}]})",
     "coin_flight.json: field \"move_speed\": 0 is out of range 0.001..1000000"},
    {"coin_flight.json",
     R"({"m_rotate": 0.03, "move_speed": 10, "rotate_speed": 3, "start_offset": 1,
         "move_speed_curve": [{"time": 0, "value": 1}, {"time": 2, "value": 1}]})",
     "coin_flight.json: move_speed_curve[1]: field \"time\": 2 is out of range 0..1"},
    {"coin_flight.json",
     R"({"m_rotate": 0.03, "move_speed": 10, "rotate_speed": 3, "start_offset": 1,
         "move_speed_curve": [{"time": 0, "valu": 1}]})",
     "coin_flight.json: move_speed_curve[0]: missing field \"value\""},
    {"coin_flight.json",
     R"({"m_rotate": 0.03, "move_speed": 10, "rotate_speed": 3, "start_offset": 1,
         "move_speed_curve": []})",
     "coin_flight.json: field \"move_speed_curve\": needs at least one key"},
    {"joystick.json", R"({"mode": "Floaty"})",
     "joystick.json: field \"mode\": unknown value \"Floaty\" (one of Fixed, Floating, Dynamic)"},
    {"joystick.json", R"({"mode": "Dynamic", "dead_zone": -0.1})",
     "joystick.json: field \"dead_zone\": -0.1 is out of range 0..1"},
    {"joystick.json", nullptr, "joystick.json: missing designer file"},
    {"camera.json", R"({"tilt": 95})", "camera.json: field \"tilt\": 95 is out of range 10..90"},
    {"camera.json", R"({"tilt": 60, "margin_top": 0.5})",
     "camera.json: field \"margin_top\": 0.5 is out of range 0..0.45"},
    {"result.json", R"({"sweep": {"seconds": 0, "reach": 300, "contact": [6, 400]}})",
     "result.json: sweep: field \"seconds\": 0 is out of range 0.05..60"},
    {"result.json",
     R"({"sweep": {"seconds": 1, "reach": 300, "contact": 6},
         "firework": {"bursts": [{"at": [1, 2], "color": "#ffffff"}], "duration": 0.2,
                      "count": 45, "lifetime": [1, 2], "speed": [6, 10], "size": [0.1, 0.3],
                      "end_alpha": 0, "gravity": 1, "cone_angle": 30}})",
     "result.json: firework: bursts[0]: field \"at\": expected [x, y, z]"},
    {"result.json",
     R"({"sweep": {"seconds": 1, "reach": 300, "contact": 6},
         "firework": {"bursts": [], "duration": 0.2, "count": 45, "lifetime": [2, 1],
                      "speed": [6, 10], "size": [0.1, 0.3], "end_alpha": 0, "gravity": 1,
                      "cone_angle": 30}})",
     "result.json: firework: field \"lifetime\": the first number is the lowest"},
    {"rewardz.json", "{}", "rewardz.json: unknown designer file (no reader for it)"},
};

TEST(DesignValuesTest, BrokenFilesGiveTheirOneErrorLine) {
  for (const BrokenDesign& c : kBroken) {
    SCOPED_TRACE(std::string(c.file) + " " + (c.text ? c.text : "(removed)"));
    // A new copy for each row, so one row's damage cannot show up in the next.
    DesignFolder folder;
    if (c.text) {
      folder.write(c.file, c.text);
    } else {
      fs::remove(folder.dir() / c.file);
    }
    std::string error;
    EXPECT_FALSE(load_design_values(folder.dir(), &error));
    // The error text begins with the file name, so joining it to the folder gives the full line,
    // such as "<dir>/hub.json: expected an object".
    const std::string expected = (folder.dir() / c.error).string();
    if (expected.ends_with("...")) {
      // Cuts off the three dots and compares up to "not valid JSON: ", which leaves the wording of
      // the parser's own message free.
      EXPECT_TRUE(error.starts_with(expected.substr(0, expected.size() - 3))) << error;
    } else {
      EXPECT_EQ(error, expected);
    }
    // The prefix match says nothing about the tail, so a parser message with a line break is
    // caught here.
    EXPECT_EQ(error.find('\n'), std::string::npos);
  }
}

}  // namespace
}  // namespace pondrix
