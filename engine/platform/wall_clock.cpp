/*
 * Gives the time for stamps as a base reading plus an offset, both kept in one state shared by the
 * whole process. Swapping the source leaves the offset alone, and the other way round.
 */
#include "engine/platform/wall_clock.h"

#include <cmath>
#include <utility>

namespace engine {
namespace {

struct ClockState {
  WallClock::Source source;
  double offset_seconds = 0;
};

// Built on first use, so a call during static initialisation elsewhere still finds it ready.
ClockState& clock_state() {
  static ClockState s;
  return s;
}

}  // namespace

WallClock::time_point WallClock::now() {
  const ClockState& s = clock_state();
  const time_point base = s.source ? s.source() : std::chrono::system_clock::now();
  // Whole microseconds: the offset comes from text ("+86400.5") and must not drift in rounding.
  const auto shift = std::chrono::microseconds(std::llround(s.offset_seconds * 1e6));
  return base + std::chrono::duration_cast<std::chrono::system_clock::duration>(shift);
}

void WallClock::set_source(Source source) {
  clock_state().source = std::move(source);
}

void WallClock::set_offset(double seconds) {
  clock_state().offset_seconds = seconds;
}

void WallClock::advance(double seconds) {
  // Adds to the offset where set_offset replaces it: 3600 advanced by 60 gives 3660.
  clock_state().offset_seconds += seconds;
}

double WallClock::offset() {
  return clock_state().offset_seconds;
}

}  // namespace engine
