#pragma once

#include <cmath>
#include <cstdint>
#include <vector>

#include "engine/core/math.h"
#include "engine/physics/geometry.h"

namespace engine {

// A uniform grid of cubic cells over world space that lists, per cell, the items whose bounds
// overlap it (bounds that end on a cell's face are not in the cell beyond), so that a ray or a box
// asks only the items near its path instead of every item. It is a filter, never an answer: it
// hands out candidates (each at most once per query) and the caller runs its exact test on them.
//
// Cells are kept densely over the box the items occupy, which grows (and re-buckets every item)
// when an item lands outside it. Items whose bounds are not finite, reach too far from the origin
// or cover too many cells are kept on a short list that every query visits.
class SpatialGrid {
 public:
  // Items are small numbers (the physics world's slots): storage grows to the largest one.
  using Item = std::uint32_t;

  explicit SpatialGrid(float cell_size = 2.0f) : cell_size_(cell_size) {}

  // Puts `item` in the cells its `bounds` overlap, or moves it there if it is in already.
  void place(Item item, const Bounds& bounds);
  void remove(Item item);
  [[nodiscard]] bool contains(Item item) const {
    return item < places_.size() && places_[item].kind != Place::Kind::absent;
  }
  [[nodiscard]] std::size_t size() const { return count_; }
  [[nodiscard]] float cell_size() const { return cell_size_; }

  // Every item whose cells a ray from `origin` along the unit `direction` crosses, nearer cells
  // first, until `reach`: `visit(item, reach)` returns the reach from then on (a nearest-hit
  // query shortens it to its best hit so far). Each item is visited once. A candidate's cell can
  // come a little before its own hit, so the walk goes on while a cell begins within the reach.
  template <typename Visit>
  void along_ray(const Vec3& origin, const Vec3& direction, float reach, Visit visit);

  // Every item that shares a cell with `bounds` (by the same rule as items are filed), each once,
  // in no particular order.
  template <typename Visit>
  void within(const Bounds& bounds, Visit visit);
  // Whether a ray from `origin` (in the cells `within(bounds)` looks at) along the unit
  // `direction`, once it has left those cells, meets no cell that has held an item: then every
  // item in a cell that the ray can meet is one `within(bounds)` visits. False when unsure.
  [[nodiscard]] bool nothing_beyond(const Bounds& bounds, const Vec3& origin,
                                    const Vec3& direction) const;

 private:
  struct Range {
    glm::ivec3 lo{0};
    glm::ivec3 hi{-1};
  };
  struct Place {
    enum class Kind : unsigned char { absent, cells, everywhere };
    Kind kind = Kind::absent;
    Range range;
  };

  // Beyond this distance from the origin (in cells) or this many cells, an item is everywhere.
  static constexpr int kFarCells = 1 << 20;
  static constexpr std::int64_t kMaxCellsPerItem = 512;
  // The dense cell store never grows beyond this many cells; items that would need more are
  // kept everywhere instead.
  static constexpr std::int64_t kMaxCells = 1 << 20;

  [[nodiscard]] bool cell_range(const Bounds& bounds, Range& out) const;
  // Where a ray from `origin` inside the cells of `range` leaves them; false if it starts
  // outside them.
  [[nodiscard]] bool exit_from(const Range& range, const Vec3& origin, const Vec3& direction,
                               float& t) const;
  [[nodiscard]] std::size_t cell_index(const glm::ivec3& c) const {
    const glm::ivec3 o = c - box_.lo;
    return static_cast<std::size_t>((static_cast<std::int64_t>(o.z) * extent_.y + o.y) * extent_.x +
                                    o.x);
  }
  [[nodiscard]] bool in_box(const glm::ivec3& c) const {
    return c.x >= box_.lo.x && c.y >= box_.lo.y && c.z >= box_.lo.z && c.x <= box_.hi.x &&
           c.y <= box_.hi.y && c.z <= box_.hi.z;
  }
  // Grows the dense box to hold `range` (false when that would exceed kMaxCells).
  bool cover(const Range& range);
  void add_to_cells(Item item, const Range& range);
  void remove_from_cells(Item item, const Range& range);
  // A fresh mark for one query's "visited once" bookkeeping.
  std::uint32_t next_mark();
  [[nodiscard]] bool first_visit(Item item, std::uint32_t mark) {
    if (marks_[item] == mark) return false;
    marks_[item] = mark;
    return true;
  }

  float cell_size_;
  std::vector<Place> places_;         // by item
  std::vector<std::uint32_t> marks_;  // by item: the last query that visited it
  std::uint32_t mark_ = 0;
  std::size_t count_ = 0;
  std::vector<Item> everywhere_;
  Range box_;  // the cells stored densely; empty while no item is in a cell
  // Every cell that has held an item since the grid was last empty.
  Range occupied_;
  glm::ivec3 extent_{0};
  std::vector<std::vector<Item>> cells_;
};

template <typename Visit>
void SpatialGrid::within(const Bounds& bounds, Visit visit) {
  const std::uint32_t mark = next_mark();
  for (std::size_t i = 0; i < everywhere_.size(); ++i) {
    const Item item = everywhere_[i];
    if (first_visit(item, mark)) visit(item);
  }
  Range range;
  if (cells_.empty() || !cell_range(bounds, range)) {
    // Bounds beyond the cells' reach: only the dense box can hold their neighbours.
    if (cells_.empty()) return;
    range = box_;
  }
  const glm::ivec3 lo = glm::max(range.lo, box_.lo);
  const glm::ivec3 hi = glm::min(range.hi, box_.hi);
  for (int z = lo.z; z <= hi.z; ++z) {
    for (int y = lo.y; y <= hi.y; ++y) {
      for (int x = lo.x; x <= hi.x; ++x) {
        for (const Item item : cells_[cell_index({x, y, z})]) {
          if (first_visit(item, mark)) visit(item);
        }
      }
    }
  }
}

template <typename Visit>
void SpatialGrid::along_ray(const Vec3& origin, const Vec3& direction, float reach, Visit visit) {
  const std::uint32_t mark = next_mark();
  for (std::size_t i = 0; i < everywhere_.size(); ++i) {
    const Item item = everywhere_[i];
    if (first_visit(item, mark)) reach = visit(item, reach);
  }
  if (cells_.empty()) return;
  // Where the ray runs through the dense box: nothing in a cell lies outside it.
  const Vec3 box_min = Vec3(box_.lo) * cell_size_;
  const Vec3 box_max = Vec3(box_.hi + 1) * cell_size_;
  float t_in = 0;
  float t_out = reach;
  for (int a = 0; a < 3; ++a) {
    if (direction[a] == 0) {
      if (origin[a] < box_min[a] || origin[a] > box_max[a]) return;
      continue;
    }
    float t0 = (box_min[a] - origin[a]) / direction[a];
    float t1 = (box_max[a] - origin[a]) / direction[a];
    if (t0 > t1) std::swap(t0, t1);
    t_in = std::max(t_in, t0);
    t_out = std::min(t_out, t1);
  }
  if (t_in > t_out) return;
  // A cell is entered a little before its exact boundary, so rounding cannot skip an item whose
  // hit lies right at the start of a cell.
  const float slack = kSkin * cell_size_;
  const Vec3 start = origin + direction * t_in;
  glm::ivec3 cell = glm::clamp(glm::ivec3(glm::floor(start / cell_size_)), box_.lo, box_.hi);
  glm::ivec3 step{0};
  Vec3 t_next{std::numeric_limits<float>::infinity()};
  Vec3 t_delta{std::numeric_limits<float>::infinity()};
  for (int a = 0; a < 3; ++a) {
    if (direction[a] > 0) {
      step[a] = 1;
      t_next[a] = (static_cast<float>(cell[a] + 1) * cell_size_ - origin[a]) / direction[a];
      t_delta[a] = cell_size_ / direction[a];
    } else if (direction[a] < 0) {
      step[a] = -1;
      t_next[a] = (static_cast<float>(cell[a]) * cell_size_ - origin[a]) / direction[a];
      t_delta[a] = -cell_size_ / direction[a];
    }
  }
  float t_cell = t_in;
  while (true) {
    for (const Item item : cells_[cell_index(cell)]) {
      if (first_visit(item, mark)) reach = visit(item, reach);
    }
    const int a =
        t_next.x <= t_next.y ? (t_next.x <= t_next.z ? 0 : 2) : (t_next.y <= t_next.z ? 1 : 2);
    t_cell = t_next[a];
    if (t_cell - slack > std::min(reach, t_out)) return;
    cell[a] += step[a];
    if (cell[a] < box_.lo[a] || cell[a] > box_.hi[a]) return;
    t_next[a] += t_delta[a];
  }
}

}  // namespace engine
