#pragma once

// The numbers a designer tunes without a rebuild, one JSON file per subject under
// assets/design/, read once at start. Reading is strict (engine/platform/json_fields.h): a
// misspelt key, a wrong type or a value out of range is one error line naming the file and the
// field, and the game does not start on it.
//
// Adding a file: give it a struct here, a member of DesignValues, and an entry in
// design_files() (design_values.cpp) that reads it. Every listed file must exist; a .json file in
// the folder that no entry reads is an error too, so a misnamed file is never silently ignored.

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/anim/curve.h"
#include "engine/platform/json_fields.h"
#include "play/rocker_controller.h"
#include "rewards/plan_values.h"

namespace pondrix {

// hub.json: the hub's level intervals (a feature with interval N is due on levels that are
// multiples of N) and the play count at which the seven-day sign-in opens by itself.
struct HubDesign {
  int turntable = 1;
  int recommend = 1;
  int box = 1;
  int sign = 1;
};

// coin_flight.json: the reward dialog's coin flight.
struct CoinFlightDesign {
  float m_rotate = 0.03f;  // seconds between two spawn waves
  float move_speed = 10;   // divisor of the flight distance: the rate factor
  float rotate_speed = 3;  // multiplier of each coin's random spin
  float start_offset = 1;  // half-width of the scatter of each coin's start point
  engine::KeyCurve move_speed_curve{{{0, 1}, {1, 1}}};  // progress 0..1 to a speed factor
};

// joystick.json: the on-screen joystick.
struct JoystickDesign {
  RockerType mode = RockerType::Floating;
  float move_threshold = 1;  // Dynamic: the normalised distance past which the base follows
  float dead_zone = 0;       // normalised distance read as no input
  float start_angle = 0;     // the angle a drag that never left the centre hands the piece
  // Canvas units a finger travels from its press before its drags reach the joystick, so the
  // jitter of a press never picks the direction.
  float drag_threshold = 16;
};

// camera.json: how the main camera looks at the board. The tilt shows the walls' faces; the
// margins (fractions of the view's width at the sides, of its height at the top and bottom) keep
// the interface's counters and buttons clear of the framed board.
struct CameraDesign {
  float tilt = 72;  // degrees down from the horizon
  float margin_side = 0.05f;
  float margin_top = 0.235f;
  float margin_bottom = 0.06f;
};

// background.json: the looks the background behind the board takes at random on every return
// to the main screen, each a vertical gradient. Warm or green hues: the board's walls are
// periwinkle, and a blue or lavender background swallows their outline.
struct BackgroundLook {
  engine::Vec4 top{0.99f, 0.91f, 0.77f, 1};
  engine::Vec4 bottom{1, 0.97f, 0.91f, 1};
};
struct BackgroundDesign {
  std::vector<BackgroundLook> looks{BackgroundLook{}};
};

// result.json: the result screen's pointer sweep and the confetti of a win.
struct SweepDesign {
  float seconds = 1.6f;  // one sweep, from the row's left end to its right end and back
  float reach = 300;     // canvas units from the row's centre to either end
  // The pointer's contact: a thin sliver under its tip, so it is in one zone at a time except
  // on a border.
  engine::Vec2 contact{6, 400};
};
struct FireworkBurst {
  engine::Vec3 at{0};  // on the board, around its centre
  engine::Vec4 color{1};
};
struct FireworkDesign {
  // One in each of the game's candy colours.
  std::vector<FireworkBurst> bursts{{{-3.5f, 1, 2.5f}, {1, 0.62f, 0.75f, 1}},
                                    {{3.5f, 1, 2.5f}, {0.56f, 0.83f, 1, 1}},
                                    {{-2.5f, 1, -3}, {1, 0.82f, 0.48f, 1}},
                                    {{2.5f, 1, -3}, {0.56f, 0.94f, 0.54f, 1}}};
  float duration = 0.2f;  // each burst's emitting cycle
  int count = 45;         // pieces per burst
  engine::Vec2 lifetime{1.2f, 1.8f};
  engine::Vec2 speed{6, 10};
  engine::Vec2 size{0.18f, 0.32f};
  float end_alpha = 0;
  float gravity = 0.9f;
  float cone_angle = 32;  // degrees around straight up
};
struct ResultDesign {
  SweepDesign sweep;
  FireworkDesign firework;
};

struct DesignValues {
  HubDesign hub;
  CameraDesign camera;
  CoinFlightDesign coin_flight;
  JoystickDesign joystick;
  BackgroundDesign background;
  ResultDesign result;
  // plan_manager.json: the reward-panel manager's values and the server it asks (rewards/).
  PlanValues plan_manager;
};

// One file of the designer folder and how its top-level object is read into DesignValues.
struct DesignFile {
  std::string_view name;  // "hub.json"
  void (*read)(engine::json::FieldReader& reader, DesignValues& values);
};
[[nodiscard]] const std::vector<DesignFile>& design_files();

// Reads every file of `dir` (assets/design). Nothing and the one error line when a file is
// missing, unknown or bad; the line names the file by `dir` as given.
[[nodiscard]] std::optional<DesignValues> load_design_values(const std::filesystem::path& dir,
                                                             std::string* error);

// The values the game runs with: the defaults above until set_design_values (at start, from
// the files).
[[nodiscard]] const DesignValues& design_values();
void set_design_values(DesignValues values);

// The designer folder of an asset folder: <assets>/design.
[[nodiscard]] std::filesystem::path design_dir(const std::filesystem::path& assets);

}  // namespace pondrix
