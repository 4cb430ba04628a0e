#pragma once

#include "engine/core/component.h"

namespace pondrix {

// The out-of-steps window, on the root of the "Step" layer. The piece opens it when a slide
// ends with no steps left and the level not won. A completed video buys five more steps and
// closes it; the close button abandons the level (its number does not change) and returns to
// the main screen.
class StepWindowHelper : public engine::Cloneable<StepWindowHelper> {
 public:
  static constexpr int kStepsForVideo = 5;

  void on_click_video();
  void on_click_close();

  [[nodiscard]] const char* type_name() const override { return "StepWindowHelper"; }

 protected:
  void on_enable() override;
};

}  // namespace pondrix
