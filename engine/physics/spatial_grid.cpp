#include "engine/physics/spatial_grid.h"

#include <algorithm>
#include <limits>

namespace engine {

bool SpatialGrid::cell_range(const Bounds& bounds, Range& out) const {
  // The cells the bounds overlap: a face that lies on a cell boundary does not bring in the cell
  // beyond it. Rays and contacts count only when they go deeper than the skin, which never
  // happens in a cell the bounds merely touch. Flat bounds keep the cell they lie in.
  const Vec3 lo = glm::floor(bounds.min / cell_size_);
  Vec3 hi = glm::ceil(bounds.max / cell_size_) - 1.0f;
  std::int64_t cells = 1;
  for (int a = 0; a < 3; ++a) {
    if (hi[a] < lo[a]) hi[a] = lo[a];
    // Written so that a NaN fails too.
    if (!(lo[a] >= -kFarCells && hi[a] <= kFarCells && lo[a] <= hi[a])) return false;
    cells *= static_cast<std::int64_t>(hi[a] - lo[a]) + 1;
  }
  if (cells > kMaxCellsPerItem) return false;
  out = {glm::ivec3(lo), glm::ivec3(hi)};
  return true;
}

bool SpatialGrid::exit_from(const Range& range, const Vec3& origin, const Vec3& direction,
                            float& t) const {
  t = std::numeric_limits<float>::infinity();
  for (int a = 0; a < 3; ++a) {
    const float lo = static_cast<float>(range.lo[a]) * cell_size_;
    const float hi = static_cast<float>(range.hi[a] + 1) * cell_size_;
    if (!(origin[a] >= lo && origin[a] <= hi)) return false;
    if (direction[a] > 0) t = std::min(t, (hi - origin[a]) / direction[a]);
    if (direction[a] < 0) t = std::min(t, (lo - origin[a]) / direction[a]);
  }
  return true;
}

bool SpatialGrid::nothing_beyond(const Bounds& bounds, const Vec3& origin,
                                 const Vec3& direction) const {
  if (occupied_.hi.x < occupied_.lo.x) return true;  // no item is in a cell
  Range range;
  if (cells_.empty() || !cell_range(bounds, range)) return false;
  // The cells `within` looks at.
  const Range looked{glm::max(range.lo, box_.lo), glm::min(range.hi, box_.hi)};
  // Once the ray has left the occupied cells it never comes back to them, so it is enough that
  // it leaves them no later than the cells looked at. Where the two share the face it leaves
  // by, both distances come out of the same arithmetic and are equal.
  float leaves_looked = 0;
  float leaves_occupied = 0;
  return exit_from(looked, origin, direction, leaves_looked) &&
         exit_from(occupied_, origin, direction, leaves_occupied) &&
         leaves_occupied <= leaves_looked;
}

std::uint32_t SpatialGrid::next_mark() {
  if (++mark_ == 0) {
    // After four billion queries the marks wrap: start them afresh.
    std::fill(marks_.begin(), marks_.end(), 0);
    mark_ = 1;
  }
  return mark_;
}

bool SpatialGrid::cover(const Range& range) {
  if (!cells_.empty() && in_box(range.lo) && in_box(range.hi)) return true;
  Range grown =
      cells_.empty() ? range : Range{glm::min(box_.lo, range.lo), glm::max(box_.hi, range.hi)};
  if (!cells_.empty()) {
    // Grow by a margin on the sides that grew, so that a board built cell by cell does not
    // re-bucket at every new cell.
    for (int a = 0; a < 3; ++a) {
      const int margin = (grown.hi[a] - grown.lo[a] + 1) / 2;
      if (grown.lo[a] < box_.lo[a]) grown.lo[a] -= margin;
      if (grown.hi[a] > box_.hi[a]) grown.hi[a] += margin;
    }
  }
  const glm::i64vec3 extent = glm::i64vec3(grown.hi) - glm::i64vec3(grown.lo) + std::int64_t{1};
  if (extent.x * extent.y * extent.z > kMaxCells) return false;
  // Re-bucket every item into the larger box.
  box_ = grown;
  extent_ = glm::ivec3(extent);
  cells_.assign(static_cast<std::size_t>(extent.x * extent.y * extent.z), {});
  for (Item item = 0; item < places_.size(); ++item) {
    if (places_[item].kind == Place::Kind::cells) add_to_cells(item, places_[item].range);
  }
  return true;
}

void SpatialGrid::add_to_cells(Item item, const Range& range) {
  const bool first = occupied_.hi.x < occupied_.lo.x;
  occupied_ = {first ? range.lo : glm::min(occupied_.lo, range.lo),
               first ? range.hi : glm::max(occupied_.hi, range.hi)};
  for (int z = range.lo.z; z <= range.hi.z; ++z) {
    for (int y = range.lo.y; y <= range.hi.y; ++y) {
      for (int x = range.lo.x; x <= range.hi.x; ++x) {
        cells_[cell_index({x, y, z})].push_back(item);
      }
    }
  }
}

void SpatialGrid::remove_from_cells(Item item, const Range& range) {
  for (int z = range.lo.z; z <= range.hi.z; ++z) {
    for (int y = range.lo.y; y <= range.hi.y; ++y) {
      for (int x = range.lo.x; x <= range.hi.x; ++x) {
        std::vector<Item>& cell = cells_[cell_index({x, y, z})];
        const auto it = std::find(cell.begin(), cell.end(), item);
        if (it != cell.end()) {
          *it = cell.back();
          cell.pop_back();
        }
      }
    }
  }
}

void SpatialGrid::place(Item item, const Bounds& bounds) {
  if (item >= places_.size()) {
    places_.resize(item + 1);
    marks_.resize(item + 1, 0);
  }
  Place& place = places_[item];
  Range range;
  const bool in_cells = cell_range(bounds, range);
  if (in_cells && place.kind == Place::Kind::cells && range.lo == place.range.lo &&
      range.hi == place.range.hi) {
    return;  // still in the same cells: the common case for an item that moved a little
  }
  remove(item);
  if (in_cells && cover(range)) {
    places_[item] = {Place::Kind::cells, range};
    add_to_cells(item, range);
  } else {
    places_[item].kind = Place::Kind::everywhere;
    everywhere_.push_back(item);
  }
  ++count_;
}

void SpatialGrid::remove(Item item) {
  if (!contains(item)) return;
  Place& place = places_[item];
  if (place.kind == Place::Kind::cells) {
    remove_from_cells(item, place.range);
  } else {
    std::erase(everywhere_, item);
  }
  place.kind = Place::Kind::absent;
  if (--count_ == 0) occupied_ = Range{};
}

}  // namespace engine
