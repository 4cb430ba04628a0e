#pragma once

// The board's meshes, generated from a few measures so that walls, tiles and the piece agree
// with each other and with the cell boxes (one unit square, bottom at y = 0).

#include <string_view>

#include "engine/render/mesh.h"

namespace pondrix::board_meshes {

// Walls: the top of a ground cell, the gap they leave to a track tile, the rounding of their
// edges along the track and of their corners where the track turns round them.
inline constexpr float kWallHeight = 0.62f;
inline constexpr float kWallGap = 0.05f;
inline constexpr float kWallBevel = 0.12f;
inline constexpr float kWallCorner = 0.24f;
// Segments of the corner roundings and of the notches, seen from above.
inline constexpr int kCornerSteps = 4;
inline constexpr int kNotchSteps = 4;
// Tiles: the top of a raised tile and of a painted (dented) one.
inline constexpr float kTileHeight = 0.24f;
inline constexpr float kDentHeight = 0.08f;
// The piece: its size and how high its underside floats above the cell's floor.
inline constexpr float kPieceSize = 0.68f;
inline constexpr float kPieceLift = 0.1f;

// The ground mesh of that name ("0", "1", ... "203"), in its own frame: the table's angle turns
// it into place. Null for any other name.
[[nodiscard]] engine::MeshPtr ground(std::string_view name);
// A ground cell that keeps its template's mesh: a plain block with soft edges.
[[nodiscard]] engine::MeshPtr ground_block();
// A tile not yet active: three sub-meshes (base, body, top pad), one per material.
[[nodiscard]] engine::MeshPtr raised_tile();
// An activated tile: two sub-meshes (body, inner pad).
[[nodiscard]] engine::MeshPtr dent_tile();
// The piece: a soft rounded block standing in its cell.
[[nodiscard]] engine::MeshPtr piece();

}  // namespace pondrix::board_meshes
