#pragma once

#include <vector>

#include "engine/core/object.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/sprite.h"
#include "rewards/reward_panels.h"

namespace pondrix {

// The seven-day sign-in. Each new calendar day on which it opens counts as the next sign-in day
// (up to the seventh; from then on day 7 repeats); the day's reward is claimed once, plainly or
// doubled after a video, and after a video the next day's reward may be taken in advance once a
// day. Rewards come from PlanManager::_RewardTypes; every grant goes to the dispatcher's action.
//
// Store keys: "loginDays" (days counted, also past 7), "saveToday" (stamp of the last day
// counted), "lastDay" (stamp of the last claim), "TomGet" (1 once the advance was taken today).
// The stamps are floats (rewards/day_stamp.h).
//
// Day 7 and later have no next day in the seven-entry tables, so the advance is not offered
// there.
class Day7 : public engine::Cloneable<Day7, Day7Panel> {
 public:
  struct RewardType {
    engine::Sprite _Sprite;
  };
  static constexpr int kDays = 7;

  engine::Handle<engine::Button> _ButtonGet;
  engine::Handle<engine::Button> _ButtonDouble;
  engine::Handle<engine::Button> _ButtonAdv;
  engine::Handle<engine::Button> _ButtonTomorrow;
  engine::Handle<engine::Button> _ButtonClose;
  // Its children are the cells of days 1, 2, ...; each an image whose first child is a marker.
  engine::Handle<engine::GameObject> ContentObject;
  // The cell of every day that ContentObject has no child for (the big seventh day).
  engine::Handle<engine::GameObject> Day7Object;
  engine::Sprite _OpenSprite;
  engine::Sprite _7OpenSprite;
  engine::Sprite _DefaultSprite;
  engine::Sprite _TodaySprite;
  std::vector<RewardType> _RewardTypes = std::vector<RewardType>(kDays);

  // The current sign-in day, 1 to 7 while the panel is open.
  int loginDays = 0;

  void Show(SignGrant _action, PanelAction _close) override;
  [[nodiscard]] bool isSameDay() override;
  // Counts a new day on its first opening; true when today was counted already.
  bool InitTodays();
  void SetRewardState(bool _get);

  void on_click_get();
  void on_click_double();
  void on_click_adv();
  void on_click_close();

  void remap_references(const engine::CloneMap& map) override;
  [[nodiscard]] const char* type_name() const override { return "Day7"; }

 protected:
  void on_disable() override;

 private:
  [[nodiscard]] engine::Image* cell(int index) const;
  void show_opened(int index) const;
  // Hands day `index`'s reward (currency times `times`) to the action, after the coin burst
  // when there is currency.
  void grant(int index, int times);
  [[nodiscard]] bool has_next_day() const;

  SignGrant action_;
  PanelAction close_;
};

}  // namespace pondrix
