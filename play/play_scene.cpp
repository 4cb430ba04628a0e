#include "play/play_scene.h"

#include <cmath>
#include <cstdlib>
#include <string>
#include <string_view>

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/scene.h"
#include "engine/render/camera.h"
#include "engine/ui/button.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_library.h"
#include "framework/design_values.h"
#include "framework/game_object_pool.h"
#include "framework/zorvane.h"
#include "map/board_scene.h"
#include "map/mode_helper.h"
#include "map/resources_controller.h"
#include "play/board_camera.h"
#include "play/game_controller.h"
#include "play/game_data.h"
#include "play/interface_paths.h"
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

// A layout the code builds; the shipped set is checked at start, so a missing one is a build
// fault.
const engine::Layout& layout_of(const engine::UiLibrary& ui, std::string_view name) {
  const engine::Layout* layout = ui.layout(name);
  if (!layout) {
    engine::log_error("interface layout \"" + std::string(name) + "\" is missing");
    std::abort();
  }
  return *layout;
}

}  // namespace

PlayScene build_play_scene(engine::Scene& scene, const PlaySceneOptions& options) {
  PlayScene out;
  scene.create_object("TolvaniAdsManager").add_component<TolvaniAdsManager>();

  engine::GameObject& hub_object = scene.create_object("Zorvane");
  auto& pool = hub_object.add_component<GameObjectPool>();
  auto& hub = hub_object.add_component<Zorvane>();
  hub.pool = engine::Handle<GameObjectPool>(pool);
  const HubDesign& intervals = design_values().hub;
  hub.turntable = intervals.turntable;
  hub.recommend = intervals.recommend;
  hub.box = intervals.box;
  hub.sign = intervals.sign;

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
  // Everything but the skin preview's model, which its own camera draws into a picture.
  camera.add_component<engine::Camera>().culling_mask = ~(1u << ModeHelper::kPreviewLayer);
  // A slight tilt shows the walls' faces. The level's field of view stays; BoardCamera moves
  // the camera along its view so the whole board, walls included, sits inside the screen.
  // The distance is only where the camera starts: the framing moves it along its view.
  constexpr float kDistance = 20;
  const CameraDesign& view = design_values().camera;
  const float tilt = glm::radians(view.tilt);
  camera.transform().set_position({0, kDistance * std::sin(tilt), -kDistance * std::cos(tilt)});
  camera.transform().set_euler_angles({view.tilt, 0, 0});
  auto& framing = camera.add_component<BoardCamera>();
  framing.margins.side = view.margin_side;
  framing.margins.top = view.margin_top;
  framing.margins.bottom = view.margin_bottom;

  // The interface is data (assets/Pondrix/UI); this code gives its elements their behaviour,
  // finding them by the paths of ui_paths.
  const engine::UiLibrary& ui = options.ui ? *options.ui : game_ui();
  engine::GameObject& canvas = layout_of(ui, ui_paths::kCanvasLayout).build(scene);
  engine::GameObject& layers = *canvas.find(ui_paths::kLayers);
  for (const ui_paths::LayerFile& file : ui_paths::kLayerFiles) {
    layout_of(ui, file.layout).build(scene, &layers);
  }

  engine::GameObject& steps = *canvas.find(ui_paths::kStepCounter);
  auto& counter = steps.add_component<StepHelper>();
  counter.show = ui_control<engine::Text>(canvas, ui_paths::kStepCount);
  counter.son = ui_object(canvas, ui_paths::kStepHolder);
  out.counter = engine::Handle<StepHelper>(counter);

  // The joystick listens over the whole screen; its base and knob are drawn where it is.
  const JoystickDesign& design = design_values().joystick;
  engine::GameObject& area = *canvas.find(ui_paths::kRocker);
  auto& joystick = area.add_component<RockerController>();
  joystick.joystickType = options.joystick.value_or(design.mode);
  joystick.MoveThreshold = design.move_threshold;
  joystick.DeadZone(design.dead_zone);
  joystick.y_aixs = design.start_angle;
  joystick.drag_threshold = design.drag_threshold;
  joystick.background = ui_control<engine::RectTransform>(canvas, ui_paths::kRockerBase);
  joystick.handle = ui_control<engine::RectTransform>(canvas, ui_paths::kRockerKnob);
  out.joystick = engine::Handle<RockerController>(joystick);
  area.add_component<RockerPointerFeed>();

  add_loading_curtain(layers);
  engine::GameObject& step_layer = *layers.find("Step");
  out.step_window = engine::Handle<StepWindowHelper>(step_layer.add_component<StepWindowHelper>());
  // The window's two buttons: five more steps for a video, or back to the main screen.
  const engine::Handle<StepWindowHelper> window = out.step_window;
  if (engine::Button* video =
          ui_control<engine::Button>(step_layer, ui_paths::kStepVideoButton).get()) {
    video->on_click.add_listener([window] {
      if (StepWindowHelper* w = window.get()) w->on_click_video();
    });
  }
  if (engine::Button* close =
          ui_control<engine::Button>(step_layer, ui_paths::kStepCloseButton).get()) {
    close->on_click.add_listener([window] {
      if (StepWindowHelper* w = window.get()) w->on_click_close();
    });
  }
  out.layers = engine::Handle<LayerGroup>(layers.add_component<LayerGroup>());
  return out;
}

}  // namespace pondrix
