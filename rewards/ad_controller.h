#pragma once

#include <vector>

namespace pondrix {

// The static ad and reward dispatcher. This holds what the flow needs of it so far: the extra-ad
// placements at game start and end.
class ADController {
 public:
  // Placement ids of the extra, unrewarded videos (shared with PlanManager's remote caps).
  static constexpr int game_start = 1;
  static constexpr int game_end = 2;

  // Asks for the extra video of placement `id`, if the remote caps allow one.
  static void get_more_ad(int id);

  // Placements asked for so far in this run, in order (read by tests and the debug log).
  [[nodiscard]] static const std::vector<int>& more_ad_requests();
  static void reset_for_tests();
};

}  // namespace pondrix
