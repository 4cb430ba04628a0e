#pragma once

#include "engine/core/component.h"

namespace pondrix {

// On one-shot effect templates: the copy destroys its object when its particle system stops, so
// pooled effects are never handed back to the pool.
class ParticleSystemAutoDestory : public engine::Cloneable<ParticleSystemAutoDestory> {
 public:
  [[nodiscard]] const char* type_name() const override { return "ParticleSystemAutoDestory"; }

 protected:
  void on_start() override;
};

}  // namespace pondrix
