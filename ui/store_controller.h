#pragma once

#include <array>

#include "engine/core/component.h"
#include "engine/core/object.h"
#include "ui/store_page_helper.h"

namespace engine {
class GameObject;
class RawImage;
class Text;
}  // namespace engine

namespace pondrix {

class PlayerData;

// The skin store, on the root of the "Store" layer. The layer is active when the scene loads: on
// its first frame the store builds the player page, puts the skin in use on the preview model
// and hides itself; from then on the layer stack opens it and its close button (Escape) hides
// it. Tapping a tile previews the skin; an unlocked one goes into use, a locked one opens the
// unlock panel, which buys Star skins with currency and Video skins with a video.
class StoreController : public engine::Component {
 public:
  [[nodiscard]] static StoreController* Instance() { return instance.get(); }

  engine::Handle<engine::GameObject> unlock_layer;
  // The price on the buy button; the button and its image are on its parent.
  engine::Handle<engine::Text> star_need;
  std::array<engine::Handle<StorePageHelper>, 2> m_pages;
  int choice_index = 0;
  // Shown below the price while the currency is short of it.
  engine::Handle<engine::GameObject> uiCion;
  // The picture the preview model is drawn into. These references, when left empty, and the
  // buttons are found by the paths of ui_paths (kStore...) at creation.
  engine::Handle<engine::RawImage> preview;

  void show_unlock_with_player(int index);
  void show_unlock_skin(int index);
  // The tile of the skin in use, or null.
  [[nodiscard]] StoreItemHelper* get_last_item() const;
  void on_click_skin(int index);
  void unlock_skin_success();

  void on_click_unlock_star();
  void on_click_unlock_video();
  void on_click_unlock_close();
  void on_click_close();
  void on_click_page(int index);
  void on_click_player_page() { on_click_page(0); }
  void on_click_brick_page() { on_click_page(1); }

  // Puts skin `index` (ResourcesController::kCurrent: the one in use) on the preview model.
  static void preview_skin(int index);

  [[nodiscard]] const char* type_name() const override { return "StoreController"; }

 protected:
  void on_create() override;
  void on_start() override;
  void on_enable() override;
  void on_destroy() override;

 private:
  [[nodiscard]] static PlayerData* record();
  // Unlocks `index`, puts it in use and redraws the tiles it concerns.
  void unlock_and_use(int index);

  static inline engine::Handle<StoreController> instance;
  // A video is out for the unlock panel: another press waits for its answer, so one skin is
  // not asked (and granted) twice.
  bool waiting_video = false;
};

}  // namespace pondrix
