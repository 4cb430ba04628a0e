/*
 * Runs the tapping round: Show resets the state and wires the button, on_update drains the bar,
 * on_click fills it, and pay hides the panel and grants the reward. The fill level lives only in
 * the image's fill_amount. `paid_` limits an opening to one payment, and `opening_` makes a
 * video's answer count only for the opening that asked for it.
 */
#include "rewards/quick_click.h"

#include <utility>

#include "engine/core/game_object.h"
#include "engine/core/time.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "rewards/plan_manager.h"

namespace pondrix {

void QuickClick::remap_references(const engine::CloneMap& map) {
  map.remap(_Image);
  map.remap(_ButtonClick);
  map.remap(_videoIcon);
}

float QuickClick::bar() const {
  const engine::Image* image = _Image.get();
  return image ? image->fill_amount : 0;
}

void QuickClick::set_bar(float value) {
  if (engine::Image* image = _Image.get()) image->fill_amount = value;
}

void QuickClick::Show(std::function<void(int amount)> _action) {
  PlanManager* plan = PlanManager::Instance();
  if (!plan || plan->AdType == ADTYPE::Google) return;
  // Query mode spends the slot now, even if the player never gets as far as the video.
  get_ = plan->GetMoreAd(plan->MORE_QuickClick, true);
  if (engine::GameObject* icon = _videoIcon.get()) icon->set_active(get_);
  ++opening_;
  paid_ = false;
  mNum = 0;
  action_ = std::move(_action);
  game_object().set_active(true);
  set_bar(0);
  if (engine::Button* button = _ButtonClick.get()) {
    button->on_click.remove_all_listeners();
    button->on_click.add_listener([self = engine::Handle<QuickClick>(*this)] {
      if (self) self->on_click();
    });
  }
}

void QuickClick::on_update() {
  const float value = bar();
  if (value >= 1) return;
  // Half a second without a tap drains 0.4, the worth of two taps.
  const float drained = value - kDrainPerSecond * time().delta_time;
  set_bar(drained <= 0 ? 0 : drained);
}

void QuickClick::on_click() {
  PlanManager* plan = PlanManager::Instance();
  if (!plan || paid_) return;
  plan->ClikButtonSound();
  const float value = bar();
  if (value <= 0) {
    // A tap on an empty bar starts the row at 0, so mNum reaches 3 on the fourth tap of an
    // unbroken run.
    mNum = 0;
  } else {
    ++mNum;
    const bool video_channel = plan->AdType == ADTYPE::抖音 || plan->AdType == ADTYPE::微信;
    if (video_channel && mNum == 3 && get_) {
      const engine::Handle<QuickClick> self(*this);
      const int asked_in = opening_;
      auto either = [self, asked_in] {
        if (self && self->opening_ == asked_in) self->pay();
      };
      plan->showVideo(either, either);
    }
  }
  float next = value + kPerTap;
  // A bar at 0.85 would reach 1.05: it pays and is held at 1, where on_update no longer drains it.
  if (next >= 1) {
    pay();
    next = 1;
  }
  set_bar(next);
}

void QuickClick::pay() {
  if (paid_) return;
  paid_ = true;
  PlanManager* plan = PlanManager::Instance();
  engine::GameObject* from = _ButtonClick ? &_ButtonClick->game_object() : &game_object();
  const engine::Handle<QuickClick> self(*this);
  // Read now, because the grant runs only after the coins have landed.
  const int reward = plan ? plan->_QClickReward : 0;
  auto grant = [self, reward] {
    if (self && self->action_) self->action_(reward);
  };
  game_object().set_active(false);
  if (plan) {
    plan->CreateEffectGold(from, grant);
  } else {
    grant();
  }
}

}  // namespace pondrix
