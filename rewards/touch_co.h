#pragma once

#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/ui/pointer_events.h"

namespace engine {
class Button;
class GameObject;
class Text;
}  // namespace engine

namespace pondrix {

// The hidden about panel's opener, on a designer-chosen element: the ninth tap of a series in
// which each tap follows the last within half a second (game time) opens one about panel; while
// it is open, further series open no other.
class TouchCo : public engine::Cloneable<TouchCo>, public engine::PointerDownHandler {
 public:
  static constexpr double kSeriesGap = 0.5;
  static constexpr int kOpensAt = 8;

  int mNum = 0;
  double _laseTime = -1;
  engine::Handle<engine::GameObject> _aboutPrefab;
  engine::Handle<engine::GameObject> targetCanvas;

  void TouchDown();
  void on_pointer_down(const engine::PointerEvent& event) override;
  [[nodiscard]] engine::GameObject* open_panel() const { return opened_.get(); }

  void remap_references(const engine::CloneMap& map) override;
  [[nodiscard]] const char* type_name() const override { return "TouchCo"; }

 private:
  engine::Handle<engine::GameObject> opened_;
};

// The about panel: the ad integration's version; a tap closes it, but only after its first
// second, so the taps that opened it cannot close it at once.
class AboutCo : public engine::Cloneable<AboutCo> {
 public:
  static constexpr double kArmDelay = 1;

  engine::Handle<engine::Text> _verText;
  engine::Handle<engine::Button> _button;

  void remap_references(const engine::CloneMap& map) override;
  [[nodiscard]] const char* type_name() const override { return "AboutCo"; }

 protected:
  void on_start() override;
};

}  // namespace pondrix
