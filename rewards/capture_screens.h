#pragma once

#include "engine/core/object.h"
#include "rewards/reward_panels.h"

namespace engine {
class Button;
class RawImage;
}  // namespace engine

namespace pondrix {

// The share panel: the level's screenshot with Back and Share. It opens only when the manager
// holds a screenshot, and marks "CaptureScreens" = 1 the first time. The share goes through the
// manager's ShareVideo, which does nothing on this platform, so the share action never runs here.
class CaptureScreens : public engine::Cloneable<CaptureScreens, CaptureScreensPanel> {
 public:
  static constexpr const char* kKey = "CaptureScreens";

  engine::Handle<engine::Button> _ButtonBack;
  engine::Handle<engine::Button> _ButtonVideo;
  engine::Handle<engine::RawImage> _RawImage;

  void Show(PanelAction _action, PanelAction _close) override;
  [[nodiscard]] static bool GetCaputreOnce();

  void remap_references(const engine::CloneMap& map) override;
  [[nodiscard]] const char* type_name() const override { return "CaptureScreens"; }
};

}  // namespace pondrix
