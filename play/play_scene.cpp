#include "play/play_scene.h"

#include <cmath>

#include "engine/core/game_object.h"
#include "engine/core/scene.h"
#include "engine/render/camera.h"
#include "engine/ui/canvas.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "framework/game_object_pool.h"
#include "framework/zorvane.h"
#include "map/board_scene.h"
#include "map/resources_controller.h"
#include "play/game_controller.h"
#include "play/player_controller.h"
#include "play/player_piece.h"
#include "play/rocker_pointer_feed.h"
#include "play/step_helper.h"
#include "play/step_window_helper.h"
#include "rewards/plan_manager.h"
#include "rewards/tolvani_ads_manager.h"
#include "ui/layer_group.h"

namespace pondrix {
namespace {

engine::RectTransform& rect(engine::GameObject& object, engine::Vec2 anchor, engine::Vec2 position,
                            engine::Vec2 size) {
  auto& r = object.add_component<engine::RectTransform>();
  r.anchor_min = anchor;
  r.anchor_max = anchor;
  r.anchored_position = position;
  r.size_delta = size;
  return r;
}

// The layers with no content in a scene without screens; the curtain and the step window are
// added with theirs.
constexpr const char* kLayerNames[] = {"Store",    "Success", "Failed", "SkipGame", "GetStar",
                                       "SetLayer", "Door",    "PH",     "Step"};

}  // namespace

PlayScene build_play_scene(engine::Scene& scene, const PlaySceneOptions& options) {
  PlayScene out;
  scene.create_object("TolvaniAdsManager").add_component<TolvaniAdsManager>();

  engine::GameObject& hub_object = scene.create_object("Zorvane");
  auto& pool = hub_object.add_component<GameObjectPool>();
  auto& hub = hub_object.add_component<Zorvane>();
  hub.pool = engine::Handle<GameObjectPool>(pool);

  if (options.add_board) {
    options.add_board(scene);
  } else {
    add_board_to_scene(scene);
  }

  engine::GameObject& flow_object = scene.create_object("GameController");
  out.flow = engine::Handle<GameController>(flow_object.add_component<GameController>());
  scene.create_object("PlanManager").add_component<PlanManager>();

  const ResourcesController* resources =
      scene.find("ResourcesController")
          ? scene.find("ResourcesController")->get_component<ResourcesController>()
          : nullptr;
  PlayerPieceLook look;
  if (resources) look.mesh = resources->player_mesh;
  engine::GameObject& piece = create_player_piece(scene, look);
  out.piece = engine::Handle<PlayerController>(piece.get_component<PlayerController>());
  engine::GameObject& camera = scene.create_object("Main Camera");
  camera.add_component<engine::Camera>();
  // Boards are centred on the origin and each level's field of view frames its board from 20
  // units away; a slight tilt shows the walls' faces.
  constexpr float kTilt = 72;
  constexpr float kDistance = 20;
  const float tilt = glm::radians(kTilt);
  camera.transform().set_position({0, kDistance * std::sin(tilt), -kDistance * std::cos(tilt)});
  camera.transform().set_euler_angles({kTilt, 0, 0});

  engine::GameObject& canvas = scene.create_object("Canvas");
  canvas.add_component<engine::Canvas>();

  // The game screen's header and counter.
  engine::GameObject& head = canvas.create_child("Head");
  head.add_component<engine::RectTransform>().stretch();
  rect(head.create_child("BtnSkip"), {1, 1}, {-90, -90}, {120, 120});
  rect(head.create_child("BtnRestart"), {0, 1}, {90, -90}, {120, 120});
  engine::GameObject& steps = canvas.create_child("Step");
  rect(steps, {0.5f, 1}, {0, -170}, {200, 80});
  auto& counter = steps.add_component<StepHelper>();
  engine::GameObject& steps_text = steps.create_child("Count");
  rect(steps_text, {0.5f, 0.5f}, {0, 0}, {200, 80});
  auto& count_text = steps_text.add_component<engine::Text>();
  count_text.font_size = 64;
  count_text.color = {0.30f, 0.34f, 0.52f, 1};
  counter.show = engine::Handle<engine::Text>(count_text);
  counter.son = engine::Handle<engine::GameObject>(steps_text);
  steps_text.set_active(false);
  out.counter = engine::Handle<StepHelper>(counter);

  // The joystick listens over the whole screen; its base and knob are drawn where it is.
  engine::GameObject& area = canvas.create_child("Rocker");
  area.add_component<engine::RectTransform>().stretch();
  engine::GameObject& base = area.create_child("Background");
  auto& base_rect = rect(base, {0, 0}, kJoystickPosition, kJoystickSize);
  engine::GameObject& knob = base.create_child("Handle");
  auto& knob_rect = rect(knob, {0.5f, 0.5f}, {0, 0}, kJoystickSize * 0.4f);
  auto& joystick = area.add_component<RockerController>();
  joystick.joystickType = options.joystick;
  joystick.background = engine::Handle<engine::RectTransform>(base_rect);
  joystick.handle = engine::Handle<engine::RectTransform>(knob_rect);
  out.joystick = engine::Handle<RockerController>(joystick);
  area.add_component<RockerPointerFeed>();

  engine::GameObject& layers = canvas.create_child("Layers");
  layers.add_component<engine::RectTransform>().stretch();
  for (const char* name : kLayerNames) {
    engine::GameObject& layer = layers.create_child(name);
    layer.add_component<engine::RectTransform>().stretch();
    layer.set_active(false);
  }
  add_loading_curtain(layers);
  out.step_window =
      engine::Handle<StepWindowHelper>(layers.find("Step")->add_component<StepWindowHelper>());
  out.layers = engine::Handle<LayerGroup>(layers.add_component<LayerGroup>());
  return out;
}

}  // namespace pondrix
