#include "app/game_scene.h"

#include <string>

#include "app/dev_layer_opener.h"
#include "app/options.h"
#include "app/result_scene.h"
#include "app/reward_scene.h"
#include "app/store_scene.h"
#include "app/widget_scene.h"
#include "engine/audio/audio_source.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/scene.h"
#include "engine/render/camera.h"
#include "engine/render/material.h"
#include "engine/render/mesh_builder.h"
#include "engine/render/mesh_filter.h"
#include "engine/render/mesh_renderer.h"
#include "engine/ui/ui_library.h"
#include "framework/audio_clips.h"
#include "framework/audio_controller.h"
#include "framework/design_values.h"
#include "framework/player_data.h"
#include "play/camera_follow_helper.h"
#include "play/game_data.h"
#include "play/interface_paths.h"
#include "play/play_scene.h"
#include "ui/cash_helper.h"
#include "ui/game_ui_controller.h"
#include "ui/level_helper.h"

namespace pondrix::app {
namespace {

constexpr std::string_view kGuideLayout = "guide";

// --level N: the save the game starts on plays level N (the store is a scratch one unless
// --data-dir names the player's). Written before the hub reads the record.
void start_on_level(int level) {
  PlayerData record;
  record.load_from_pref();
  record.level = level;
  record.save();
  engine::log("the next game plays level asset " + std::to_string(level));
}

// The background behind the board: a screen-filling quad far along the main camera's view,
// whose look CameraFollowHelper draws from the designer's list on every return to the main
// screen. It rides with the camera, which each level's framing moves.
void add_background(engine::Scene& scene) {
  engine::GameObject* camera = scene.find("Main Camera");
  if (!camera || !camera->get_component<engine::Camera>()) {
    engine::log_error("game scene: no main camera for the background");
    return;
  }
  // Far enough behind any board, and wide enough for the widest level view (80 degrees).
  constexpr float kDistance = 300;
  constexpr float kHeight = 2 * kDistance * 0.84f;  // tan(40 degrees)
  engine::GameObject& plane = camera->create_child("Plane");
  plane.transform().set_local_position({0, 0, kDistance});
  plane.add_component<engine::MeshFilter>().mesh =
      engine::mesh_builder::quad({kHeight * 0.75f, kHeight});
  auto& renderer = plane.add_component<engine::MeshRenderer>();
  auto& background = camera->add_component<CameraFollowHelper>();
  for (const BackgroundLook& look : design_values().background.looks) {
    auto material = std::make_shared<engine::Material>(engine::shaders::gradient, "Background");
    material->set_color(engine::Material::kColor, look.top);
    material->set_color(engine::Material::kHighlightColor, look.bottom);
    background.Materials.push_back(std::move(material));
  }
  if (!background.Materials.empty()) renderer.set_shared_material(background.Materials.front());
}

}  // namespace

void build_game_scene(engine::Scene& scene, const Options& options) {
  if (options.level) start_on_level(*options.level);
  // The hub, the board, the flow, the piece, the camera, the joystick, the step counter and
  // the layer stack.
  build_play_scene(scene, {});
  add_background(scene);
  add_reward_backbone(scene, options);
  add_result_and_stamina(scene);
  // The result screen and the stamina window open once the board is in, as a win or a start
  // without stamina would open them; the other developer's panels open from add_widgets.
  const std::string dev_open = options.dev_open.value_or("");
  if (dev_open == "success" || dev_open == "ph") {
    scene.create_object("DevLayerOpener").add_component<DevLayerOpener>().layer =
        dev_open == "ph" ? "PH" : "Success";
  }

  engine::GameObject& audio = scene.create_object("AudioController");
  audio.add_component<engine::AudioSource>();
  auto& sound = audio.add_component<AudioController>();
  sound.sound_maker = make_game_one_shots_later();
  sound.clip_maker = make_game_music_later();

  engine::GameObject* canvas = scene.find("Canvas");
  if (!canvas) {
    engine::log_error("game scene: no canvas; the game has no screens");
    return;
  }
  if (engine::GameObject* level = canvas->find(ui_paths::kLevelLabel)) {
    level->add_component<LevelHelper>();
  }
  if (engine::GameObject* cash = canvas->find(ui_paths::kCashCount)) {
    cash->add_component<CashHelper>();
  }
  // The main and game screens: every header button, the pills and the first level's guide.
  auto& screens = canvas->add_component<GameUIController>();
  if (const engine::Layout* guide = game_ui().layout(kGuideLayout)) {
    screens.guide = guide->build_template(scene);
  } else {
    engine::log_error("interface layout \"guide\" is missing; the first level has no guide");
  }
  add_widgets(scene, *canvas, dev_open == "success" || dev_open == "ph" ? "" : dev_open);
  add_store(scene, *canvas);
}

}  // namespace pondrix::app
