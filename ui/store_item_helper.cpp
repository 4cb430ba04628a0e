/*
 * Fills one store tile and keeps its look in step with the player's record. init looks up the
 * tile's controls, copies the skin's table entry and hooks the button; after that update_state
 * works out m_state from the record and redraws, and on_click_me acts on the m_state left by the
 * last redraw. Nothing here watches the record, so code that changes it must call update_state on
 * the tiles concerned, or their look stays old until they are next enabled.
 */
#include "ui/store_item_helper.h"

#include <algorithm>
#include <string>
#include <utility>

#include "engine/core/game_object.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/raw_image.h"
#include "engine/ui/text.h"
#include "framework/event_controller.h"
#include "framework/zorvane.h"
#include "map/resources_controller.h"
#include "play/game_data.h"
#include "play/interface_paths.h"
#include "ui/store_controller.h"

namespace pondrix {
namespace {

void show_store_element(engine::Component* element, bool shown) {
  if (element) element->game_object().set_active(shown);
}

void show_store_group(engine::GameObject& tile, const char* path, bool shown) {
  if (engine::GameObject* group = tile.find(path)) group->set_active(shown);
}

}  // namespace

void StoreItemHelper::init(Store_Type type, int index, engine::TexturePtr head) {
  engine::GameObject& tile = game_object();
  tile.set_name(std::to_string(index));
  progress = ui_control<engine::Text>(tile, ui_paths::kItemProgress);
  back = ui_control<engine::Image>(tile, ui_paths::kItemBack);
  show = ui_control<engine::RawImage>(tile, ui_paths::kItemShow);
  fog = ui_control<engine::Image>(tile, ui_paths::kItemFog);
  video = ui_control<engine::Text>(tile, ui_paths::kItemVideo);
  star = ui_control<engine::Text>(tile, ui_paths::kItemStar);
  m_type = type;
  m_index = index;
  if (const ResourcesController* resources = ResourcesController::Instance()) {
    // When the table gives no entry, m_message keeps its default value and the tile is still drawn
    // from that.
    if (const skin_data* skin = resources->get_player_skin_message(index)) m_message = *skin;
  }
  if (engine::RawImage* head_image = show.get()) head_image->texture = std::move(head);
  if (auto* button = tile.get_component<engine::Button>()) {
    const engine::Handle<StoreItemHelper> self(this);
    button->on_click.add_listener([self] {
      if (StoreItemHelper* item = self.get()) item->on_click_me();
    });
  }
  // on_enable can run before init, while m_index is still -1 and the handles are empty; the flag
  // holds the redraw back until both are filled.
  initialised = true;
  update_state();
}

void StoreItemHelper::on_enable() {
  if (initialised) update_state();
}

void StoreItemHelper::update_state() {
  engine::GameObject& tile = game_object();
  // Everything optional goes off and the fog on first, so each branch below only switches what its
  // own state needs and nothing lingers from the previous one. Without a hub the tile stays fogged
  // and m_state is left as it was.
  show_store_group(tile, ui_paths::kItemProgressGroup, false);
  show_store_group(tile, ui_paths::kItemVideoGroup, false);
  show_store_group(tile, ui_paths::kItemStarGroup, false);
  show_store_element(back.get(), false);
  show_store_element(fog.get(), true);
  const Zorvane* hub = Zorvane::Instance();
  if (!hub) return;
  const PlayerData& data = hub->player_data;
  // Ownership is tested before use, so a used_skin absent from skins still shows as locked. With
  // skins {0, 2} and used_skin 2, tile 0 becomes Unlock, tile 1 Locked and tile 2 Used.
  if (std::ranges::find(data.skins, m_index) != data.skins.end()) {
    m_state = Store_Item_State::Unlock;
    show_store_element(fog.get(), false);
    if (m_index == data.used_skin) {
      m_state = Store_Item_State::Used;
      show_store_element(back.get(), true);
    }
    return;
  }
  m_state = Store_Item_State::Locked;
  switch (m_message.selling_type) {
    case Store_Item_Unlock_Type::Star:
      show_store_group(tile, ui_paths::kItemStarGroup, true);
      if (engine::Text* t = star.get()) t->text = std::to_string(m_message.selling);
      break;
    case Store_Item_Unlock_Type::Video:
      show_store_group(tile, ui_paths::kItemVideoGroup, true);
      if (engine::Text* t = video.get()) t->text = "X " + std::to_string(m_message.selling);
      break;
    default:
      // Any other selling type is shown as progress by level: at level 7 with selling 10 the text
      // reads "7/10".
      show_store_group(tile, ui_paths::kItemProgressGroup, true);
      if (engine::Text* t = progress.get()) {
        t->text = std::to_string(data.level) + "/" + std::to_string(m_message.selling);
      }
      break;
  }
}

void StoreItemHelper::on_click_me() {
  EventController::SendMessage(Audio_Event::Click);
  StoreController::preview_skin(m_index);
  StoreController* store = StoreController::Instance();
  if (!store) return;
  switch (m_state) {
    case Store_Item_State::Locked:
      store->choice_index = m_index;
      store->show_unlock_with_player(m_index);
      break;
    case Store_Item_State::Unlock: {
      // Taken before on_click_skin puts this skin in use: asked afterwards, get_last_item would
      // answer with this tile, and the old one would keep its Used look.
      const engine::Handle<StoreItemHelper> last(store->get_last_item());
      store->on_click_skin(m_index);
      if (StoreItemHelper* old = last.get()) old->update_state();
      update_state();
      break;
    }
    case Store_Item_State::Used:
      break;
  }
}

}  // namespace pondrix
