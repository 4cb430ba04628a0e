#include "app/game_scene.h"

#include "app/options.h"
#include "engine/core/scene.h"
#include "engine/audio/audio_source.h"
#include "framework/audio_clips.h"
#include "framework/audio_controller.h"
#include "framework/zorvane.h"
#include "play/game_controller.h"
#include "rewards/plan_manager.h"
#include "rewards/tolvani_ads_manager.h"

namespace pondrix::app {

void build_game_scene(engine::Scene& scene, const Options& options) {
  (void)options;
  // The hub comes first: it loads the player record before anything else reads it.
  scene.create_object("Zorvane").add_component<Zorvane>();

  engine::GameObject& audio = scene.create_object("AudioController");
  audio.add_component<engine::AudioSource>();
  audio.add_component<AudioController>().clip_list = make_game_clips();
  scene.create_object("TolvaniAdsManager").add_component<TolvaniAdsManager>();
  engine::GameObject& game = scene.create_object("GameController");
  game.add_component<GameController>();
  scene.create_object("PlanManager").add_component<PlanManager>();
}

}  // namespace pondrix::app
