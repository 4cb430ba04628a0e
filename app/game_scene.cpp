#include "app/game_scene.h"

#include "app/options.h"
#include "engine/core/scene.h"
#include "engine/audio/audio_source.h"
#include "framework/audio_clips.h"
#include "framework/audio_controller.h"
#include "framework/game_object_pool.h"
#include "framework/zorvane.h"
#include "play/game_controller.h"
#include "rewards/plan_manager.h"
#include "rewards/tolvani_ads_manager.h"

namespace pondrix::app {

void build_game_scene(engine::Scene& scene, const Options& options) {
  (void)options;
  // The hub comes first: it loads the player record before anything else reads it.
  engine::GameObject& hub_object = scene.create_object("Zorvane");
  engine::GameObject& pool_root = scene.create_object("Pool");
  GameObjectPool& pool = pool_root.add_component<GameObjectPool>();
  pool.root = engine::Handle<engine::GameObject>(pool_root);
  hub_object.add_component<Zorvane>().pool = engine::Handle<GameObjectPool>(pool);

  engine::GameObject& audio = scene.create_object("AudioController");
  audio.add_component<engine::AudioSource>();
  audio.add_component<AudioController>().clip_list = make_game_clips();
  scene.create_object("TolvaniAdsManager").add_component<TolvaniAdsManager>();
  engine::GameObject& game = scene.create_object("GameController");
  game.add_component<GameController>();
  scene.create_object("PlanManager").add_component<PlanManager>();
}

}  // namespace pondrix::app
