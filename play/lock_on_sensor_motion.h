#pragma once

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/core/object.h"

namespace engine {
class SoftBodySensor;
}

namespace pondrix {

// Keeps a decoration glued to a wobbling soft-body surface: every frame, after the frame's
// updates and tweens, the point where the decoration rests under its parent is moved to where
// the sensor shows that point under the current deformation.
class LockOnSensorMotion : public engine::Cloneable<LockOnSensorMotion> {
 public:
  // Designer-set sensor of the soft-body deformer. Without one the decoration stays at rest.
  engine::Handle<engine::SoftBodySensor> m_sensor;

  [[nodiscard]] const engine::Vec3& init_local_position() const { return m_initLocalPos; }

  [[nodiscard]] const char* type_name() const override { return "LockOnSensorMotion"; }

 protected:
  void on_start() override;
  void on_late_update() override;

 private:
  engine::Vec3 m_initLocalPos{0};
};

}  // namespace pondrix
