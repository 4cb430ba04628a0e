#include "engine/anim/ease.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace engine {

double ease_value(Ease ease, double t) {
  t = std::clamp(t, 0.0, 1.0);
  // The ends are returned exactly, so that a curve never overshoots or falls short of its target
  // by a rounding step.
  if (t == 0.0 || t == 1.0) return t;
  switch (ease) {
    case Ease::linear:
      return t;
    case Ease::sine_in:
      return 1.0 - std::cos(t * std::numbers::pi / 2.0);
    case Ease::sine_out:
      return std::sin(t * std::numbers::pi / 2.0);
  }
  return t;
}

}  // namespace engine
