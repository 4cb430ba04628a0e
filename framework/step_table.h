#pragma once

#include <array>

namespace pondrix {

// Move budget of each level index, 0 to 194. The hub copies it into `Zorvane::steps`; the level
// toolkit checks every shipped level against it.
inline constexpr std::array<int, 195> kStepTable = {
    1,  1,  15, 12, 20, 13, 9,  12, 12, 12, 11, 9,  6,  13, 16,  // 0-14
    14, 16, 18, 17, 15, 15, 11, 10, 10, 14, 8,  15, 10, 10, 11,  // 15-29
    12, 13, 13, 13, 8,  11, 20, 34, 18, 11, 17, 15, 25, 18, 21,  // 30-44
    5,  20, 15, 14, 29, 21, 22, 7,  16, 25, 23, 21, 5,  8,  9,   // 45-59
    14, 13, 15, 18, 15, 11, 19, 18, 14, 20, 22, 24, 17, 16, 21,  // 60-74
    19, 10, 21, 21, 13, 19, 20, 14, 21, 28, 9,  45, 21, 18, 15,  // 75-89
    10, 15, 10, 29, 20, 18, 18, 30, 11, 12, 18, 14, 19, 13, 12,  // 90-104
    13, 18, 28, 24, 16, 15, 15, 20, 16, 11, 21, 20, 14, 13, 16,  // 105-119
    18, 17, 30, 31, 27, 21, 17, 35, 20, 18, 36, 22, 19, 40, 23,  // 120-134
    25, 40, 20, 50, 30, 16, 40, 40, 30, 35, 21, 16, 10, 30, 19,  // 135-149
    18, 19, 13, 21, 14, 25, 30, 11, 35, 30, 7,  11, 45, 20, 22,  // 150-164
    35, 25, 18, 36, 17, 31, 17, 31, 47, 34, 12, 14, 17, 10, 15,  // 165-179
    31, 20, 23, 4,  17, 30, 25, 22, 22, 16, 10, 32, 36, 41, 35,  // 180-194
};

// The table ends at 194 while levels go on; past the end the budget repeats the table.
[[nodiscard]] constexpr int step_budget(int level) {
  const int n = static_cast<int>(kStepTable.size());
  const int i = ((level % n) + n) % n;
  return kStepTable[static_cast<std::size_t>(i)];
}

}  // namespace pondrix
