#pragma once

#include <random>

#include "engine/core/math.h"
#include "engine/core/object.h"
#include "rewards/reward_panels.h"

namespace engine {
class Button;
class RawImage;
class Toggle;
}  // namespace engine

namespace pondrix {

// The skin recommendation before a level: the offered skin's picture, Back (decline and start)
// and Video (watch, get the skin, start). While the check box is on only Video is offered, in
// the middle; off, Back and Video sit left and right in a random order. The box starts on when
// the recommendation's query slot is granted, and a failed video turns it off, so Back is there
// again.
class UIEnterExtend : public engine::Cloneable<UIEnterExtend, EnterExtendPanel> {
 public:
  engine::Handle<engine::Button> _ButtonBack;
  engine::Handle<engine::Button> _ButtonVideo;
  engine::Handle<engine::RawImage> _RawImage;
  engine::Handle<engine::Toggle> _Toggles;
  engine::Vec3 leftVec{0, 0, 0};
  engine::Vec3 rightVec{0, 0, 0};
  int mTuiJianEnterTemp = 0;

  void Show(engine::TexturePtr _texture, PanelAction _enter, PanelAction _ad) override;
  void setToggleState();
  void seed(unsigned value) { random_.seed(value); }

  void remap_references(const engine::CloneMap& map) override;
  [[nodiscard]] const char* type_name() const override { return "UIEnterExtend"; }

 protected:
  void on_create() override;

 private:
  void on_video();

  PanelAction ad_;
  std::mt19937 random_{std::random_device{}()};
};

}  // namespace pondrix
