#pragma once

#include <functional>

#include "engine/core/object.h"
#include "rewards/reward_panels.h"

namespace engine {
class Button;
class GameObject;
class Image;
}  // namespace engine

namespace pondrix {

// The quick click: a bar the player fills by tapping fast (each tap adds 0.2, the bar drains by
// 0.8 a second), paying the manager's _QClickReward when full. On the third quick tap in a row a
// rewarded video may play (抖音 and 微信, when the query slot was granted at opening); its end,
// success or not, pays and closes the panel. Never opens on the Google channel.
class QuickClick : public engine::Cloneable<QuickClick, QuickClickPanel> {
 public:
  static constexpr float kDrainPerSecond = 0.8f;
  static constexpr float kPerTap = 0.2f;

  engine::Handle<engine::Image> _Image;
  engine::Handle<engine::Button> _ButtonClick;
  engine::Handle<engine::GameObject> _videoIcon;
  int mNum = 0;

  void Show(std::function<void(int amount)> _action) override;
  [[nodiscard]] float bar() const;

  void remap_references(const engine::CloneMap& map) override;
  [[nodiscard]] const char* type_name() const override { return "QuickClick"; }

 protected:
  void on_update() override;

 private:
  void on_click();
  void pay();
  void set_bar(float value);

  std::function<void(int)> action_;
  bool get_ = false;
  // Paid in this opening: the video's answer and a full bar cannot both pay.
  bool paid_ = false;
  int opening_ = 0;
};

}  // namespace pondrix
