#include "app/result_scene.h"

#include <string>

#include "engine/anim/animator.h"
#include "engine/core/game_object.h"
#include "engine/core/scene.h"
#include "engine/physics/collider_2d.h"
#include "engine/render/particle_system.h"
#include "engine/ui/button.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "framework/design_values.h"
#include "play/game_data.h"
#include "play/interface_paths.h"
#include "rewards/ad_controller.h"
#include "ui/firework_helper.h"
#include "ui/ph_helper.h"
#include "ui/ph_window.h"
#include "ui/success_animation_clips.h"
#include "ui/success_helper.h"
#include "ui/success_random_helper.h"

namespace pondrix::app {
namespace {

// The pointer travels from the row's left end to its right end and back; it rests just left of
// the first zone, so a screen starts on the multiplier the last one left.
engine::ClipTable sweep_clip(const SweepDesign& design) {
  engine::ClipTable clips;
  engine::AnimationClip& sweep = clips[0];
  sweep.name = "sweep";
  sweep.duration = design.seconds;
  sweep.loop = true;
  sweep.add_track("Pointer", engine::AnimatedProperty::local_position,
                  {{0, {-design.reach, 0, 0}},
                   {design.seconds / 2, {design.reach, 0, 0}},
                   {design.seconds, {-design.reach, 0, 0}}});
  return clips;
}

// Zones and pointer stand on the row's centre and are placed by their transform offsets, so
// their contact rectangles (which follow the transforms) are where they are drawn across.
void add_sweep(engine::GameObject& row) {
  const SweepDesign& design = design_values().result.sweep;
  row.add_component<engine::Animator>().set_clips(sweep_clip(design));
  for (std::size_t g = 0; g < row.child_count(); ++g) {
    engine::GameObject& group = *row.child(g);
    if (group.name() == "Pointer") continue;
    for (std::size_t z = 0; z < group.child_count(); ++z) {
      engine::GameObject& zone = *group.child(z);
      auto& trigger = zone.add_component<engine::Collider2D>();
      trigger.is_trigger = true;
      const auto* rect = zone.get_component<engine::RectTransform>();
      trigger.size = {rect ? rect->size_delta.x : 100.0f, design.contact.y};
    }
  }
  engine::GameObject* pointer = row.find("Pointer");
  if (!pointer) return;
  auto& body = pointer->add_component<engine::Collider2D>();
  body.is_body = true;
  body.size = design.contact;
  pointer->add_component<SuccessRandomHelper>();
}

void add_result_screen(engine::GameObject& layer) {
  layer.add_component<engine::Animator>().set_clips(build_success_animation_clips(
      ui_paths::kSuccessCard,
      success_clip_followers(layer, ui_paths::kSuccessCard, {ui_paths::kSuccessBackdrop})));
  // What sharing starts is the dispatcher's: on the share channel it opens the share panel.
  if (auto share = ui_control<engine::Button>(layer, ui_paths::kSuccessShare)) {
    share->on_click.add_listener([] { ADController::show_share(); });
  }
  if (engine::GameObject* row = layer.find(ui_paths::kSuccessSweep)) add_sweep(*row);
  layer.add_component<SuccessHelper>();
}

// Confetti over the board: a burst in each of the designer's colours, that goes up and falls
// back and switches itself off once the last piece has landed.
void add_fireworks(engine::Scene& scene) {
  engine::GameObject& root = scene.create_object("Firework");
  root.add_component<FireworkHelper>();
  const FireworkDesign& design = design_values().result.firework;
  std::uint32_t seed = 11;
  for (const FireworkBurst& b : design.bursts) {
    engine::GameObject& burst = root.create_child("Burst");
    burst.transform().set_local_position(b.at);
    burst.transform().set_local_euler_angles({-90, 0, 0});  // emit upward
    auto& particles = burst.add_component<engine::ParticleSystem>();
    particles.duration = design.duration;
    particles.bursts = {{0, design.count}};
    particles.start_lifetime = {design.lifetime.x, design.lifetime.y};
    particles.start_speed = {design.speed.x, design.speed.y};
    particles.start_size = {design.size.x, design.size.y};
    particles.start_color = b.color;
    particles.end_alpha = design.end_alpha;
    particles.gravity_modifier = design.gravity;
    particles.cone_angle = design.cone_angle;
    particles.seed = seed++;
    particles.stop_action = engine::ParticleSystem::StopAction::disable;
    burst.set_active(false);
  }
}

void add_stamina_counter(engine::GameObject& canvas) {
  engine::GameObject* count = canvas.find(ui_paths::kPowerCount);
  if (!count) return;
  auto& counter = count->add_component<PHHelper>();
  counter.show = ui_control<engine::Text>(canvas, ui_paths::kPowerCountdown);
}

}  // namespace

void add_result_and_stamina(engine::Scene& scene) {
  add_fireworks(scene);
  engine::GameObject* canvas = scene.find("Canvas");
  if (!canvas) return;
  add_stamina_counter(*canvas);
  engine::GameObject* layers = canvas->find(ui_paths::kLayers);
  if (!layers) return;
  if (engine::GameObject* result = layers->find("Success")) add_result_screen(*result);
  if (engine::GameObject* window = layers->find("PH")) window->add_component<PHWindow>();
}

}  // namespace pondrix::app
