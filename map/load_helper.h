#pragma once

#include <functional>

#include "engine/core/component.h"
#include "ui/layer_group.h"

namespace pondrix {

// The loading curtain, the content of the "Load" layer. Each time it is shown it covers the
// screen for 2 seconds, fades out over 1 second, runs the action it was given (once) and hides
// itself. Showing it again while it is up replaces the action and keeps the fade where it is.
// Its opacity is the canvas group on its own object (added when missing).
class LoadHelper : public engine::Component, public LayerActionContent {
 public:
  static constexpr double kOpaqueSeconds = 2;
  static constexpr double kFadeSeconds = 1;

  // Run once when the curtain has faded; none by default.
  std::function<void()> callback;

  void init(std::function<void()> action) override { callback = std::move(action); }

  [[nodiscard]] const char* type_name() const override { return "LoadHelper"; }

 protected:
  void on_create() override;
  void on_enable() override;
  void on_disable() override;

 private:
  void faded();
};

}  // namespace pondrix
