#pragma once

#include "engine/core/object.h"
#include "rewards/reward_panels.h"

namespace engine {
class Button;
class GameObject;
class Image;
class Text;
}  // namespace engine

namespace pondrix {

// The online-time reward: an icon on the main screen whose amount grows by the manager's
// _AddReward at the end of every _AddTime seconds of game time (so it stands still while the
// game is paused), carried over between runs under "onlygold". Touching the icon (with an amount
// above 0) opens a dialog that pays the amount, or twice the amount after a video.
class GameOnline : public engine::Cloneable<GameOnline, OnlinePanel> {
 public:
  static constexpr const char* kKey = "onlygold";

  engine::Handle<engine::Image> _CDImage;
  engine::Handle<engine::Button> _BUttonIcon;
  engine::Handle<engine::Text> _rewardText;
  engine::Handle<engine::Text> _TextDelog;
  engine::Handle<engine::GameObject> _RewardDelog;
  engine::Handle<engine::Button> _ButtonGet;
  engine::Handle<engine::Button> _ButtonVideo;
  engine::Handle<engine::GameObject> _FxObject;
  int Gold = 0;
  // Game time the current accumulation started at; -1 until the first opening.
  double starTime = -1;

  void Show(PanelGrant _action) override;

  void remap_references(const engine::CloneMap& map) override;
  [[nodiscard]] const char* type_name() const override { return "GameOnline"; }

 protected:
  void on_update() override;

 private:
  void on_icon();
  void on_get();
  void on_video();
  void pay(int amount);
  void show_amount();

  PanelGrant action_;
  // A payment's coins are in the air: a second press would pay the same amount twice.
  bool paying_ = false;
  // The glow's turn, kept here: read back from a rotation it would wrap at odd places.
  float fx_turn_ = 0;
};

}  // namespace pondrix
