#pragma once

// The board as the piece sees it, without an engine: a grid of ground (blocking) cells and
// slideway tiles, and one move simulated the way the piece makes it. The piece casts a ray along
// its direction against the ground cells only, refuses the move when nothing is hit within 100
// units or the hit lies within 0.6 (the neighbouring cell), and otherwise slides to the cell in
// front of the blocker, entering every tile on the way. Tiles beside the path are never entered,
// and empty squares (no item) neither block nor paint.
//
// The grid also works out the neighbour key that each auto-tiled ground cell builds from its
// eight rays after the board is built, so that a level can be checked for walls the tiling table
// has no mesh for without building it.

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "map/level_message.h"

namespace pondrix {

// Screen directions: up is the piece's forward (+z), down its behind (−z), right is +x.
enum class Direction : std::uint8_t { up, down, left, right };

inline constexpr Direction kDirections[] = {Direction::up, Direction::down, Direction::left,
                                            Direction::right};

[[nodiscard]] const char* direction_name(Direction direction);

struct Cell {
  int x = 0;
  int z = 0;
  friend bool operator==(const Cell&, const Cell&) = default;
};

[[nodiscard]] Cell step(Cell cell, Direction direction, int count = 1);

enum class CellKind : std::uint8_t { empty, ground, slideway };

class BoardGrid {
 public:
  // Longest ray of the piece, in cells: a blocker further away is not seen.
  static constexpr int kRayCells = 100;
  // Reach of a ground cell's rays, 100 units from the cell's centre: a box is seen when the ray
  // enters it within that length, half a step short of its centre.
  static constexpr int kNeighbourRayCells = 100;         // along a side
  static constexpr int kNeighbourDiagonalRayCells = 71;  // along a diagonal, 100 / √2 + 0.5

  struct Move {
    bool moved = false;
    Cell to;                   // where the piece stops; the start cell when it did not move
    std::vector<int> entered;  // tile indices, in the order the piece enters them
  };

  // Builds the grid from the record's items: "GroundTrigger" and "GroundDefault" are ground
  // cells, every other name a slideway tile; x and z are rounded to cells and y is ignored.
  // Fails, with a reason naming the item, for a position off the cell grid, two items in one
  // cell, or a record without a slideway tile (the start tile is the first one).
  [[nodiscard]] static std::optional<BoardGrid> build(const LevelMessage& level,
                                                      std::string* error = nullptr);

  [[nodiscard]] CellKind kind(Cell cell) const;
  // Index into tiles() of the tile in `cell`, or −1.
  [[nodiscard]] int tile_at(Cell cell) const;
  // Slideway tiles in record order; tile 0 is the start tile.
  [[nodiscard]] const std::vector<Cell>& tiles() const { return tiles_; }
  [[nodiscard]] Cell start() const { return tiles_.front(); }
  [[nodiscard]] int ground_count() const { return ground_count_; }

  // Ground cells built from "GroundTrigger", which dress themselves from their neighbours, in
  // record order.
  [[nodiscard]] const std::vector<Cell>& auto_tiled() const { return auto_tiled_; }
  // The eight-character key the cell's tiling pass builds: per direction of the cell's own frame
  // (forward first, then clockwise), what the ray meets first: '1' a slideway tile, '2' an
  // auto-tiled ground cell, '0' a plain ground cell or nothing within reach. Nothing when the
  // cell is not auto-tiled, or is turned other than by quarter turns about the vertical (its
  // rays would then leave the cell grid).
  [[nodiscard]] std::optional<std::string> neighbour_key(Cell cell) const;

  // Bounding box of every item, inclusive.
  [[nodiscard]] int min_x() const { return min_x_; }
  [[nodiscard]] int min_z() const { return min_z_; }
  [[nodiscard]] int max_x() const { return min_x_ + width_ - 1; }
  [[nodiscard]] int max_z() const { return min_z_ + height_ - 1; }
  [[nodiscard]] int width() const { return width_; }
  [[nodiscard]] int height() const { return height_; }

  // One move from `from` (which need not be a tile).
  [[nodiscard]] Move move(Cell from, Direction direction) const;

  // Text picture, top row the largest z: '#' ground, 'o' tile, 'S' start tile, '.' empty.
  [[nodiscard]] std::string picture() const;

 private:
  BoardGrid() = default;
  [[nodiscard]] int offset(Cell cell) const;

  int min_x_ = 0;
  int min_z_ = 0;
  int width_ = 0;
  int height_ = 0;
  int ground_count_ = 0;
  std::vector<CellKind> kinds_;
  // Per auto-tiled cell, the grid step of each of its eight rays, or nothing when its turn
  // takes them off the grid. Indexed like auto_tiled_; ray_index_ maps a cell offset to it.
  using RaySteps = std::array<Cell, 8>;
  std::vector<std::optional<RaySteps>> ray_steps_;
  std::vector<int> ray_index_;
  std::vector<Cell> auto_tiled_;
  std::vector<int> tile_index_;
  std::vector<Cell> tiles_;
};

}  // namespace pondrix
