/*
 * Grows a reward with game time and pays it out through a dialog. on_update derives the amount
 * from the time since starTime plus the manager's _StarReward and saves each new value. The Get
 * and video buttons both end in pay, which restarts the count and hands the amount to the grant
 * after the coin effect. paying_ blocks further payments until that grant has run.
 */
#include "rewards/game_online.h"

#include <cmath>
#include <string>
#include <utility>

#include "engine/core/game_object.h"
#include "engine/core/time.h"
#include "engine/platform/settings_store.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "rewards/panel_buttons.h"
#include "rewards/plan_manager.h"

namespace pondrix {
void GameOnline::remap_references(const engine::CloneMap& map) {
  map.remap(_CDImage);
  map.remap(_BUttonIcon);
  map.remap(_rewardText);
  map.remap(_TextDelog);
  map.remap(_RewardDelog);
  map.remap(_ButtonGet);
  map.remap(_ButtonVideo);
  map.remap(_FxObject);
}

void GameOnline::Show(PanelGrant _action) {
  PlanManager* plan = PlanManager::Instance();
  if (!plan) return;
  engine::SettingsStore& store = engine::settings();
  if (store.has_key(kKey)) {
    // A saved amount replaces the manager's _StarReward; with no saved key the manager's value
    // stays and is the starting amount.
    plan->_StarReward = store.get_int(kKey);
  } else {
    store.set_int(kKey, 0);
  }
  action_ = std::move(_action);
  game_object().set_active(true);
  if (engine::Button* icon = _BUttonIcon.get()) icon->game_object().set_active(true);
  if (engine::GameObject* dialog = _RewardDelog.get()) dialog->set_active(false);
  if (starTime < 0) starTime = time().time;
  Gold = plan->_StarReward;
  show_amount();
  const engine::Handle<GameOnline> self(*this);
  rebind(_BUttonIcon, [self] {
    if (self) self->on_icon();
  });
  rebind(_ButtonGet, [self] {
    if (self) self->on_get();
  });
  rebind(_ButtonVideo, [self] {
    if (self) self->on_video();
  });
}

void GameOnline::on_update() {
  if (engine::GameObject* fx = _FxObject.get()) {
    fx_turn_ = std::fmod(fx_turn_ + 1, 360.0f);
    fx->transform().set_local_euler_angles({0, 0, fx_turn_});
  }
  const PlanManager* plan = PlanManager::Instance();
  if (!plan || starTime < 0) return;
  // A period that is not positive is a designer error: the amount then stays where it is.
  if (plan->_AddTime > 0) {
    const double period = plan->_AddTime;
    const double elapsed = time().time - starTime;
    if (engine::Image* cd = _CDImage.get()) {
      cd->fill_amount = static_cast<float>(std::fmod(elapsed, period) / period);
    }
    // With _AddTime 60, _AddReward 5 and _StarReward 0, 60 seconds give 5 and Gold becomes 5. At
    // 90 seconds the sum is 7.5, cut to 7, which is no multiple of 5, so Gold stays at 5 while the
    // dial stands at half.
    const double grown = elapsed * plan->_AddReward / period + plan->_StarReward;
    const int n = static_cast<int>(grown);
    // The zero test comes first because n % 0 is undefined; the comparison with Gold keeps the
    // store from being written every frame.
    if (plan->_AddReward != 0 && n % plan->_AddReward == 0 && n != Gold) {
      Gold = n;
      engine::settings().set_int(kKey, n);
    }
  }
  show_amount();
}

void GameOnline::show_amount() {
  const std::string shown = std::to_string(Gold);
  if (engine::Text* t = _rewardText.get()) t->text = shown;
  if (engine::Text* t = _TextDelog.get()) t->text = shown;
}

void GameOnline::on_icon() {
  PlanManager* plan = PlanManager::Instance();
  if (plan) plan->ClikButtonSound();
  if (Gold <= 0) return;
  if (engine::GameObject* dialog = _RewardDelog.get()) dialog->set_active(true);
  if (plan) {
    plan->ShowChaping(true);
    plan->VisibleBanner(true, PlanManager::Banner_BOTTOM);
    plan->VisibleNative(true, 0, nullptr);
  }
}

void GameOnline::on_get() {
  PlanManager* plan = PlanManager::Instance();
  if (!plan || paying_) return;
  plan->ClikButtonSound();
  pay(Gold);
  plan->GetMoreAd(plan->MORE_GameOnline, false);
}

void GameOnline::on_video() {
  PlanManager* plan = PlanManager::Instance();
  if (!plan || paying_) return;
  plan->ClikButtonSound();
  const engine::Handle<GameOnline> self(*this);
  plan->showVideo(
      [self] {
        // Gold is read when the video answers, so growth during the video is doubled too: 40 pays
        // 80. paying_ is tested again because a payment may have begun since the tap.
        if (self && !self->paying_) self->pay(2 * self->Gold);
      },
      nullptr);
}

// The amount is taken now and the accumulation restarts at once; the grant follows the coins.
void GameOnline::pay(int amount) {
  PlanManager* plan = PlanManager::Instance();
  paying_ = true;
  Gold = 0;
  // on_update adds _StarReward to the growth, so leaving it at 40 could bring the paid 40 back on
  // the next frame. Resetting starTime does the same for the growth itself.
  if (plan) plan->_StarReward = 0;
  starTime = time().time;
  engine::settings().set_int(kKey, 0);
  const engine::Handle<GameOnline> self(*this);
  engine::GameObject* icon = _BUttonIcon ? &_BUttonIcon->game_object() : &game_object();
  const engine::Handle<engine::GameObject> from(*icon);
  auto grant = [self, amount, from] {
    if (!self) return;
    self->paying_ = false;
    if (engine::GameObject* dialog = self->_RewardDelog.get()) dialog->set_active(false);
    if (PlanManager* p = PlanManager::Instance()) {
      p->VisibleBanner(false, PlanManager::Banner_BOTTOM);
      p->VisibleNative(false, 0, nullptr);
    }
    if (self->action_) self->action_(amount, from.get());
  };
  if (plan) {
    plan->CreateEffectGold(icon, grant);
  } else {
    grant();
  }
}

}  // namespace pondrix
