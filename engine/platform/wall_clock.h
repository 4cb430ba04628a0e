#pragma once

#include <chrono>
#include <functional>

namespace engine {

// The one place that reads the device's clock for time stamps (stamina refills, daily rewards).
// Game rules never read it (they run on the scene's clocks); what stamps a save does, through
// here, so a script or a test can move it: an offset shifts every reading, and a test can swap
// the source for a clock of its own. Main thread only, like everything that stamps.
class WallClock {
 public:
  using time_point = std::chrono::system_clock::time_point;
  using Source = std::function<time_point()>;

  // The source's reading plus the offset.
  [[nodiscard]] static time_point now();

  // Replaces the system clock; an empty function restores it. The offset stays.
  static void set_source(Source source);
  // Seconds added to every reading (a script's "clock +3600", --clock-offset).
  static void set_offset(double seconds);
  static void advance(double seconds);
  [[nodiscard]] static double offset();
};

}  // namespace engine
