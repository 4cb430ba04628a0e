#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/core/object.h"
#include "engine/core/routine.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/trigger_listener.h"
#include "framework/event_controller.h"

namespace engine {
class Animator;
class MeshRenderer;
}  // namespace engine

namespace pondrix {

class SlidewayItem;

// Values of the "State" parameter of the piece's mesh animator: forward, behind, left, right;
// M while sliding, R on arrival. 0 is rest.
enum class Player_Animation : int {
  FM = 1,
  FR = 2,
  BM = 3,
  BR = 4,
  LM = 5,
  LR = 6,
  RM = 7,
  RR = 8
};

// The player's piece. A joystick drag picks one of four directions; the piece casts a ray to the
// nearest blocking cell and, if there is room, spends a step and slides to the cell in front of
// it, painting every slideway tile it enters. At each level start it drops onto the start tile
// and paints it; it also owns the skin colours.
//
// The root is never rotated, so the piece's axes are the world's. A child "Mesh" carries the
// renderer (with "_Color" and "_HColor"), the animator driven by "State" and the
// PlayerAnimationHelper; the root carries a body and a collider that fits inside one cell, so
// it enters each tile it crosses and never those beside its path.
class PlayerController : public engine::Component, public engine::TriggerListener {
 public:
  [[nodiscard]] static PlayerController* Instance() { return instance.get(); }

  static constexpr float kRayLength = 100;
  // A blocker in the next cell lies at 0.5; anything up to this is no room to move.
  static constexpr float kMinFreeDistance = 0.6f;
  static constexpr float kDropHeight = 3;
  static constexpr double kDropSeconds = 0.5;
  static constexpr float kLandingRayHeight = 1.15f;
  static constexpr float kEffectHeight = 0.86f;

  float speed = 20;
  bool is_moving = false;
  std::int32_t step = 0;
  engine::LayerMask _mask = 2048;
  engine::LayerMask slideway_mask = 4096;
  engine::Handle<engine::GameObject> m_child;
  // The last tile entered during the current slide (none when its board is gone).
  engine::Handle<SlidewayItem> last;
  bool last_first = false;
  engine::Handle<engine::GameObject> start_target;
  std::array<std::string, 16> color_16 = {
      "#3372f3", "#fff603", "#ba6fff", "#48a032", "#ee54b1", "#2c40d3", "#189dea", "#9dd981",
      "#8a4b22", "#dadada", "#f0f964", "#ffb313", "#510083", "#f83700", "#02dbfb", "#ffde00"};
  // colors[0] white, colors[n] the colour of skin n.
  std::array<engine::Vec4, 17> colors{};

  // The joystick's request: the drag angle in degrees, 0 up the screen, counter-clockwise
  // positive.
  void move_event(float angele);
  // Loads the level's step budget from the hub and announces it.
  void update_step();
  void add_step(int step);
  [[nodiscard]] int get_step() const { return step; }
  void find_start(engine::GameObject& start);
  // The colour the piece paints with: the level's colour on skin 0, else the skin's.
  [[nodiscard]] engine::Vec4 get_my_color() const;

  void move_to_forward(engine::GameObject& target, float _time);
  void move_to_behind(engine::GameObject& target, float _time);
  void move_to_left(engine::GameObject& target, float _time);
  void move_to_right(engine::GameObject& target, float _time);
  // The arrival step of a slide.
  void move_success_check_effect();

  // For animation events; no code calls them.
  void start_deformation() { last.reset(); }
  void springback_animation_play_success() { is_moving = false; }
  // One of eight directions clockwise from forward, not normalised.
  [[nodiscard]] engine::Vec3 get_axis(int count) const;
  bool check_can_go(const engine::Ray& ray, std::optional<engine::RaycastHit>& hit);

  // "#rrggbb" to a colour with alpha 1; nothing for any other text.
  [[nodiscard]] static std::optional<engine::Vec4> parse_html_color(std::string_view text);

  // The piece's collider entered a trigger: a slideway tile.
  void on_trigger_enter(engine::Collider& other) override;

  [[nodiscard]] const char* type_name() const override { return "PlayerController"; }

 protected:
  void on_create() override;
  void on_enable() override;
  void on_disable() override;
  void on_start() override;
  void on_destroy() override;

 private:
  struct Slide {
    engine::Vec3 euler;
    engine::Vec3 offset;
    Player_Animation moving;
    Player_Animation arrived;
  };
  void slide(engine::GameObject& target, float time, const Slide& row);
  void level_start();
  void land();
  void skin_change();
  void hide_mesh();
  void set_state(int state) const;
  [[nodiscard]] bool in_game() const;
  [[nodiscard]] engine::MeshRenderer* mesh_renderer() const;
  [[nodiscard]] SlidewayItem* tile_below() const;

  static inline engine::Handle<PlayerController> instance;

  EventHandler map_load_success_action;
  EventHandler enter_main_action;
  EventHandler skin_change_action;
  // The arrival or landing waiting for the next contact pass; cancelled by a new level start.
  engine::RoutinePtr pending_;
};

}  // namespace pondrix
