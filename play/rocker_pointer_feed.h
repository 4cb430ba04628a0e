#pragma once

#include "engine/core/component.h"

namespace pondrix {

// Hands the frame's unclaimed pointer stream (presses that started on no interface element, see
// EventSystem) to the RockerController on the same object: one finger at a time (the first to
// press), its press, drags and release. The arrow keys make the same press, drag and release
// in their direction, so the game plays from a keyboard too.
class RockerPointerFeed : public engine::Cloneable<RockerPointerFeed> {
 public:
  [[nodiscard]] const char* type_name() const override { return "RockerPointerFeed"; }

 protected:
  void on_update() override;

 private:
  int finger_ = -1;  // the pointer followed, −1 when none is pressed
};

}  // namespace pondrix
