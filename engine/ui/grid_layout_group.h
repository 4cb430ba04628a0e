#pragma once

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/ui/layout.h"
#include "engine/ui/text.h"

namespace engine {

// Places the active children of its element in a grid of equal cells, in child order: from the
// top left, left to right, then the next row down. Each child is pinned to the element's top
// left and sized to `cell_size`; inactive children are skipped and take no cell. With
// `fixed_column_count` the grid has `constraint_count` columns and as many rows as needed;
// `flexible` fits as many columns as the width allows (at least one). The grid as a whole sits
// in the padded rectangle by `child_alignment` (upper_left: from the top left corner).
class GridLayoutGroup : public Cloneable<GridLayoutGroup>, public LayoutElementSize {
 public:
  enum class Constraint { flexible, fixed_column_count, fixed_row_count };

  RectOffset padding;
  Vec2 cell_size{100, 100};
  Vec2 spacing{0, 0};
  Constraint constraint = Constraint::fixed_column_count;
  int constraint_count = 2;
  TextAnchor child_alignment = TextAnchor::upper_left;

  // Columns and rows for `count` children in an element `width` wide.
  [[nodiscard]] glm::ivec2 grid_for(int count, float width) const;
  // Padding plus the cells and the spacing between them, for the active children now.
  [[nodiscard]] Vec2 preferred_size() const override;
  // Places the active children now.
  void lay_out();

  [[nodiscard]] const char* type_name() const override { return "GridLayoutGroup"; }

 protected:
  void on_late_update() override { lay_out(); }

 private:
  [[nodiscard]] int active_children() const;
};

}  // namespace engine
