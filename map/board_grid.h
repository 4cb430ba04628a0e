#pragma once

// The board as the piece sees it, without an engine: a grid of ground (blocking) cells and
// slideway tiles, and one move simulated the way the piece makes it. The piece casts a ray along
// its direction against the ground cells only, refuses the move when nothing is hit within 100
// units or the hit lies within 0.6 (the neighbouring cell), and otherwise slides to the cell in
// front of the blocker, entering every tile on the way. Tiles beside the path are never entered,
// and empty squares (no item) neither block nor paint.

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
  std::vector<int> tile_index_;
  std::vector<Cell> tiles_;
};

}  // namespace pondrix
