#pragma once

#include <optional>
#include <string_view>

#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/physics/trigger_listener.h"

namespace pondrix {

class SuccessHelper;

// On the result screen's sweeping pointer (a 2D body). Each zone of the sweep is a 2D trigger
// named by its multiplier ("2", "3", ...): when the pointer enters one, the result screen takes
// that multiplier.
class SuccessRandomHelper : public engine::Component, public engine::TriggerListener2D {
 public:
  // The result screen above the pointer, found when this is created.
  engine::Handle<SuccessHelper> papa;

  void on_trigger_enter_2d(engine::Collider2D& other) override;

  // The multiplier a zone's name stands for: a whole decimal number from 1 up, nothing else.
  [[nodiscard]] static std::optional<int> zone_multiplier(std::string_view name);

  [[nodiscard]] const char* type_name() const override { return "SuccessRandomHelper"; }

 protected:
  void on_create() override;
};

}  // namespace pondrix
