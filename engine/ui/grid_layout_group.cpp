/*
 * Turns the number of active children into a grid of columns and rows, and writes the anchors,
 * size and position of each child that takes a cell. grid_for holds the column and row arithmetic;
 * preferred_size and lay_out both go through it, so the reported size and the placed cells agree.
 * Nothing is cached: every call counts the children again and reads the element's current
 * rectangle.
 */
#include "engine/ui/grid_layout_group.h"

#include <algorithm>
#include <cmath>

#include "engine/core/game_object.h"
#include "engine/ui/canvas.h"
#include "engine/ui/content_size_fitter.h"
#include "engine/ui/rect_transform.h"

namespace engine {
namespace {

// Counting and placing share this test, so a cell index never runs past the count the grid was
// computed from. It also guarantees the RectTransform that lay_out dereferences.
bool takes_a_cell(const GameObject& child) {
  return child.active_self() && child.get_component<RectTransform>();
}

}  // namespace

int GridLayoutGroup::active_children() const {
  int n = 0;
  const GameObject& self = game_object();
  for (std::size_t i = 0; i < self.child_count(); ++i) {
    if (takes_a_cell(*self.child(i))) ++n;
  }
  return n;
}

glm::ivec2 GridLayoutGroup::grid_for(int count, float width) const {
  const int fixed = std::max(1, constraint_count);
  int cols = 1;
  switch (constraint) {
    case Constraint::fixed_column_count:
      cols = fixed;
      break;
    case Constraint::fixed_row_count:
      // Rounds up: 5 children in 2 rows need (5 + 2 - 1) / 2 = 3 columns.
      cols = std::max(1, (count + fixed - 1) / fixed);
      break;
    case Constraint::flexible: {
      // n columns have only n - 1 gaps, so one extra spacing is added before dividing. With no
      // padding, width 320, cells of 100 and spacing 10, 330 / 110 gives 3 columns. The small term
      // keeps an exact fit from losing a column to float rounding.
      const float room = width - padding.left - padding.right + spacing.x;
      const float step = cell_size.x + spacing.x;
      cols = step > 0 ? std::max(1, static_cast<int>(std::floor(room / step + 1e-4f))) : 1;
      break;
    }
  }
  const int rows = constraint == Constraint::fixed_row_count ? fixed : (count + cols - 1) / cols;
  return {cols, rows};
}

Vec2 GridLayoutGroup::preferred_size() const {
  const int count = active_children();
  float width = -1;
  const GameObject& self = game_object();
  if (constraint == Constraint::flexible) {
    // The row count of a flexible grid depends on the width the element has now; the width itself
    // is then reported as -1, no preference.
    width = layout_frame(self, current_canvas_size(self)).rect.size.x;
  }
  const glm::ivec2 grid = grid_for(count, width);
  auto extent = [](int n, float cell, float gap) {
    return n > 0 ? static_cast<float>(n) * cell + static_cast<float>(n - 1) * gap : 0.0f;
  };
  const float w = constraint == Constraint::flexible
                      ? -1
                      : padding.left + padding.right + extent(grid.x, cell_size.x, spacing.x);
  const float h = padding.top + padding.bottom + extent(grid.y, cell_size.y, spacing.y);
  return {w, h};
}

void GridLayoutGroup::lay_out() {
  GameObject& self = game_object();
  // A fitter on the same element sizes it first, so alignment works on the final rectangle.
  if (auto* fitter = self.get_component<ContentSizeFitter>(); fitter && fitter->enabled()) {
    fitter->fit();
  }
  const Rect own = layout_frame(self, current_canvas_size(self)).rect;
  const int count = active_children();
  const glm::ivec2 grid = grid_for(count, own.size.x);
  const Vec2 used{static_cast<float>(grid.x) * cell_size.x +
                      static_cast<float>(std::max(0, grid.x - 1)) * spacing.x,
                  static_cast<float>(grid.y) * cell_size.y +
                      static_cast<float>(std::max(0, grid.y - 1)) * spacing.y};
  const Vec2 room{own.size.x - padding.left - padding.right,
                  own.size.y - padding.top - padding.bottom};
  const Vec2 align = anchor_fraction(child_alignment);
  // Measured from the element's top left corner, y growing downwards.
  const Vec2 start{padding.left + (room.x - used.x) * align.x,
                   padding.top + (room.y - used.y) * (1 - align.y)};
  int index = 0;
  for (std::size_t i = 0; i < self.child_count(); ++i) {
    GameObject& child = *self.child(i);
    if (!takes_a_cell(child)) continue;
    auto& rt = *child.get_component<RectTransform>();
    // Fixed rows fill column by column: with 2 rows, index 3 lands in column 1, row 1. Otherwise
    // cells fill row by row. grid_for keeps both divisors at 1 or more.
    const int col = constraint == Constraint::fixed_row_count ? index / grid.y : index % grid.x;
    const int row = constraint == Constraint::fixed_row_count ? index % grid.y : index / grid.x;
    ++index;
    const float left = start.x + static_cast<float>(col) * (cell_size.x + spacing.x);
    const float top = start.y + static_cast<float>(row) * (cell_size.y + spacing.y);
    rt.anchor_min = {0, 1};
    rt.anchor_max = {0, 1};
    rt.size_delta = cell_size;
    // The position is that of the pivot, with y upwards: a 100 by 100 cell at left 110, top 0 with
    // a centred pivot gets (160, -50).
    rt.anchored_position = {left + cell_size.x * rt.pivot.x,
                            -(top + cell_size.y * (1 - rt.pivot.y))};
  }
}

}  // namespace engine
