#pragma once

#include "engine/core/transform.h"

namespace pondrix {

// The eight directions around an object on the board, clockwise from its forward axis: 0 forward,
// 1 forward-right, 2 right, 3 back-right, 4 back, 5 back-left, 6 left, 7 forward-left. Diagonals
// are not normalised (ray casts normalise their directions).
// The same from the object's forward `f` and right `r`, for callers that take all eight.
[[nodiscard]] inline engine::Vec3 eight_axis(const engine::Vec3& f, const engine::Vec3& r, int count) {
  switch (count) {
    case 0:
      return f;
    case 1:
      return f + r;
    case 2:
      return r;
    case 3:
      return r - f;
    case 4:
      return -f;
    case 5:
      return -f - r;
    case 6:
      return -r;
    default:
      return f - r;
  }
}

[[nodiscard]] inline engine::Vec3 eight_axis(const engine::Transform& t, int count) {
  return eight_axis(t.forward(), t.right(), count);
}

}  // namespace pondrix
