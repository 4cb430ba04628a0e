#pragma once

#include <functional>

#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/render/texture.h"
#include "ui/store_item_helper.h"

namespace engine {
class GameObject;
class GridLayoutGroup;
class ScrollRect;
}  // namespace engine

namespace pondrix {

// One page of the store: a scroll view whose grid holds a tile per skin of the table, in table
// order, so the grid's child number is the skin's index.
class StorePageHelper : public engine::Component {
 public:
  // The tile template (an inactive tree outside the live scene).
  engine::Handle<engine::GameObject> store_item_prefab;
  // The piece rendered in a skin, for the tile's head; empty leaves heads blank.
  std::function<engine::TexturePtr(int)> head_texture;

  engine::Handle<engine::ScrollRect> scroll;
  engine::Handle<engine::GridLayoutGroup> grid;

  // Builds the grid once; the content is as tall as its rows (a started row counts).
  void init_self(Store_Type type);
  // The grid's object (the tiles' parent), or null before the page is built.
  [[nodiscard]] engine::GameObject* content() const;
  [[nodiscard]] bool built() const { return built_; }

  [[nodiscard]] const char* type_name() const override { return "StorePageHelper"; }

 private:
  bool built_ = false;
};

}  // namespace pondrix
