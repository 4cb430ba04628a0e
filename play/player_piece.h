#pragma once

#include "engine/render/material.h"
#include "engine/render/mesh.h"

namespace engine {
class GameObject;
class Scene;
}  // namespace engine

namespace pondrix {

// The player's piece as the scene holds it: the root "Player" with a kinematic body, a sphere of
// radius 0.3 centred 0.5 above its foot (inside one cell, so it enters the tiles it crosses and
// never those beside its path) and the PlayerController; the child "Mesh" with the mesh, its
// renderer, the animator with the piece's clips and the PlayerAnimationHelper; the child
// "Trail" with the trail, shown only during a game. Build it before the scene loads.
// The piece's edge and rim light (mesh units and added white).
inline constexpr float kPieceOutline = 0.035f;
inline constexpr float kPieceRimLight = 0.45f;

struct PlayerPieceLook {
  engine::MeshPtr mesh;          // the registry's piece mesh; none draws nothing
  engine::MaterialPtr material;  // until the first skin change gives the skin's
};

engine::GameObject& create_player_piece(engine::Scene& scene, const PlayerPieceLook& look = {});

}  // namespace pondrix
