/*
 * Maps a text anchor to the fraction of a rectangle it stands for, x from the left and y from the
 * bottom, so upper_left is (0, 1).
 */
#include "engine/ui/text.h"

namespace engine {

Vec2 anchor_fraction(TextAnchor anchor) {
  switch (anchor) {
    case TextAnchor::upper_left:
      return {0, 1};
    case TextAnchor::upper_center:
      return {0.5f, 1};
    case TextAnchor::upper_right:
      return {1, 1};
    case TextAnchor::middle_left:
      return {0, 0.5f};
    case TextAnchor::middle_center:
      return {0.5f, 0.5f};
    case TextAnchor::middle_right:
      return {1, 0.5f};
    case TextAnchor::lower_left:
      return {0, 0};
    case TextAnchor::lower_center:
      return {0.5f, 0};
    case TextAnchor::lower_right:
      return {1, 0};
  }
  // A value not listed above counts as centred.
  return {0.5f, 0.5f};
}

}  // namespace engine
