#include "app/reward_scene.h"

#include <cstdlib>
#include <string>

#include "app/daily_panels_scene.h"
#include "app/extra_panels_scene.h"
#include "app/options.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/scene.h"
#include "engine/platform/network_reachability.h"
#include "framework/design_values.h"
#include "play/game_data.h"
#include "rewards/ad_util_beta.h"
#include "rewards/app_network.h"
#include "rewards/plan_manager.h"

namespace pondrix::app {
namespace {

// The overlay's layout: a card saying the network is gone over a dimmed screen that takes every
// press, on a canvas above all others. The paths are the contract with the file.
constexpr const char* kOverlayLayout = "network_overlay";
constexpr const char* kOverlayPath = "NoNetwork";

// The reward panels' coin burst: one coin (a template), and the place the coins fly to, laid
// over the currency counter's coin as the canvas's last child so that flying coins are drawn over
// every layer and panel.
constexpr const char* kCoinLayout = "plan_coin";
constexpr const char* kBurstLayout = "coin_burst";
constexpr const char* kBurstTarget = "Target";

void add_coin_burst(engine::Scene& scene, PlanManager& plan) {
  engine::GameObject* canvas = scene.find("Canvas");
  const engine::Layout* coin = game_ui().layout(kCoinLayout);
  const engine::Layout* burst = game_ui().layout(kBurstLayout);
  if (!canvas || !coin || !burst) {
    engine::log_error("game scene: no canvas or coin layouts; reward coins are granted at once");
    return;
  }
  plan._Canvas = engine::Handle<engine::GameObject>(*canvas);
  plan._Prefab = engine::Handle<engine::GameObject>(coin->build_template(scene));
  plan._endTran = ui_object(burst->build(scene, canvas), kBurstTarget);
}

AppNetwork* add_network_overlay(engine::Scene& scene) {
  const engine::Layout* layout = game_ui().layout(kOverlayLayout);
  if (!layout || !layout->has_path(kOverlayPath)) {
    engine::log_error(std::string("interface layout \"") + kOverlayLayout +
                      "\" is missing or has no " + kOverlayPath);
    return nullptr;
  }
  engine::GameObject& root = layout->build(scene);
  auto& network = root.add_component<AppNetwork>();
  network._Prefab = ui_object(root, kOverlayPath);
  return &network;
}

}  // namespace

void add_reward_backbone(engine::Scene& scene, const Options& options) {
  engine::GameObject* plan_object = scene.find("PlanManager");
  PlanManager* plan = plan_object ? plan_object->get_component<PlanManager>() : nullptr;
  if (!plan) {
    engine::log_error("game scene: no PlanManager to configure");
    return;
  }
  plan->apply(design_values().plan_manager);
  if (options.caps_url) plan->URL = *options.caps_url;

  // The panels go on the canvas before the coin burst's target, so coins fly over them.
  if (engine::GameObject* canvas = scene.find("Canvas")) {
    add_extra_reward_panels(scene, *canvas, *plan, options.dev_open.value_or(""));
    add_daily_reward_panels(scene, *canvas, *plan);
  }
  add_coin_burst(scene, *plan);

  auto& beta = plan_object->add_component<ADUtilBeta>();
  beta.URL = url_with_path(plan->URL, ADUtilBeta::kPath);
  beta.request_connect_timeout = plan->request_connect_timeout;
  beta.request_total_timeout = plan->request_total_timeout;

  // A developer's way to see the game without a network on a machine that has one.
  if (const char* network = std::getenv("PONDRIX_NETWORK");
      network && std::string(network) == "off") {
    engine::log("PONDRIX_NETWORK=off: the network reads as gone");
    engine::platform::set_network_probe([] { return false; });
  }
  add_network_overlay(scene);
}

}  // namespace pondrix::app
