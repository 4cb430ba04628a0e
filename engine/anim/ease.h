#pragma once

namespace engine {

// Easing curves from progress in [0, 1] to an eased fraction; each maps 0 to 0 and 1 to 1.
enum class Ease {
  linear,
  sine_in,   // 1 - cos(pi t / 2): starts slow
  sine_out,  // sin(pi t / 2): ends slow
};

// Progress outside [0, 1] is clamped.
[[nodiscard]] double ease_value(Ease ease, double t);

}  // namespace engine
