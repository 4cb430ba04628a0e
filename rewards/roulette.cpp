/*
 * Runs the daily prize wheel. SetTodayMax derives marks and buttons from the stored won flags and
 * the day stamp, and a click or a finished video leads to StartButton. That picks an unwon sector,
 * sets the wheel to its angle and raises IsStar, which lets on_physics_step turn the wheel until
 * stop reads the sector back from the angle, stores the win and hands over the prize. Start angle,
 * speeds and sector table must therefore agree.
 */
#include "rewards/roulette.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <utility>

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/time.h"
#include "engine/platform/settings_store.h"
#include "rewards/day_stamp.h"
#include "rewards/panel_buttons.h"
#include "rewards/plan_manager.h"

namespace pondrix {
namespace {

constexpr const char* kSpunKey = "saveTodayRoulette";

std::string won_key(int sector) {
  return "rouLuck" + std::to_string(sector);
}

// Whether sector `sector` was won today, creating its key with 0 when missing.
bool won_today(int sector) {
  engine::SettingsStore& store = engine::settings();
  const std::string key = won_key(sector);
  if (!store.has_key(key)) store.set_int(key, 0);
  return store.get_int(key) > 0;
}

// One row of the pointer's table: [a_low, a_high) or (b_low, b_high].
struct SectorRow {
  int sector;
  float a_low, a_high, b_low, b_high;
};
// Sector n is centred on n * 45 degrees, and its first range is the second less 360: sector 7
// covers 292.5 to 337.5, or -67.5 to -22.5. Sector 0 has no row because sector_at tests it first.
constexpr SectorRow kSectorRows[] = {
    {7, -67.5f, -22.5f, 292.5f, 337.5f},   {6, -112.5f, -67.5f, 247.5f, 292.5f},
    {5, -157.5f, -112.5f, 202.5f, 247.5f}, {4, -202.5f, -157.5f, 157.5f, 202.5f},
    {3, -247.5f, -202.5f, 112.5f, 157.5f}, {2, -292.5f, -247.5f, 67.5f, 112.5f},
    {1, -337.5f, -292.5f, 22.5f, 67.5f},
};

}  // namespace

void Roulette::remap_references(const engine::CloneMap& map) {
  map.remap(_PanBg);
  map.remap(_ButtonLuck);
  map.remap(_ButtonVideo);
  map.remap(_ButtonClose);
  map.remap(_ButtonTomorrow);
  for (auto& image : RecImage) map.remap(image);
}

void Roulette::Show(PanelGrant _action, PanelAction _close) {
  PlanManager* plan = PlanManager::Instance();
  if (plan && plan->AdType == ADTYPE::Google) {
    if (_close) _close();
    return;
  }
  if (IsStar) {
    // Opened again while it spins: the running spin keeps its prize and its buttons.
    engine::log("Roulette: already spinning; the second opening is ignored");
    return;
  }
  action_ = std::move(_action);
  close_ = std::move(_close);
  game_object().set_active(true);
  if (plan && _ButtonClose) plan->InitButtonImage(*_ButtonClose);
  RecImage.clear();
  for (int i = 0; i < kSectors; ++i) {
    engine::GameObject* m = mark(i);
    // A missing mark still adds an empty handle, so that an index into RecImage stays a sector
    // number.
    RecImage.push_back(m ? m->get_component<engine::Image>() : engine::Handle<engine::Image>());
    if (m) m->set_active(false);
  }
  SetTodayMax();
  bind_panel_button(_ButtonLuck, *this, &Roulette::on_click_luck);
  bind_panel_button(_ButtonVideo, *this, &Roulette::on_click_video);
  bind_panel_button(_ButtonClose, *this, &Roulette::on_click_close);
  bind_panel_button(_ButtonTomorrow, *this, &Roulette::on_click_tomorrow);
  IsStar = false;
  RotateSpeed = 0;
  _rewardIndex = 0;
}

bool Roulette::InitTodays() {
  return stored_stamp_is_today(kSpunKey);
}

engine::GameObject* Roulette::mark(int sector) const {
  engine::GameObject* wheel = _PanBg.get();
  if (!wheel || static_cast<std::size_t>(sector) >= wheel->child_count()) return nullptr;
  return wheel->child(static_cast<std::size_t>(sector));
}

void Roulette::SetTodayMax() {
  show_panel_button(_ButtonTomorrow, false);
  if (InitTodays()) {
    display_panel_button(_ButtonClose);
    show_panel_button(_ButtonLuck, false);
    show_panel_button(_ButtonVideo, true);
  } else {
    show_panel_button(_ButtonClose, false);
    show_panel_button(_ButtonLuck, true);
    show_panel_button(_ButtonVideo, false);
    // No spin is stamped for today, so wins still stored are from an earlier day and must go
    // before the count below.
    for (int i = 0; i < kSectors; ++i) engine::settings().set_int(won_key(i), 0);
  }
  getNum = 0;
  for (int i = 0; i < kSectors; ++i) {
    if (!won_today(i)) continue;
    if (engine::GameObject* m = mark(i)) m->set_active(true);
    ++getNum;
  }
  if (getNum >= kSectors) {
    show_panel_button(_ButtonLuck, false);
    show_panel_button(_ButtonClose, false);
    show_panel_button(_ButtonVideo, false);
    show_panel_button(_ButtonTomorrow, true);
  }
}

int Roulette::choose_target(const std::vector<int>& custom_luck) {
  getNum = 0;
  _subArr.clear();
  for (const int sector : _rewardArr) {
    if (won_today(sector)) {
      ++getNum;
    } else {
      _subArr.push_back(sector);
    }
  }
  if (_subArr.empty()) return -1;
  const auto listed = [&custom_luck](int sector) {
    return std::find(custom_luck.begin(), custom_luck.end(), sector) != custom_luck.end();
  };
  // The count of won sectors doubles as a sector number: with CustomLuck {2} and sectors 0 and 5
  // won, getNum is 2 and sector 2 is returned outright. With nothing won, getNum is 0, which is
  // not listed, and the draw runs over every sector but 2.
  if (listed(getNum) && std::find(_subArr.begin(), _subArr.end(), getNum) != _subArr.end()) {
    return getNum;
  }
  std::vector<int> candidates;
  std::copy_if(_subArr.begin(), _subArr.end(), std::back_inserter(candidates),
               [&listed](int sector) { return !listed(sector); });
  if (candidates.empty()) {
    engine::log_warning(
        "Roulette: the steering table leaves no unwon sector to draw; any unwon "
        "sector is drawn instead");
    candidates = _subArr;
  }
  // An empty list must not get here: size() - 1 would wrap to the largest std::size_t.
  std::uniform_int_distribution<std::size_t> pick(0, candidates.size() - 1);
  return candidates[pick(random_)];
}

void Roulette::StartButton(PanelGrant _action) {
  if (IsStar) return;
  show_panel_button(_ButtonLuck, false);
  show_panel_button(_ButtonClose, false);
  show_panel_button(_ButtonTomorrow, false);
  show_panel_button(_ButtonVideo, false);
  rewardAction = std::move(_action);
  const PlanManager* plan = PlanManager::Instance();
  const int target = choose_target(plan ? plan->CustomLuck : std::vector<int>{});
  if (target < 0) {
    // Every sector is won today: nothing to spin for.
    SetTodayMax();
    return;
  }
  // The wheel jumps to the target's centre first, since the turns that follow bring it back close
  // to the same angle; sector 3 starts at 135.
  set_wheel(static_cast<float>(target) * 45.0f);
  RotateSpeed = kStartSpeed;
  IsStar = true;
}

void Roulette::set_wheel(float degrees) {
  wheel_angle_ = degrees;
  if (engine::GameObject* wheel = _PanBg.get()) {
    wheel->transform().set_local_euler_angles({0, 0, degrees});
  }
}

void Roulette::on_physics_step() {
  if (!IsStar) return;
  const float dt = engine::Time::fixed_delta_time;
  // Speed drops before the angle moves, so the wheel ends a little short of whole turns: with a
  // step of 0.02 s, 250 steps add about 1792.8 degrees, 7.2 less than five turns and within the
  // 22.5 on either side of a centre.
  RotateSpeed -= kDeceleration * dt;
  set_wheel(wheel_angle_ + RotateSpeed * dt);
  if (RotateSpeed <= 0) stop();
}

int Roulette::sector_at(float z, int previous) {
  if (z > 360) {
    z -= 360;
  } else if (z < -337.5f) {
    z += 360;
  }
  // 337.5 also ends sector 7's second range, but this test comes first and gives it to sector 0.
  if (z >= 337.5f || (z >= -22.5f && z < 22.5f)) return 0;
  for (const SectorRow& row : kSectorRows) {
    if ((z >= row.a_low && z < row.a_high) || (z > row.b_low && z <= row.b_high)) {
      return row.sector;
    }
  }
  return previous;
}

void Roulette::UpdateAngle() {
  _rewardIndex = sector_at(AngleZ, _rewardIndex);
}

void Roulette::stop() {
  RotateSpeed = 0;
  // The angle as the engine reports a local z angle: 0 to 360.
  AngleZ = std::fmod(wheel_angle_, 360.0f);
  if (AngleZ < 0) AngleZ += 360;
  UpdateAngle();
  engine::settings().set_int(won_key(_rewardIndex), 1);
  PlanManager* plan = PlanManager::Instance();
  const int index = _rewardIndex;
  const int prize = plan && static_cast<std::size_t>(index) < plan->_RewardData.size()
                        ? plan->_RewardData[static_cast<std::size_t>(index)]
                        : 0;
  engine::Image* image =
      static_cast<std::size_t>(index) < RecImage.size() ? RecImage[index].get() : nullptr;
  engine::GameObject* item = image ? &image->game_object() : nullptr;
  const engine::Handle<engine::GameObject> held =
      item ? engine::Handle<engine::GameObject>(*item) : engine::Handle<engine::GameObject>();
  // hand_over may be kept beyond this call, so it holds its own copy of the action and a handle to
  // the item, not a raw pointer.
  const PanelGrant action = rewardAction;
  auto hand_over = [action, prize, held] {
    if (action) action(prize, held.get());
  };
  if (prize >= 100 && plan) {
    plan->CreateEffectGold(item, hand_over);
  } else {
    hand_over();
  }
  // The stamp must be stored before SetTodayMax, which on the day's first spin would otherwise
  // find none for today and clear the win just written.
  store_day_stamp(kSpunKey);
  SetTodayMax();
  IsStar = false;
}

void Roulette::on_click_luck() {
  if (PlanManager* plan = PlanManager::Instance()) plan->ClikButtonSound();
  StartButton(action_);
}

void Roulette::on_click_video() {
  PlanManager* plan = PlanManager::Instance();
  if (!plan) return;
  plan->ClikButtonSound();
  // The panel may be gone when the answer comes, hence the handle. The buttons change only once
  // StartButton runs, so a failed video leaves them as they were.
  const engine::Handle<Roulette> self(*this);
  plan->showVideo(
      [self] {
        if (Roulette* r = self.get()) r->StartButton(r->action_);
      },
      nullptr);
}

void Roulette::on_click_close() {
  PlanManager* plan = PlanManager::Instance();
  if (plan) plan->ClikButtonSound();
  if (IsStar) return;
  game_object().set_active(false);
  if (close_) close_();
  if (plan) plan->GetMoreAd(plan->MORE_Roulette, false);
}

void Roulette::on_click_tomorrow() {
  if (PlanManager* plan = PlanManager::Instance()) plan->ClikButtonSound();
  game_object().set_active(false);
  if (close_) close_();
}

}  // namespace pondrix
