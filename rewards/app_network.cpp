/*
 * Ties game time to a no-network overlay: a repeating timer opens it and sets the time scale to 0,
 * and the per-frame update closes it and sets the scale back to 1.
 */
#include "rewards/app_network.h"

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/scene.h"
#include "engine/platform/network_reachability.h"

namespace pondrix {

void AppNetwork::on_create() {
  if (engine::GameObject* overlay = _Prefab.get()) overlay->set_active(false);
}

void AppNetwork::on_start() {
  invoke_repeating(kFirstCheck, kCheckPeriod, [this] { DeteNetwork(); });
}

void AppNetwork::on_update() {
  if (engine::platform::network_reachable()) {
    Close();
  } else {
    engine::log("当前没有网络！");
  }
}

void AppNetwork::DeteNetwork() {
  if (!engine::platform::network_reachable()) Show();
}

bool AppNetwork::shown() const {
  const engine::GameObject* overlay = _Prefab.get();
  return overlay && overlay->active_self();
}

void AppNetwork::Show() {
  engine::GameObject* overlay = _Prefab.get();
  if (!overlay || overlay->active_self()) return;
  overlay->set_active(true);
  scene().set_time_scale(0);
}

void AppNetwork::Close() {
  engine::GameObject* overlay = _Prefab.get();
  // With network this runs on every frame, so without the return it would force the time scale to
  // 1 each time and undo a pause set elsewhere.
  if (!overlay || !overlay->active_self()) return;
  overlay->set_active(false);
  scene().set_time_scale(1);
}

}  // namespace pondrix
