/*
 * Shows the stored screenshot and wires two buttons: Back goes through bind_close, while Share
 * closes the panel and runs the action only from the callback given to ShareVideo.
 */
#include "rewards/capture_screens.h"

#include <utility>

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/platform/settings_store.h"
#include "engine/ui/button.h"
#include "engine/ui/raw_image.h"
#include "rewards/panel_buttons.h"
#include "rewards/plan_manager.h"

namespace pondrix {

void CaptureScreens::remap_references(const engine::CloneMap& map) {
  map.remap(_ButtonBack);
  map.remap(_ButtonVideo);
  map.remap(_RawImage);
}

bool CaptureScreens::GetCaputreOnce() {
  const engine::SettingsStore& store = engine::settings();
  return store.has_key(kKey) && store.get_int(kKey) == 1;
}

void CaptureScreens::Show(PanelAction _action, PanelAction _close) {
  PlanManager* plan = PlanManager::Instance();
  // Leaves before the key is set or the panel opened, and runs neither callback, so a caller must
  // not wait for one.
  if (!plan || !plan->screenShot) {
    engine::log("111");
    return;
  }
  engine::settings().set_int(kKey, 1);
  game_object().set_active(true);
  if (engine::RawImage* raw = _RawImage.get()) raw->texture = plan->screenShot;
  const engine::Handle<CaptureScreens> self(*this);
  bind_close(_ButtonBack, game_object(), std::move(_close));
  if (engine::Button* share = _ButtonVideo.get()) {
    // Show can run again on the same panel; without this an earlier opening's action would be
    // called too.
    share->on_click.remove_all_listeners();
    share->on_click.add_listener([self, action = std::move(_action)] {
      PlanManager* p = PlanManager::Instance();
      if (!p) return;
      p->ClikButtonSound();
      p->ShareVideo([self, action] {
        // The panel may be gone by then; the action runs all the same.
        if (self) self->game_object().set_active(false);
        if (action) action();
      });
    });
  }
}

}  // namespace pondrix
