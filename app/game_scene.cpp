#include "app/game_scene.h"

#include "app/options.h"
#include "app/play_director.h"
#include "engine/audio/audio_source.h"
#include "engine/core/scene.h"
#include "engine/ui/canvas.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "framework/audio_clips.h"
#include "framework/audio_controller.h"
#include "play/play_scene.h"

namespace pondrix::app {

void build_game_scene(engine::Scene& scene, const Options& options) {
  // The hub, the board, the flow, the piece, the camera, the joystick, the step counter and
  // the layer stack.
  build_play_scene(scene, {});

  engine::GameObject& audio = scene.create_object("AudioController");
  audio.add_component<engine::AudioSource>();
  audio.add_component<AudioController>().clip_list = make_game_clips();

  // The level label at the top of the screen.
  engine::GameObject* canvas = scene.find("Canvas");
  engine::GameObject& label = canvas ? canvas->create_child("Level")
                                     : scene.create_object("Level");
  auto& rect = label.add_component<engine::RectTransform>();
  rect.anchor_min = rect.anchor_max = {0.5f, 1};
  rect.anchored_position = {0, -90};
  rect.size_delta = {400, 70};
  auto& text = label.add_component<engine::Text>();
  text.font_size = 40;
  text.color = {0.45f, 0.49f, 0.66f, 1};

  auto& director = scene.create_object("PlayDirector").add_component<PlayDirector>();
  director.start_level = options.level.value_or(-1);
  director.level_label = engine::Handle<engine::Text>(text);
}

}  // namespace pondrix::app
