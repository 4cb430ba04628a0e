#include "app/game_scene.h"

#include "app/dev_layer_opener.h"
#include "app/options.h"
#include "app/play_director.h"
#include "app/result_scene.h"
#include "app/store_scene.h"
#include "app/reward_scene.h"
#include "app/widget_scene.h"
#include "engine/audio/audio_source.h"
#include "engine/core/game_object.h"
#include "engine/core/scene.h"
#include "engine/ui/text.h"
#include "framework/audio_clips.h"
#include "framework/audio_controller.h"
#include "play/game_data.h"
#include "play/interface_paths.h"
#include "play/play_scene.h"
#include "ui/cash_helper.h"
#include "ui/level_helper.h"

namespace pondrix::app {

void build_game_scene(engine::Scene& scene, const Options& options) {
  // The hub, the board, the flow, the piece, the camera, the joystick, the step counter and
  // the layer stack.
  build_play_scene(scene, {});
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
  sound.clip_list = make_game_one_shots();
  sound.clip_maker = make_game_music_later();

  // The labels and header buttons the director keeps current, as the canvas lays them out.
  engine::GameObject* canvas = scene.find("Canvas");
  auto& director = scene.create_object("PlayDirector").add_component<PlayDirector>();
  director.start_level = options.level.value_or(-1);
  if (canvas) {
    if (engine::GameObject* level = canvas->find(ui_paths::kLevelLabel)) {
      level->add_component<LevelHelper>();
    }
    director.cash_label = ui_control<engine::Text>(*canvas, ui_paths::kCashCount);
    director.power_label = ui_control<engine::Text>(*canvas, ui_paths::kPowerCount);
    director.skip_button = ui_object(*canvas, ui_paths::kSkipButton);
    if (engine::GameObject* cash = canvas->find(ui_paths::kCashCount)) {
      cash->add_component<CashHelper>();
    }
    director.restart_button = ui_object(*canvas, ui_paths::kRestartButton);
    add_widgets(scene, *canvas, dev_open == "success" || dev_open == "ph" ? "" : dev_open);
    add_store(scene, *canvas);
  }
}

}  // namespace pondrix::app
