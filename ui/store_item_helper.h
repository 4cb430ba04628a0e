#pragma once

#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/render/texture.h"
#include "map/player_skin.h"

namespace engine {
class GameObject;
class Image;
class RawImage;
class Text;
}  // namespace engine

namespace pondrix {

enum class Store_Item_State : int { Locked = 0, Unlock = 1, Used = 2 };
enum class Store_Type : int { Player = 0, Brick = 1 };

// One tile of the store's grid: a skin's head and what the player can do with it. The tile's
// object is named with the skin's index, so a script (and get_last_item) finds it by number.
class StoreItemHelper : public engine::Component {
 public:
  int m_index = -1;
  skin_data m_message;
  Store_Item_State m_state = Store_Item_State::Locked;
  Store_Type m_type = Store_Type::Player;

  engine::Handle<engine::Text> progress;
  engine::Handle<engine::Image> back;
  engine::Handle<engine::RawImage> show;
  engine::Handle<engine::Image> fog;
  engine::Handle<engine::Text> video;
  engine::Handle<engine::Text> star;

  // `head` is the piece rendered in this skin; null leaves the head empty.
  void init(Store_Type type, int index, engine::TexturePtr head);
  void update_state();
  void on_click_me();

  [[nodiscard]] const char* type_name() const override { return "StoreItemHelper"; }

 protected:
  void on_enable() override;

 private:
  bool initialised = false;
};

}  // namespace pondrix
