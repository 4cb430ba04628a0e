#pragma once

#include <functional>

#include "engine/core/component.h"
#include "engine/render/texture.h"

namespace pondrix {

// The reward-panel manager. So far: the full-screen capture kept for the share panel.
class PlanManager : public engine::Component {
 public:
  [[nodiscard]] static PlanManager* Instance() { return instance; }

  // Takes a screenshot at the end of the current frame and keeps it for the share panel.
  void SetCapture();
  [[nodiscard]] int captures_taken() const { return captures_taken_; }
  // The kept screenshot; its pixels arrive once the frame it was asked in has been drawn.
  [[nodiscard]] const engine::TexturePtr& capture() const { return capture_; }

  // The sounds the reward panels play for their buttons and their coins.
  void AddButtonSoundListener(std::function<void()> _buttonSound,
                              std::function<void()> _goldSound) {
    buttonSound = std::move(_buttonSound);
    goldSound = std::move(_goldSound);
  }
  std::function<void()> buttonSound;
  std::function<void()> goldSound;

  [[nodiscard]] const char* type_name() const override { return "PlanManager"; }

 protected:
  void on_create() override;
  void on_destroy() override;

 private:
  static inline PlanManager* instance = nullptr;
  int captures_taken_ = 0;
  engine::TexturePtr capture_;
};

}  // namespace pondrix
