/*
 * Walks a subtree twice: ContentSizeFitters run from the leaves up, then GridLayoutGroups from the
 * root down.
 */
#include "engine/ui/layout.h"

#include "engine/core/game_object.h"
#include "engine/ui/content_size_fitter.h"
#include "engine/ui/grid_layout_group.h"

namespace engine {
namespace {

void fit_sizes(GameObject& object) {
  for (std::size_t i = 0; i < object.child_count(); ++i) fit_sizes(*object.child(i));
  if (auto* f = object.get_component<ContentSizeFitter>(); f && f->enabled()) f->fit();
}

// A parent goes first because its grid resizes the children, and a nested grid reads its own
// rectangle when placing.
void place_children(GameObject& object) {
  if (auto* g = object.get_component<GridLayoutGroup>(); g && g->enabled()) g->lay_out();
  for (std::size_t i = 0; i < object.child_count(); ++i) place_children(*object.child(i));
}

}  // namespace

void rebuild_layouts(GameObject& root) {
  fit_sizes(root);
  place_children(root);
}

}  // namespace engine
