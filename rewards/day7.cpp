/*
 * Runs the sign-in panel from four store keys: opening it counts the day, paints the day cells and
 * picks the buttons, and the button handlers then pay out. Show loads loginDays first, since
 * InitTodays raises that member and writes it back, and isSameDay afterwards sets the buttons as
 * well as answering. The three paying handlers end in grant, which turns a zero-based reward index
 * into a call of the action passed to Show. Before paying, each of them checks the stored mark for
 * its reward, so a repeated press or a late video does not pay twice.
 */
#include "rewards/day7.h"

#include <string>
#include <utility>

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/platform/settings_store.h"
#include "rewards/day_stamp.h"
#include "rewards/panel_buttons.h"
#include "rewards/plan_manager.h"

namespace pondrix {
namespace {

constexpr const char* kLoginDaysKey = "loginDays";
constexpr const char* kSaveTodayKey = "saveToday";
constexpr const char* kLastDayKey = "lastDay";
constexpr const char* kTomGetKey = "TomGet";

}  // namespace

void Day7::remap_references(const engine::CloneMap& map) {
  map.remap(_ButtonGet);
  map.remap(_ButtonDouble);
  map.remap(_ButtonAdv);
  map.remap(_ButtonTomorrow);
  map.remap(_ButtonClose);
  map.remap(ContentObject);
  map.remap(Day7Object);
}

void Day7::Show(SignGrant _action, PanelAction _close) {
  PlanManager* plan = PlanManager::Instance();
  if (plan) {
    plan->VisibleBanner(true, PlanManager::Banner_BOTTOM);
    plan->VisibleNative(true, 0, nullptr);
  }
  action_ = std::move(_action);
  close_ = std::move(_close);
  game_object().set_active(true);
  if (plan && _ButtonGet) plan->InitButtonImage(*_ButtonGet);
  // Hidden first because a reopened panel may still show them from an earlier claim;
  // SetRewardState brings them back when they apply.
  show_panel_button(_ButtonAdv, false);
  show_panel_button(_ButtonTomorrow, false);

  engine::SettingsStore& store = engine::settings();
  if (!store.has_key(kLoginDaysKey)) store.set_int(kLoginDaysKey, 0);
  loginDays = store.get_int(kLoginDaysKey);
  InitTodays();
  if (loginDays >= kDays) {
    // Only the member is capped: on the eighth day counted the store holds 8 while the panel works
    // with 7.
    loginDays = kDays;
    SetRewardState(true);
  }
  // A store edited to zero or below still shows day 1 as the current one.
  if (loginDays < 1) loginDays = 1;

  // With loginDays 3, cells 0 and 1 show the opened sprite, cells 2 to 6 their reward, and cell 2
  // alone gets the today marker.
  for (int i = 0; i < kDays; ++i) {
    engine::Image* image = cell(i);
    if (!image) continue;
    // Same test as the fallback in cell(): with six children, index 6 lands on Day7Object and
    // needs the large sprite.
    const bool big = !ContentObject || i >= static_cast<int>(ContentObject->child_count());
    image->sprite = i < loginDays - 1 ? (big ? _7OpenSprite : _OpenSprite)
                                      : _RewardTypes[static_cast<std::size_t>(i)]._Sprite;
    if (image->game_object().child_count() > 0) {
      if (auto* marker = image->game_object().child(0)->get_component<engine::Image>()) {
        marker->sprite = i + 1 == loginDays ? _TodaySprite : _DefaultSprite;
      }
    }
  }
  const bool taken = isSameDay();
  if (taken) {
    show_opened(loginDays - 1);
  } else if (engine::Image* image = cell(loginDays - 1)) {
    image->sprite = _RewardTypes[static_cast<std::size_t>(loginDays - 1)]._Sprite;
  }

  if (plan && _ButtonTomorrow) plan->InitButtonImage(*_ButtonTomorrow);
  bind_panel_button(_ButtonGet, *this, &Day7::on_click_get);
  bind_panel_button(_ButtonDouble, *this, &Day7::on_click_double);
  bind_panel_button(_ButtonAdv, *this, &Day7::on_click_adv);
  bind_panel_button(_ButtonTomorrow, *this, &Day7::on_click_close);
  bind_panel_button(_ButtonClose, *this, &Day7::on_click_close);
}

bool Day7::isSameDay() {
  const bool same = stored_stamp_is_today(kLastDayKey);
  if (same) {
    SetRewardState(true);
  } else {
    show_panel_button(_ButtonClose, false);
    display_panel_button(_ButtonGet);
    show_panel_button(_ButtonDouble, true);
  }
  return same;
}

bool Day7::InitTodays() {
  if (stored_stamp_is_today(kSaveTodayKey)) return true;
  engine::SettingsStore& store = engine::settings();
  // A new day makes the advance available again.
  store.set_int(kTomGetKey, 0);
  store_day_stamp(kSaveTodayKey);
  ++loginDays;
  store.set_int(kLoginDaysKey, loginDays);
  return false;
}

bool Day7::has_next_day() const {
  const PlanManager* plan = PlanManager::Instance();
  // loginDays counts from 1, so used as an index it names the following day: on day 3 it is 3, the
  // entry of day 4.
  return plan && loginDays >= 0 && loginDays < kDays &&
         static_cast<std::size_t>(loginDays) < plan->_RewardTypes.size();
}

void Day7::SetRewardState(bool _get) {
  if (!_get) return;
  // Once the advance is taken, Close replaces the advance and Tomorrow buttons; until then
  // Tomorrow, bound to the same handler as Close, is the way out.
  if (engine::settings().get_int(kTomGetKey, 0) != 0) {
    show_panel_button(_ButtonClose, true);
    show_panel_button(_ButtonAdv, false);
    show_panel_button(_ButtonTomorrow, false);
  } else {
    show_panel_button(_ButtonAdv, has_next_day());
    display_panel_button(_ButtonTomorrow);
  }
  show_panel_button(_ButtonGet, false);
  show_panel_button(_ButtonDouble, false);
}

engine::Image* Day7::cell(int index) const {
  if (index < 0 || index >= kDays) return nullptr;
  engine::GameObject* object = nullptr;
  if (ContentObject && static_cast<std::size_t>(index) < ContentObject->child_count()) {
    object = ContentObject->child(static_cast<std::size_t>(index));
  } else {
    object = Day7Object.get();
  }
  return object ? object->get_component<engine::Image>() : nullptr;
}

void Day7::show_opened(int index) const {
  engine::Image* image = cell(index);
  if (!image) return;
  const bool big = !ContentObject || index >= static_cast<int>(ContentObject->child_count());
  image->sprite = big ? _7OpenSprite : _OpenSprite;
}

void Day7::grant(int index, int times) {
  PlanManager* plan = PlanManager::Instance();
  if (!plan || index < 0 || static_cast<std::size_t>(index) >= plan->_RewardTypes.size()) {
    engine::log_warning("Day7: no reward entry for day index " + std::to_string(index));
    return;
  }
  const Day7RewardType reward = plan->_RewardTypes[static_cast<std::size_t>(index)];
  engine::Image* image = cell(index);
  engine::GameObject* item = image ? &image->game_object() : nullptr;
  // Only positive currency is multiplied: 50 doubled gives 100, while an entry with 0 passes 0 on
  // and its _PropID is handed over once.
  const int cash = reward._Gold > 0 ? reward._Gold * times : reward._Gold;
  SignGrant action = action_;
  // Holds copies of the action and reward and not this, as the coin burst may end after the panel
  // is gone.
  auto hand_over = [action, reward, cash,
                    held = item ? engine::Handle<engine::GameObject>(*item)
                                : engine::Handle<engine::GameObject>()] {
    if (action) action(reward._PropID, cash, held.get());
  };
  if (reward._Gold <= 0) {
    hand_over();
  } else {
    plan->CreateEffectGold(item, hand_over);
  }
}

void Day7::on_click_get() {
  PlanManager* plan = PlanManager::Instance();
  if (plan) plan->ClikButtonSound();
  // A second press in the same day (a video's late answer, a quick double tap) grants nothing.
  if (stored_stamp_is_today(kLastDayKey)) return;
  // Stamped before the grant, so a press during the coin burst already meets the check above.
  store_day_stamp(kLastDayKey);
  show_opened(loginDays - 1);
  SetRewardState(true);
  grant(loginDays - 1, 1);
  if (plan) plan->GetMoreAd(plan->MORE_Day7, false);
}

void Day7::on_click_double() {
  PlanManager* plan = PlanManager::Instance();
  if (!plan) return;
  plan->ClikButtonSound();
  const engine::Handle<Day7> self(*this);
  plan->showVideo(
      [self] {
        Day7* d = self.get();
        // Checked again because the day may have been claimed while the video ran.
        if (!d || stored_stamp_is_today(kLastDayKey)) return;
        store_day_stamp(kLastDayKey);
        d->show_opened(d->loginDays - 1);
        d->SetRewardState(true);
        d->grant(d->loginDays - 1, 2);
      },
      nullptr);
}

void Day7::on_click_adv() {
  PlanManager* plan = PlanManager::Instance();
  if (!plan) return;
  plan->ClikButtonSound();
  if (!has_next_day()) return;
  const engine::Handle<Day7> self(*this);
  plan->showVideo(
      [self] {
        Day7* d = self.get();
        engine::SettingsStore& store = engine::settings();
        if (!d || store.get_int(kTomGetKey, 0) != 0 || !d->has_next_day()) return;
        d->grant(d->loginDays, 1);
        // Must be stored before SetRewardState, which reads it to choose the buttons.
        store.set_int(kTomGetKey, 1);
        d->SetRewardState(true);
      },
      nullptr);
}

void Day7::on_click_close() {
  if (PlanManager* plan = PlanManager::Instance()) plan->ClikButtonSound();
  game_object().set_active(false);
  if (close_) close_();
}

void Day7::on_disable() {
  // Done on disable, so hiding the panel by another route than Close also removes the banner and
  // native slot shown by Show.
  if (PlanManager* plan = PlanManager::Instance()) {
    plan->VisibleBanner(false, PlanManager::Banner_BOTTOM);
    plan->VisibleNative(false, 0, nullptr);
  }
}

}  // namespace pondrix
