/*
 * Opens a hidden about panel after a quick series of taps and lets the panel close itself. TouchCo
 * counts taps by game time and keeps a handle to the panel, which reads as empty once AboutCo
 * destroys it, so a later series can open another.
 */
#include "rewards/touch_co.h"

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/scene.h"
#include "engine/core/time.h"
#include "engine/ui/button.h"
#include "engine/ui/text.h"
#include "rewards/tolvani_ads_manager.h"

namespace pondrix {

void TouchCo::remap_references(const engine::CloneMap& map) {
  map.remap(_aboutPrefab);
  map.remap(targetCanvas);
}

void TouchCo::on_pointer_down(const engine::PointerEvent&) {
  TouchDown();
}

void TouchCo::TouchDown() {
  const double now = time().time;
  if (_laseTime < 0 || now - _laseTime > kSeriesGap) {
    mNum = 0;
  } else {
    ++mNum;
  }
  _laseTime = now;
  // The first tap counts as 0, so the ninth reaches 8. A tenth makes 9 and opens nothing; only a
  // pause over half a second starts a new count.
  if (mNum != kOpensAt || opened_) return;
  const engine::GameObject* about = _aboutPrefab.get();
  if (!about) {
    engine::log_warning("TouchCo: no about panel template; nothing opens");
    return;
  }
  engine::GameObject& panel = scene().instantiate(*about, targetCanvas.get());
  panel.set_active(true);
  opened_ = engine::Handle<engine::GameObject>(panel);
}

void AboutCo::remap_references(const engine::CloneMap& map) {
  map.remap(_verText);
  map.remap(_button);
}

void AboutCo::on_start() {
  if (engine::Text* text = _verText.get()) {
    const TolvaniAdsManager* ads = TolvaniAdsManager::Instance();
    text->text = ads ? ads->sdkVer : "";
  }
  invoke(kArmDelay, [self = engine::Handle<AboutCo>(*this)] {
    engine::Button* button = self ? self->_button.get() : nullptr;
    if (!button) return;
    button->on_click.add_listener([self] {
      if (self) engine::destroy(self->game_object());
    });
  });
}

}  // namespace pondrix
