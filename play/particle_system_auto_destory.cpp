/*
 * On start, sets the object's particle system to destroy on stop; without such a system, it does
 * nothing.
 */
#include "play/particle_system_auto_destory.h"

#include "engine/core/game_object.h"
#include "engine/render/particle_system.h"

namespace pondrix {

void ParticleSystemAutoDestory::on_start() {
  if (auto* system = game_object().get_component<engine::ParticleSystem>()) {
    system->stop_action = engine::ParticleSystem::StopAction::destroy;
  }
}

}  // namespace pondrix
