#include "ui/store_controller.h"

#include <charconv>
#include <string>
#include <utility>

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/raw_image.h"
#include "engine/ui/text.h"
#include "framework/event_controller.h"
#include "framework/zorvane.h"
#include "map/mode_helper.h"
#include "map/resources_controller.h"
#include "play/game_data.h"
#include "play/interface_paths.h"
#include "rewards/ad_controller.h"

namespace pondrix {
namespace {

constexpr engine::Vec4 kStoreWhite{1, 1, 1, 1};
constexpr engine::Vec4 kStoreGrey{0.5f, 0.5f, 0.5f, 1};

void show_tips(const engine::GameObject& store, const char* path, bool shown) {
  if (engine::GameObject* tips = store.find(path)) tips->set_active(shown);
}

}  // namespace

void StoreController::on_create() {
  instance = this;
  engine::GameObject& root = game_object();
  // Handles that are already set are kept; only empty ones are looked up by path.
  if (!unlock_layer) unlock_layer = ui_object(root, ui_paths::kStoreUnlock);
  if (!star_need) star_need = ui_control<engine::Text>(root, ui_paths::kStoreStarNeed);
  if (!uiCion) uiCion = ui_object(root, ui_paths::kStoreShort);
  if (!preview) preview = ui_control<engine::RawImage>(root, ui_paths::kStorePreview);
  const std::pair<const char*, void (StoreController::*)()> bindings[] = {
      {ui_paths::kStoreCloseButton, &StoreController::on_click_close},
      {ui_paths::kStorePlayerTab, &StoreController::on_click_player_page},
      {ui_paths::kStoreBrickTab, &StoreController::on_click_brick_page},
      {ui_paths::kStoreUnlockClose, &StoreController::on_click_unlock_close},
      {ui_paths::kStoreStarButton, &StoreController::on_click_unlock_star},
      {ui_paths::kStoreVideoButton, &StoreController::on_click_unlock_video},
  };
  const engine::Handle<StoreController> self(this);
  for (const auto& [path, handler] : bindings) {
    engine::Button* button = ui_control<engine::Button>(root, path).get();
    if (!button) {
      engine::log_error(std::string("StoreController: no button at \"") + path + "\"");
      continue;
    }
    button->on_click.add_listener([self, handler] {
      if (StoreController* store = self.get()) (store->*handler)();
    });
  }
}

void StoreController::on_enable() {
  // The preview model is shared: the sign-in and the skin offer dress it in the skins they
  // offer, so every opening starts again on the skin in use.
  preview_skin(ResourcesController::kCurrent);
}

void StoreController::on_destroy() {
  // Cleared only by the store it points to, so destroying an older store does not unregister a
  // newer one.
  if (instance.get() == this) instance = nullptr;
}

void StoreController::on_start() {
  if (StorePageHelper* page = m_pages[0].get()) page->init_self(Store_Type::Player);
  if (const ModeHelper* mode = ModeHelper::Instance(); mode && preview) {
    preview->texture = mode->preview;
  }
  preview_skin(ResourcesController::kCurrent);
  // At once rather than after a physics step, so the store never shows for a frame at start.
  game_object().set_active(false);
}

PlayerData* StoreController::record() {
  Zorvane* hub = Zorvane::Instance();
  if (!hub) engine::log_error("StoreController: no hub, so no player record");
  return hub ? &hub->player_data : nullptr;
}

void StoreController::preview_skin(int index) {
  ModeHelper* mode = ModeHelper::Instance();
  const ResourcesController* resources = ResourcesController::Instance();
  if (!mode || !resources) return;
  // Nothing here writes the player record, so previewing a skin does not select it.
  mode->update_mode(resources->get_player_material(index), resources->player_mesh);
}

void StoreController::show_unlock_skin(int index) {
  // Stored before the panel opens, since the currency and video buttons both take the skin from
  // choice_index.
  choice_index = index;
  show_unlock_with_player(index);
}

void StoreController::show_unlock_with_player(int index) {
  engine::GameObject* panel = unlock_layer.get();
  const ResourcesController* resources = ResourcesController::Instance();
  const skin_data* skin = resources ? resources->get_player_skin_message(index) : nullptr;
  // An index without skin data leaves the panel as it was.
  if (!panel || !skin) return;
  panel->set_active(true);
  const Store_Item_Unlock_Type type = skin->selling_type;
  show_tips(game_object(), ui_paths::kStoreLevelTips, type == Store_Item_Unlock_Type::Level);
  show_tips(game_object(), ui_paths::kStoreCashTips, type == Store_Item_Unlock_Type::Star);
  // Every type other than Level and Star falls to the video tip, so exactly one of the three tips
  // is asked to show.
  show_tips(game_object(), ui_paths::kStoreVideoTips,
            type != Store_Item_Unlock_Type::Level && type != Store_Item_Unlock_Type::Star);
  if (type != Store_Item_Unlock_Type::Star) return;
  engine::Text* price = star_need.get();
  // on_click_unlock_star reads the price back from this text, so it must stay a bare number with
  // no unit or separator.
  if (price) price->text = std::to_string(skin->selling);
  const PlayerData* data = record();
  // A missing record counts as too poor. At a price of 300, a balance of 300 enables the button;
  // 299 greys it and shows the uiCion object.
  const bool affordable = data && data->default_currency >= skin->selling;
  // The buy button is reached as the parent of the price text, so moving that text in the
  // hierarchy breaks the link.
  if (engine::GameObject* buy = price ? price->game_object().parent() : nullptr) {
    if (auto* button = buy->get_component<engine::Button>()) button->interactable = affordable;
    if (auto* image = buy->get_component<engine::Image>()) {
      image->color = affordable ? kStoreWhite : kStoreGrey;
    }
  }
  if (engine::GameObject* short_of = uiCion.get()) short_of->set_active(!affordable);
}

StoreItemHelper* StoreController::get_last_item() const {
  const StorePageHelper* page = m_pages[0].get();
  const engine::GameObject* grid = page ? page->content() : nullptr;
  const PlayerData* data = record();
  // used_skin serves directly as a child index, which requires the grid's tiles to stand in skin
  // order. With 9 children, 0 to 8 are valid; anything else gives null.
  if (!grid || !data || data->used_skin < 0 ||
      static_cast<std::size_t>(data->used_skin) >= grid->child_count()) {
    return nullptr;
  }
  return grid->child(static_cast<std::size_t>(data->used_skin))->get_component<StoreItemHelper>();
}

void StoreController::on_click_skin(int index) {
  if (PlayerData* data = record()) data->use_skin(index);
}

void StoreController::unlock_skin_success() {
  unlock_and_use(choice_index);
}

void StoreController::unlock_and_use(int index) {
  if (engine::GameObject* panel = unlock_layer.get()) panel->set_active(false);
  // Taken before the unlock, because get_last_item follows used_skin and the unlock may move it.
  // If it goes from 2 to 5, tiles 2 and 5 are both redrawn; reading it only afterwards would leave
  // tile 2 with its old look.
  const engine::Handle<StoreItemHelper> last(get_last_item());
  PlayerData* data = record();
  if (!data) return;
  data->unlock_skin(index, true);
  const engine::Handle<StoreItemHelper> now(get_last_item());
  if (StoreItemHelper* old = last.get()) old->update_state();
  if (StoreItemHelper* tile = now.get()) tile->update_state();
}

void StoreController::on_click_unlock_star() {
  EventController::SendMessage(Audio_Event::Click);
  const engine::Text* price_text = star_need.get();
  PlayerData* data = record();
  if (!price_text || !data) return;
  // The price is the one the player read on the button.
  const std::string& shown = price_text->text;
  int price = 0;
  const auto [end, error] = std::from_chars(shown.data(), shown.data() + shown.size(), price);
  // The whole text must be one number: "300" passes, while "300x" stops early and an empty text
  // yields an error, and both are refused before any currency moves.
  if (error != std::errc() || end != shown.data() + shown.size() || price < 0) {
    // A negative price would pay the player for the skin.
    engine::log_error("StoreController: the price \"" + shown + "\" is not a price");
    return;
  }
  // Payment comes first, and the skin is unlocked only once it has succeeded.
  if (!data->add_default_currency(-price, true)) {
    // The balance changed since the panel opened: show it as it is now.
    show_unlock_with_player(choice_index);
    return;
  }
  unlock_skin_success();
}

void StoreController::on_click_unlock_video() {
  EventController::SendMessage(Audio_Event::Click);
  // One video at a time; both answers below clear the flag, so a failed video can be asked for
  // again.
  if (waiting_video) return;
  waiting_video = true;
  const engine::Handle<StoreController> self(this);
  // The skin asked for is the one granted, whatever the panel shows when the answer comes.
  const int asked = choice_index;
  ADController::show_video(
      [self, asked] {
        // With the store gone there are no tiles to redraw, so the skin goes straight into the
        // record and the reward is kept.
        if (StoreController* store = self.get()) {
          store->waiting_video = false;
          store->unlock_and_use(asked);
        } else if (Zorvane* hub = Zorvane::Instance()) {
          hub->player_data.unlock_skin(asked, true);
        }
      },
      [self] {
        if (StoreController* store = self.get()) store->waiting_video = false;
      });
}

void StoreController::on_click_unlock_close() {
  EventController::SendMessage(Audio_Event::Click);
  if (engine::GameObject* panel = unlock_layer.get()) panel->set_active(false);
}

void StoreController::on_click_close() {
  EventController::SendMessage(Audio_Event::Click);
  // This only hides the store: choice_index stays, and a video still out keeps waiting_video set
  // until it is answered.
  game_object().set_active(false);
}

void StoreController::on_click_page(int /*index*/) {
  EventController::SendMessage(Audio_Event::Click);
  // Only the player page is built: either tab shows it.
  if (StorePageHelper* page = m_pages[0].get()) page->game_object().set_active(true);
  if (StorePageHelper* page = m_pages[1].get()) page->game_object().set_active(false);
  // Changing the page drops the pending choice in favour of the skin in use; a video already out
  // keeps the index it captured.
  if (const PlayerData* data = record()) choice_index = data->used_skin;
}

}  // namespace pondrix
