/*
 * Runs a particle emitter on its own clock. play() on an idle system resets the clock, the
 * generator and a time-sorted copy of the bursts. Each step then moves the particles already out,
 * drops the expired, emits what the elapsed slice of the cycle owes, and sets the drawn colour and
 * size from age. New particles are aged to the frame's end, so a long frame does not bunch them at
 * the origin.
 */
#include "engine/render/particle_system.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "engine/core/game_object.h"
#include "engine/core/scene.h"

namespace engine {
namespace {

constexpr float kGravity = 9.81f;

template <typename Fn>
void for_each_system(ParticleSystem& root, bool with_children, Fn fn) {
  if (!with_children) {
    fn(root);
    return;
  }
  std::vector<ParticleSystem*> systems;
  root.game_object().get_components_in_children(systems, /*include_inactive=*/false);
  // The search skips inactive objects, so the root may be missing from its own result; it is still
  // served, and only once.
  if (std::find(systems.begin(), systems.end(), &root) == systems.end()) fn(root);
  for (ParticleSystem* s : systems) fn(*s);
}

}  // namespace

void ParticleSystem::play(bool with_children) {
  for_each_system(*this, with_children, [](ParticleSystem& s) {
    if (s.emitting_) return;
    s.emitting_ = true;
    s.armed_ = true;
    s.time_ = 0;
    s.rate_carry_ = 0;
    s.next_burst_ = 0;
    s.rng_ = s.seed;
    // simulate() walks this copy with a single index, so it must be in time order; bursts at equal
    // times keep their order in `bursts`. Later edits to `bursts` wait for the next restart.
    s.burst_order_ = s.bursts;
    std::stable_sort(
        s.burst_order_.begin(), s.burst_order_.end(),
        [](const ParticleBurst& a, const ParticleBurst& b) { return a.time < b.time; });
  });
}

void ParticleSystem::stop(bool with_children) {
  for_each_system(*this, with_children, [](ParticleSystem& s) { s.emitting_ = false; });
}

void ParticleSystem::clear(bool with_children) {
  for_each_system(*this, with_children, [](ParticleSystem& s) { s.particles_.clear(); });
}

bool ParticleSystem::is_alive(bool with_children) const {
  if (emitting_ || !particles_.empty()) return true;
  if (!with_children) return false;
  std::vector<ParticleSystem*> systems;
  game_object().get_components_in_children(systems, /*include_inactive=*/false);
  return std::any_of(systems.begin(), systems.end(), [this](const ParticleSystem* s) {
    return s != this && (s->emitting_ || !s->particles_.empty());
  });
}

void ParticleSystem::on_enable() {
  if (!play_on_awake) return;
  particles_.clear();
  // play() returns early on a system that is emitting, so the flag is dropped first to force a
  // restart. Child systems are left to their own on_enable().
  emitting_ = false;
  play(/*with_children=*/false);
}

void ParticleSystem::on_update() {
  simulate(time().delta_time);
  check_stopped();
}

float ParticleSystem::next_unit() {
  // splitmix64: any seed, zero included, gives a full-period stream.
  std::uint64_t z = (rng_ += 0x9E3779B97F4A7C15ull);
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
  z ^= z >> 31;
  // The top 24 bits fit a float exactly, so the largest result is 16777215/16777216 and 1 is never
  // reached.
  return static_cast<float>(z >> 40) * (1.0f / 16777216.0f);
}

void ParticleSystem::emit(int count, double emit_time, double frame_end) {
  const Transform& tr = transform();
  const Vec3 origin = tr.position();
  const Quat rotation = tr.rotation();
  const Vec3 gravity(0, -kGravity * gravity_modifier, 0);
  const float half_angle = glm::radians(std::clamp(cone_angle, 0.0f, 180.0f));
  // Emitted during this frame: aged by the part of the frame after their moment.
  const float age = static_cast<float>(std::max(0.0, frame_end - emit_time));
  for (int i = 0; i < count && static_cast<int>(particles_.size()) < max_particles; ++i) {
    // Each particle takes its draws in a fixed order; changing that order changes the picture a
    // seed gives.
    const float phi = next_unit() * 2.0f * std::numbers::pi_v<float>;
    const float theta = next_unit() * half_angle;
    // The square root spreads spots evenly over the disc's area: a draw of 0.25 gives half the
    // radius, which encloses a quarter of the area.
    const float r = cone_radius * std::sqrt(next_unit());
    const Vec3 dir_local(std::sin(theta) * std::cos(phi), std::sin(theta) * std::sin(phi),
                         std::cos(theta));
    const Vec3 spot_local(r * std::cos(phi), r * std::sin(phi), 0);
    Particle p;
    p.lifetime = std::max(0.0f, draw(start_lifetime));
    p.velocity = rotation * dir_local * draw(start_speed);
    p.start_size = draw(start_size);
    p.start_color = start_color;
    p.position = origin + rotation * spot_local + p.velocity * age + 0.5f * gravity * age * age;
    p.velocity += gravity * age;
    p.age = age;
    p.color = p.start_color;
    p.size = p.start_size;
    if (p.age < p.lifetime) particles_.push_back(p);
  }
}

void ParticleSystem::simulate(double seconds) {
  if (seconds <= 0) return;
  const float dt = static_cast<float>(seconds);
  const Vec3 gravity(0, -kGravity * gravity_modifier, 0);

  // Particles already out move first; the ones emitted below are placed where they are by the end
  // of the frame.
  for (Particle& p : particles_) {
    p.velocity += gravity * dt;
    p.position += p.velocity * dt;
    p.age += dt;
  }
  // Done before emitting, so the expired free room under `max_particles`.
  std::erase_if(particles_, [](const Particle& p) { return p.age >= p.lifetime; });

  if (emitting_) {
    // A zero duration would leave the loop below making no progress, so a cycle lasts at least
    // 0.0001 s.
    const double cycle = std::max(1e-4, static_cast<double>(duration));
    double from = time_;
    double left = seconds;
    // One cycle at a time, so that a long frame fires each burst of each cycle it passes.
    while (left > 0 && emitting_) {
      // With a 1 s cycle, from 0.9 and left 0.3, this pass runs to 1.0 with frame_end 1.2; if
      // looping, the next runs from 0 to 0.2 with frame_end 0.2.
      const double to = std::min(from + left, cycle);
      const double frame_end = to + (left - (to - from));  // this frame's end, in cycle time
      while (next_burst_ < burst_order_.size() && burst_order_[next_burst_].time <= to) {
        const ParticleBurst& b = burst_order_[next_burst_++];
        emit(b.count, std::max<double>(b.time, from), frame_end);
      }
      if (rate_over_time > 0) {
        // At rate 10 with 0.5 carried, the slice from 0.25 to 0.5 owes 3.0: three particles leave
        // at 0.3, 0.4 and 0.5, and nothing is carried on.
        const double owed = rate_carry_ + (to - from) * rate_over_time;
        const int n = static_cast<int>(owed);
        for (int k = 0; k < n; ++k) {
          const double at = from + (k + 1 - rate_carry_) / rate_over_time;
          emit(1, at, frame_end);
        }
        rate_carry_ = owed - n;
      }
      // Short of the cycle's end, the frame is used up: no rounding remainder can spin the loop.
      left = to >= cycle ? left - (to - from) : 0;
      from = to;
      if (to >= cycle) {
        if (looping) {
          from = 0;
          next_burst_ = 0;
        } else {
          emitting_ = false;
        }
      }
    }
    time_ = from;
  }

  for (Particle& p : particles_) {
    const float f = p.lifetime > 0 ? std::clamp(p.age / p.lifetime, 0.0f, 1.0f) : 1.0f;
    // Worked out from the start values each time, so the fade does not compound: end_alpha 0 at
    // half life gives half the start alpha.
    p.color = p.start_color;
    p.color.a *= 1.0f + (end_alpha - 1.0f) * f;
    p.size = p.start_size * (1.0f + (end_size - 1.0f) * f);
  }
}

void ParticleSystem::check_stopped() {
  if (!armed_ || stop_action == StopAction::none || is_alive(/*with_children=*/true)) return;
  armed_ = false;
  if (stop_action == StopAction::destroy) {
    scene().destroy(game_object());
  } else {
    game_object().set_active(false);
  }
}

}  // namespace engine
