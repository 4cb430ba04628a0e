#include "play/player_piece.h"

#include <memory>

#include "engine/anim/animator.h"
#include "engine/core/game_object.h"
#include "engine/core/scene.h"
#include "engine/physics/collider.h"
#include "engine/physics/rigidbody.h"
#include "engine/render/mesh_filter.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/trail_renderer.h"
#include "play/player_animation_clips.h"
#include "play/player_animation_helper.h"
#include "play/player_controller.h"
#include "play/tail.h"

namespace pondrix {

engine::GameObject& create_player_piece(engine::Scene& scene, const PlayerPieceLook& look) {
  engine::GameObject& root = scene.create_object("Player");
  root.add_component<engine::Rigidbody>().is_kinematic = true;
  auto& body = root.add_component<engine::SphereCollider>();
  body.center = {0, 0.5f, 0};
  body.radius = 0.3f;

  // The children first: the piece finds "Mesh" when it is created, the helper its piece.
  engine::GameObject& mesh = root.create_child("Mesh");
  mesh.add_component<engine::MeshFilter>().mesh = look.mesh;
  auto& renderer = mesh.add_component<engine::MeshRenderer>();
  renderer.cast_shadows = true;
  // The painted trail under the piece has the piece's own colour: a dark edge and a white rim
  // keep the piece readable on it without changing either colour.
  renderer.outline_width = kPieceOutline;
  renderer.rim_light = kPieceRimLight;
  renderer.set_shared_material(look.material ? look.material : engine::make_material({1, 1, 1, 1}));
  static const auto clips =
      std::make_shared<const engine::ClipTable>(build_player_animation_clips());
  mesh.add_component<engine::Animator>().set_clips(clips);

  engine::GameObject& trail_object = root.create_child("Trail");
  trail_object.transform().set_local_position({0, 0.3f, 0});
  auto& trail = trail_object.add_component<engine::TrailRenderer>();
  trail.time = 0.25f;
  trail.width = 0.45f;
  trail.color = {1, 1, 1, 0.6f};
  trail.set_enabled(false);  // off on the main screen
  trail_object.add_component<Tail>();

  root.add_component<PlayerController>();
  mesh.add_component<PlayerAnimationHelper>();
  return root;
}

}  // namespace pondrix
