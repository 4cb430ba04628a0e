#include "play/lock_on_sensor_motion.h"

#include "engine/core/game_object.h"
#include "engine/core/transform.h"
#include "engine/render/soft_body.h"

namespace pondrix {

void LockOnSensorMotion::on_start() {
  m_initLocalPos = transform().local_position();
}

void LockOnSensorMotion::on_late_update() {
  // The rest point follows the parent's position and turn only, as the decoration was placed.
  engine::Vec3 rest = m_initLocalPos;
  if (const engine::Transform* parent = transform().parent()) {
    rest = parent->position() + parent->rotation() * m_initLocalPos;
  }
  const engine::SoftBodySensor* sensor = m_sensor.get();
  transform().set_position(sensor ? sensor->displaced_position(rest) : rest);
}

}  // namespace pondrix
