#pragma once

#include <functional>
#include <utility>
#include <vector>

#include "engine/core/object.h"
#include "engine/render/texture.h"

namespace engine {
class GameObject;
}

namespace pondrix {

// The static ad and reward dispatcher. This holds what the flow needs of it so far: the extra-ad
// placements at game start and end, and the rewarded video every reward goes through.
class ADController {
 public:
  // Placement ids of the extra, unrewarded videos (shared with PlanManager's remote caps).
  static constexpr int game_start = 1;
  static constexpr int game_end = 2;

  // The scene object tagged "VideoRecordBtn" (a video-recording button), once found.
  static inline engine::Handle<engine::GameObject> VideoRecordBtn;

  // Developer switch: when true, show_video grants at once and shows no ad. Nothing sets it.
  static inline bool test_mode = false;

  // The skin-recommendation panel's picture, handed over by the hub when it is created.
  static inline engine::TexturePtr recommend_texture;

  // Called once by the hub at its creation, after the player record is loaded.
  static void init(engine::TexturePtr texture) { recommend_texture = std::move(texture); }

  // Asks for the extra video of placement `id`, if the remote caps allow one.
  static void get_more_ad(int id);

  // A rewarded video: `callback` runs when the Android side reports it completed, `failed` when
  // it reports a failure or a cancel; either may be empty. A video that fails grants nothing.
  static void show_video(std::function<void()> callback, std::function<void()> failed = {});

  // Called by a slideway tile when it becomes active. It produces no vibration: the native
  // vibrator is not connected to it.
  static void call_vibrate(int /*time*/) {}

  // Placements asked for so far in this run, in order (read by tests and the debug log).
  [[nodiscard]] static const std::vector<int>& more_ad_requests();
  static void reset_for_tests();
};

}  // namespace pondrix
