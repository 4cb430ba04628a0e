/*
 * Runs the two ways out of a card flop that stops taking taps after two flips: Next plays a video
 * and turns the remaining card, Close leaves at once. Show stores the continuation, deals through
 * the base class and hooks up both buttons; the base class's flip then calls back into
 * after_second_flip and finish_opening. Both ways out end by hiding the panel and running the
 * continuation.
 */
#include "rewards/flop_all.h"

#include <utility>

#include "engine/core/game_object.h"
#include "rewards/panel_buttons.h"
#include "rewards/plan_manager.h"

namespace pondrix {

void FlopAll::remap_references(const engine::CloneMap& map) {
  FlopCards::remap_references(map);
  map.remap(ButtonClose);
}

void FlopAll::set_leave_buttons(bool interactable) const {
  if (engine::Button* next = ButtonNext.get()) next->interactable = interactable;
  if (engine::Button* close = ButtonClose.get()) close->interactable = interactable;
}

void FlopAll::Show(PanelAction _next, PanelGrant _action) {
  _nextAction = std::move(_next);
  prepare(std::move(_action));
  if (engine::Button* close = ButtonClose.get()) close->game_object().set_active(false);
  set_leave_buttons(true);
  bind_panel_button(ButtonNext, *this, &FlopAll::on_click_next);
  bind_panel_button(ButtonClose, *this, &FlopAll::on_click_close);
}

void FlopAll::after_second_flip() {
  for (int k = 0; k < kCards; ++k) {
    // Only the cards are hidden; the faces are children of BoxObject and are not touched here.
    // flip marks the remaining card after this call, and Next looks for that mark to know which
    // card to turn.
    if (engine::Button* c = card(k)) c->game_object().set_active(false);
  }
  PlanManager* plan = PlanManager::Instance();
  if (!plan) return;
  if (plan->AdType == ADTYPE::微信) plan->VisibleBanner(true, PlanManager::Banner_BOTTOM);
  if (engine::Button* next = ButtonNext.get()) plan->ButtonVisible(*next, 0);
  if (engine::Button* close = ButtonClose.get()) plan->ButtonVisible(*close, 0);
}

void FlopAll::on_click_next() {
  PlanManager* plan = PlanManager::Instance();
  if (!plan) return;
  plan->ClikButtonSound();
  // Locked while the video runs; the second callback unlocks them, and after a turned card they
  // stay locked until the next Show.
  set_leave_buttons(false);
  const engine::Handle<FlopAll> self(*this);
  const int opening = opening_;
  plan->showVideo(
      [self, opening] {
        FlopAll* f = self.get();
        if (!f || f->opening_ != opening) return;
        for (int k = 0; k < kCards; ++k) {
          if (f->video_mark_shown(k)) f->flip(k, true);
        }
      },
      [self] {
        if (FlopAll* f = self.get()) f->set_leave_buttons(true);
      });
}

void FlopAll::on_click_close() {
  PlanManager* plan = PlanManager::Instance();
  if (plan) plan->ClikButtonSound();
  game_object().set_active(false);
  if (_nextAction) _nextAction();
  if (plan) plan->GetMoreAd(plan->MORE_Flop, false);
}

void FlopAll::finish_opening() {
  game_object().set_active(false);
  if (_nextAction) _nextAction();
}

}  // namespace pondrix
