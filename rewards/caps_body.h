#pragma once

// The body of the extra-ad caps answer: decimal integers joined by "-", the i-th (counting from
// 0) being the cap of feature id i. This is a plain function of the text alone, so that it can be
// checked and fuzzed without a scene, a store or a network.

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace pondrix {

// Feature ids 0 to 14 have a cap; parts of the body beyond the fifteenth are ignored.
inline constexpr std::size_t kCapsSlots = 15;

struct CapsBody {
  // One cap per part read, at most kCapsSlots of them; empty when `error` is set.
  std::vector<int> caps;
  // Empty when the body was good. A body with any bad part among its first kCapsSlots parts is
  // refused as a whole: a broken answer grants no extra ads at all rather than some of them.
  std::string error;

  [[nodiscard]] bool ok() const { return error.empty(); }
};

// Splits `body` at every "-" and reads each of the first kCapsSlots parts as a decimal integer
// from 0 to 2147483647, white space around it allowed (space, tab, CR, LF, VT, FF). A part that
// is empty (an empty body, a leading "-", "--"), holds anything but digits, or is out of range
// is an error. Never throws; linear in the length of the text it reads.
[[nodiscard]] CapsBody parse_caps_body(std::string_view body);

}  // namespace pondrix
