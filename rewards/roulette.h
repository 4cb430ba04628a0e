#pragma once

#include <array>
#include <random>
#include <vector>

#include "engine/core/object.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "rewards/reward_panels.h"

namespace pondrix {

// The prize wheel of eight sectors. The first spin of a day is free, every further one costs a
// video, and each sector is won once a day. The sector is chosen before the wheel moves: the
// wheel is set to the target's angle and spun at 720°/s, slowing by 144°/s² on physics steps,
// which is five turns less a step's worth (1800 − 360·dt degrees): it stops inside the target.
// Prizes come from PlanManager::_RewardData; PlanManager::CustomLuck names the sectors kept out
// of the random draw and the spin of the day (counted by sectors won) on which each is given.
//
// Store keys: "rouLuck" + sector (1 when won today), "saveTodayRoulette" (stamp of the last
// spin, rewards/day_stamp.h). The wheel never opens on the Google channel.
//
// Should the steering leave no unwon sector outside it (a table that is not distinct sector
// numbers), the draw takes any unwon sector; a listed sector already won today is not given
// again. So a spin always has a target and a sector is won at most once a day.
class Roulette : public engine::Cloneable<Roulette, RoulettePanel> {
 public:
  static constexpr int kSectors = 8;
  static constexpr float kStartSpeed = 720;
  static constexpr float kDeceleration = 144;

  // The wheel; turns about its local z axis; its children 0 to 7 are the sectors' won marks.
  engine::Handle<engine::GameObject> _PanBg;
  engine::Handle<engine::Button> _ButtonLuck;
  engine::Handle<engine::Button> _ButtonVideo;
  engine::Handle<engine::Button> _ButtonClose;
  engine::Handle<engine::Button> _ButtonTomorrow;

  std::array<int, kSectors> _rewardArr{0, 1, 2, 3, 4, 5, 6, 7};
  std::vector<int> _subArr;
  float RotateSpeed = 0;
  float AngleZ = 0;
  std::vector<engine::Handle<engine::Image>> RecImage;
  PanelGrant rewardAction;
  bool IsStar = false;
  int _rewardIndex = 0;
  int getNum = 0;

  void Show(PanelGrant _action, PanelAction _close) override;
  [[nodiscard]] bool InitTodays() override;
  void SetTodayMax();
  void StartButton(PanelGrant _action);
  // The sector under the pointer at AngleZ; keeps _rewardIndex on a border that no row takes.
  void UpdateAngle();
  // The sector rows: the sector at z, or `previous` when no row matches (22.5 exactly).
  [[nodiscard]] static int sector_at(float z, int previous);
  // The spin's target from the won marks and the steering table; -1 when all are won.
  [[nodiscard]] int choose_target(const std::vector<int>& custom_luck);

  // The wheel's angle in degrees as the spin leaves it (not wrapped).
  [[nodiscard]] float wheel_angle() const { return wheel_angle_; }
  void seed(unsigned value) { random_.seed(value); }

  void on_click_luck();
  void on_click_video();
  void on_click_close();
  void on_click_tomorrow();

  void remap_references(const engine::CloneMap& map) override;
  [[nodiscard]] const char* type_name() const override { return "Roulette"; }

 protected:
  void on_physics_step() override;

 private:
  void set_wheel(float degrees);
  void stop();
  [[nodiscard]] engine::GameObject* mark(int sector) const;

  PanelGrant action_;
  PanelAction close_;
  float wheel_angle_ = 0;
  std::mt19937 random_{std::random_device{}()};
};

}  // namespace pondrix
