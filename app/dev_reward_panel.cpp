#include "app/dev_reward_panel.h"

#include <algorithm>
#include <string>

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "rewards/ad_controller.h"
#include "rewards/plan_manager.h"

namespace pondrix::app {
namespace {

void none(std::string_view panel) {
  engine::log("dev panels: no " + std::string(panel) + " panel in this build; nothing opens");
}

// The share panel needs a screenshot: take one first if the run has none yet.
void open_share(PlanManager& plan) {
  CaptureScreensPanel* share = plan._CaptureScreens.get();
  if (!share) return none("CaptureScreens");
  // Looks the manager and the panel up again instead of capturing them, because it may run 0.1 s
  // later, when either could be gone.
  auto show = [] {
    PlanManager* p = PlanManager::Instance();
    CaptureScreensPanel* s = p ? p->_CaptureScreens.get() : nullptr;
    if (s) s->Show([] { ADController::share_success(nullptr); }, &ADController::share_close);
  };
  if (plan.screenShot) return show();
  plan.SetCapture();
  // The delay gives the capture time to produce its picture before the panel is shown.
  plan.invoke(0.1, show);
}

}  // namespace

bool DevRewardPanel::known(std::string_view name) {
  // The match is exact and case-sensitive: "Flop" is known, "flop" is not.
  return std::ranges::find(kPanels, name) != std::end(kPanels);
}

void DevRewardPanel::on_start() {
  if (open_at_start.empty()) return;
  invoke(1.0, [this] { open(open_at_start); });
}

void DevRewardPanel::open(std::string_view panel) {
  engine::log("dev panels: opening " + std::string(panel));
  PlanManager* plan = PlanManager::Instance();
  if (!plan) return none(panel);
  if (panel == "Day7") return ADController::show_sign(false);
  if (panel == "Roulette") return ADController::show_turntable(false, {}, true);
  if (panel == "Flop") return ADController::show_flop({});
  if (panel == "NewRewardBox") return ADController::show_box();
  if (panel == "GameOnline") return ADController::show_online();
  if (panel == "FlopAll") {
    FlopPanel* all = plan->_FlopAll.get();
    if (!all) return none(panel);
    return all->Show([] {}, &ADController::flop_success);
  }
  if (panel == "QuickClick") {
    QuickClickPanel* quick = plan->_QuickClick.get();
    if (!quick) return none(panel);
    return quick->Show([](int amount) { ADController::get_cash(amount); });
  }
  if (panel == "UIEnterExtend") {
    EnterExtendPanel* offer = plan->_EnterExtend.get();
    if (!offer) return none(panel);
    // Tried by hand, the offer grants nothing and starts no level: it only says what it would do.
    return offer->Show(
        ADController::get_recommend_texture(),
        [] { engine::log("dev panels: the offer was declined"); },
        [] { engine::log("dev panels: the offer's video succeeded"); });
  }
  if (panel == "CaptureScreens") return open_share(*plan);
  if (panel == "TipsUI") return plan->ShowTips("Tap fast to fill the ring!");
  none(panel);
}

}  // namespace pondrix::app
