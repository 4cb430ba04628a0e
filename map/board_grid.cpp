#include "map/board_grid.h"

#include <algorithm>
#include <climits>
#include <cmath>

#include "map/template_names.h"

namespace pondrix {

namespace {

// How far an item may sit from its cell's centre and still be that cell.
constexpr float kCellTolerance = 0.01f;

std::string describe(std::size_t index, const level_item_message& item) {
  return "item " + std::to_string(index) + " (\"" + item.item_name + "\")";
}

// A direction of the cell's frame as a step on the grid, when it lies along one of the grid's
// four axes on the floor.
std::optional<Cell> axis_step(const glm::vec3& v) {
  constexpr float kTolerance = 1e-3f;
  const float x = std::round(v.x);
  const float z = std::round(v.z);
  if (std::abs(v.y) > kTolerance || std::abs(v.x - x) > kTolerance ||
      std::abs(v.z - z) > kTolerance || std::abs(x) + std::abs(z) != 1.0f) {
    return std::nullopt;
  }
  return Cell{static_cast<int>(x), static_cast<int>(z)};
}

// The grid steps of a ground cell's eight rays, in key order, for the rotation its record gives
// it: forward, forward + right, right, right − forward, and so on clockwise. Only quarter turns
// about the vertical keep them on the grid; a cell tipped over also moves its box off the floor,
// out of its neighbours' rays. The builder takes a record's zero (or broken) rotation for none,
// and so does this.
std::optional<std::array<Cell, 8>> ray_steps_for(const glm::quat& record) {
  glm::quat q(1.0f, 0.0f, 0.0f, 0.0f);
  const float length = std::sqrt(record.w * record.w + record.x * record.x + record.y * record.y +
                                 record.z * record.z);
  if (length > 1e-6f && std::isfinite(length)) q = record / length;
  const glm::vec3 up = q * glm::vec3(0.0f, 1.0f, 0.0f);
  if (std::abs(up.y - 1.0f) > 1e-3f) return std::nullopt;
  const std::optional<Cell> f = axis_step(q * glm::vec3(0.0f, 0.0f, 1.0f));
  const std::optional<Cell> r = axis_step(q * glm::vec3(1.0f, 0.0f, 0.0f));
  if (!f || !r) return std::nullopt;
  const auto sum = [](Cell a, Cell b, int sign) {
    return Cell{a.x + sign * b.x, a.z + sign * b.z};
  };
  const Cell back{-f->x, -f->z};
  const Cell left{-r->x, -r->z};
  return std::array<Cell, 8>{*f,   sum(*f, *r, 1),    *r,   sum(*r, *f, -1),
                             back, sum(back, *r, -1), left, sum(*f, *r, -1)};
}

}  // namespace

const char* direction_name(Direction direction) {
  switch (direction) {
    case Direction::up:
      return "up";
    case Direction::down:
      return "down";
    case Direction::left:
      return "left";
    case Direction::right:
      return "right";
  }
  return "?";
}

Cell step(Cell cell, Direction direction, int count) {
  switch (direction) {
    case Direction::up:
      return {cell.x, cell.z + count};
    case Direction::down:
      return {cell.x, cell.z - count};
    case Direction::left:
      return {cell.x - count, cell.z};
    case Direction::right:
      return {cell.x + count, cell.z};
  }
  return cell;
}

std::optional<BoardGrid> BoardGrid::build(const LevelMessage& level, std::string* error) {
  const auto fail = [error](const std::string& reason) -> std::optional<BoardGrid> {
    if (error) *error = reason;
    return std::nullopt;
  };
  std::vector<Cell> cells;
  cells.reserve(level.message.size());
  int min_x = INT_MAX, min_z = INT_MAX, max_x = INT_MIN, max_z = INT_MIN;
  for (std::size_t i = 0; i < level.message.size(); ++i) {
    const auto& p = level.message[i].position;
    const float rx = std::round(p.x);
    const float rz = std::round(p.z);
    if (!std::isfinite(p.x) || !std::isfinite(p.z) || std::abs(p.x - rx) > kCellTolerance ||
        std::abs(p.z - rz) > kCellTolerance || std::abs(rx) > 1e6f || std::abs(rz) > 1e6f) {
      return fail(describe(i, level.message[i]) + " at (" + std::to_string(p.x) + ", " +
                  std::to_string(p.z) + ") is off the cell grid");
    }
    const Cell c{static_cast<int>(rx), static_cast<int>(rz)};
    cells.push_back(c);
    min_x = std::min(min_x, c.x);
    min_z = std::min(min_z, c.z);
    max_x = std::max(max_x, c.x);
    max_z = std::max(max_z, c.z);
  }
  if (cells.empty()) return fail("the level has no items");
  const long long area = static_cast<long long>(max_x - min_x + 1) * (max_z - min_z + 1);
  if (area > 1'000'000) return fail("the level spans more than a million cells");

  BoardGrid grid;
  grid.min_x_ = min_x;
  grid.min_z_ = min_z;
  grid.width_ = max_x - min_x + 1;
  grid.height_ = max_z - min_z + 1;
  grid.kinds_.assign(static_cast<std::size_t>(area), CellKind::empty);
  grid.tile_index_.assign(static_cast<std::size_t>(area), -1);
  grid.ray_index_.assign(static_cast<std::size_t>(area), -1);
  std::vector<int> owner(static_cast<std::size_t>(area), -1);
  for (std::size_t i = 0; i < cells.size(); ++i) {
    const int at = grid.offset(cells[i]);
    if (owner[at] >= 0) {
      return fail(describe(i, level.message[i]) + " shares cell (" + std::to_string(cells[i].x) +
                  ", " + std::to_string(cells[i].z) + ") with " +
                  describe(static_cast<std::size_t>(owner[at]), level.message[owner[at]]));
    }
    owner[at] = static_cast<int>(i);
    if (is_ground_template_name(level.message[i].item_name)) {
      grid.kinds_[at] = CellKind::ground;
      ++grid.ground_count_;
      if (level.message[i].item_name == kGroundTriggerName) {
        grid.ray_index_[at] = static_cast<int>(grid.auto_tiled_.size());
        grid.auto_tiled_.push_back(cells[i]);
        grid.ray_steps_.push_back(ray_steps_for(level.message[i].rotation));
      }
    } else {
      grid.kinds_[at] = CellKind::slideway;
      grid.tile_index_[at] = static_cast<int>(grid.tiles_.size());
      grid.tiles_.push_back(cells[i]);
    }
  }
  if (grid.tiles_.empty()) return fail("the level has no slideway tile to start on");
  return grid;
}

int BoardGrid::offset(Cell cell) const {
  const int x = cell.x - min_x_;
  const int z = cell.z - min_z_;
  if (x < 0 || z < 0 || x >= width_ || z >= height_) return -1;
  return z * width_ + x;
}

CellKind BoardGrid::kind(Cell cell) const {
  const int at = offset(cell);
  return at < 0 ? CellKind::empty : kinds_[at];
}

int BoardGrid::tile_at(Cell cell) const {
  const int at = offset(cell);
  return at < 0 ? -1 : tile_index_[at];
}

std::optional<std::string> BoardGrid::neighbour_key(Cell cell) const {
  const int at = offset(cell);
  if (at < 0 || ray_index_[at] < 0) return std::nullopt;
  const std::optional<RaySteps>& steps = ray_steps_[static_cast<std::size_t>(ray_index_[at])];
  if (!steps) return std::nullopt;
  std::string key(steps->size(), '0');
  for (std::size_t i = 0; i < steps->size(); ++i) {
    const Cell s = (*steps)[i];
    const int reach = s.x != 0 && s.z != 0 ? kNeighbourDiagonalRayCells : kNeighbourRayCells;
    for (int k = 1; k <= reach; ++k) {
      // A diagonal ray passes exactly through the corners its side neighbours share, which it
      // only grazes: it meets the diagonal squares alone.
      const Cell c{cell.x + s.x * k, cell.z + s.z * k};
      const int o = offset(c);
      if (o < 0) break;  // the ray has left the board and meets nothing more
      if (kinds_[o] == CellKind::slideway) {
        key[i] = '1';
        break;
      }
      if (kinds_[o] == CellKind::ground) {
        key[i] = ray_index_[o] >= 0 ? '2' : '0';
        break;
      }
    }
  }
  return key;
}

BoardGrid::Move BoardGrid::move(Cell from, Direction direction) const {
  Move result;
  result.to = from;
  // The ray starts at the piece's centre, so a blocker k cells away is hit at k − 0.5.
  int blocker = 0;
  for (int k = 1; k <= kRayCells; ++k) {
    const Cell c = step(from, direction, k);
    if (offset(c) < 0) break;  // nothing beyond the board: the ray hits nothing
    if (kind(c) == CellKind::ground) {
      blocker = k;
      break;
    }
  }
  // No hit counts as distance 0; a hit at 0.5 (the neighbour) leaves no room. Both refuse.
  if (blocker < 2) return result;
  result.moved = true;
  result.to = step(from, direction, blocker - 1);
  for (int k = 1; k < blocker; ++k) {
    const int tile = tile_at(step(from, direction, k));
    if (tile >= 0) result.entered.push_back(tile);
  }
  return result;
}

std::string BoardGrid::picture() const {
  std::string text;
  text.reserve(static_cast<std::size_t>((width_ + 1) * height_));
  for (int z = max_z(); z >= min_z_; --z) {
    for (int x = min_x_; x <= max_x(); ++x) {
      const Cell c{x, z};
      switch (kind(c)) {
        case CellKind::ground:
          text += '#';
          break;
        case CellKind::slideway:
          text += c == start() ? 'S' : 'o';
          break;
        case CellKind::empty:
          text += '.';
          break;
      }
    }
    text += '\n';
  }
  return text;
}

}  // namespace pondrix
