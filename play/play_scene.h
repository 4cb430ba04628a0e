#pragma once

#include <functional>
#include <optional>

#include "engine/core/object.h"
#include "play/rocker_controller.h"

namespace engine {
class GameObject;
class Scene;
class UiLibrary;
}  // namespace engine

namespace pondrix {

class GameController;
class LayerGroup;
class PlayerController;
class StepHelper;
class StepWindowHelper;

// What a scene needs to play a level without the main and game screens: the ad bridge's object,
// the hub with its pool, the board (registry, map builder and templates, added by `add_board`),
// the flow, the piece, a camera, and the interface canvas built from its layouts (canvas.json and
// one file per layer) with the joystick, the step counter and the layer stack given their
// components. Replays and the tests of play build it; the game's own scene adds the screens
// around the same parts.
struct PlaySceneOptions {
  // Adds the asset registry, the map builder and the board templates; empty: the game's own
  // (add_board_to_scene). Runs after the hub is created and before the flow and the piece.
  std::function<void(engine::Scene&)> add_board;
  // The joystick's mode; empty: the designer's (joystick.json).
  std::optional<RockerType> joystick;
  // The interface to build; null: game_ui().
  const engine::UiLibrary* ui = nullptr;
};

struct PlayScene {
  engine::Handle<GameController> flow;
  engine::Handle<PlayerController> piece;
  engine::Handle<RockerController> joystick;
  engine::Handle<StepHelper> counter;
  engine::Handle<LayerGroup> layers;
  engine::Handle<StepWindowHelper> step_window;
};

// Builds the parts into `scene`, which must not be loaded yet.
PlayScene build_play_scene(engine::Scene& scene, const PlaySceneOptions& options);

// Where canvas.json lays out the joystick's base (anchored to the bottom left): the middle of
// the lower part of the canvas. Replays push the knob by a share of its size; a test checks the
// layout agrees.
inline constexpr engine::Vec2 kJoystickPosition{375, 300};
inline constexpr engine::Vec2 kJoystickSize{240, 240};

}  // namespace pondrix
