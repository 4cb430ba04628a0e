/*
 * Counts openings and either passes both callbacks to the all-cards panel or sets up its own
 * cards, where Next appears after the second flip and runs the stored continuation.
 */
#include "rewards/flop.h"

#include <utility>

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "rewards/panel_buttons.h"
#include "rewards/plan_manager.h"

namespace pondrix {

void Flop::Show(PanelAction _next, PanelGrant _action) {
  ++ShowNum;
  PlanManager* plan = PlanManager::Instance();
  // Openings 3, 6, 9 go to the other panel. The callbacks are moved only inside the inner branch,
  // so the fallback below still has both.
  if (ShowNum % 3 == 0) {
    if (FlopPanel* all = plan ? plan->_FlopAll.get() : nullptr) {
      all->Show(std::move(_next), std::move(_action));
      return;
    }
    engine::log("Flop: no all-cards variant in this scene; the ordinary one opens");
  }
  next_ = std::move(_next);
  prepare(std::move(_action));
  if (plan && ButtonNext) plan->InitButtonImage(*ButtonNext);
  bind_panel_button(ButtonNext, *this, &Flop::on_click_next);
}

void Flop::after_second_flip() {
  PlanManager* plan = PlanManager::Instance();
  engine::Button* next = ButtonNext.get();
  if (!plan || !next) return;
  // Two of the ad types hold Next back with a wait of 2; the others pass 0.
  float wait = 0;
  switch (plan->AdType) {
    case ADTYPE::抖音:
      break;
    case ADTYPE::微信:
      plan->VisibleBanner(true, PlanManager::Banner_BOTTOM);
      break;
    case ADTYPE::Google:
    case ADTYPE::IOS国内:
      wait = 2;
      break;
  }
  plan->ButtonVisible(*next, wait);
}

void Flop::on_click_next() {
  PlanManager* plan = PlanManager::Instance();
  if (plan) plan->ClikButtonSound();
  game_object().set_active(false);
  if (next_) next_();
  // The continuation has already run when the extra video is asked for.
  if (plan) plan->GetMoreAd(plan->MORE_Flop, false);
}

}  // namespace pondrix
