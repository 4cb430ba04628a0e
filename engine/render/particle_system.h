#pragma once

#include <cstdint>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/math.h"

namespace engine {

// A value drawn uniformly from [min, max] for each particle; one number means a constant.
struct ParticleRange {
  ParticleRange(float value = 0) : min(value), max(value) {}  // NOLINT: a constant reads as one
  ParticleRange(float lo, float hi) : min(lo), max(hi) {}
  float min;
  float max;
};

// `count` particles at once when the system's time passes `time` (once per cycle).
struct ParticleBurst {
  float time = 0;
  int count = 0;
};

// One live particle, in world space. `color` and `size` are the values to draw this frame.
struct Particle {
  Vec3 position{0};
  Vec3 velocity{0};
  Vec4 color{1};
  float size = 1;
  float age = 0;
  float lifetime = 1;
  Vec4 start_color{1};
  float start_size = 1;
};

// Emits particles from its object and simulates them on game time. Everything it draws comes from
// its seeded generator and the frame times, so the same frames give the same particles.
//
// Particles leave along the object's forward axis (its local z) within a cone, from a disc around
// the object's position, and live in world space: moving the object later does not move them.
// Systems on descendant objects are its child systems: play, stop and is_alive reach them too.
//
// A cycle lasts `duration` seconds: bursts fire and the rate emits during it. A system that does
// not loop stops emitting at the end of its cycle; it is alive while it emits or has particles
// (its child systems included). When it stops being alive, its stop action runs once.
class ParticleSystem : public Cloneable<ParticleSystem> {
 public:
  enum class StopAction { none, disable, destroy };

  float duration = 1;
  bool looping = false;
  // Plays from the start (with no particles) each time the object becomes active.
  bool play_on_awake = true;
  float rate_over_time = 0;  // particles per second
  std::vector<ParticleBurst> bursts;
  int max_particles = 1000;

  ParticleRange start_lifetime{1};
  ParticleRange start_speed{5};
  ParticleRange start_size{1};
  Vec4 start_color{1, 1, 1, 1};
  // Multipliers of the start alpha and size reached at the end of a particle's life.
  float end_alpha = 1;
  float end_size = 1;
  // Times the standard gravity (9.81 down the world's y axis).
  float gravity_modifier = 0;
  float cone_angle = 25;  // degrees from the forward axis
  float cone_radius = 0;  // of the emitting disc

  std::uint32_t seed = 1;
  StopAction stop_action = StopAction::none;

  // Starts a cycle from time 0 (the generator from `seed`), keeping the particles already out.
  // Playing a system that plays changes nothing.
  void play(bool with_children = true);
  // Stops emitting; the particles out live their lives.
  void stop(bool with_children = true);
  // Removes every particle at once.
  void clear(bool with_children = true);

  [[nodiscard]] bool is_emitting() const { return emitting_; }
  [[nodiscard]] bool is_alive(bool with_children = true) const;
  [[nodiscard]] const std::vector<Particle>& particles() const { return particles_; }
  // Seconds into the current cycle.
  [[nodiscard]] double cycle_time() const { return time_; }

  // Advances the system by `seconds` (the frame update does this with the frame's game time).
  void simulate(double seconds);

  [[nodiscard]] const char* type_name() const override { return "ParticleSystem"; }

 protected:
  void on_enable() override;
  void on_update() override;

 private:
  void emit(int count, double emit_time, double frame_end);
  [[nodiscard]] float next_unit();  // uniform in [0, 1)
  [[nodiscard]] float draw(const ParticleRange& r) { return r.min + (r.max - r.min) * next_unit(); }
  void check_stopped();

  std::vector<Particle> particles_;
  std::uint64_t rng_ = 0;
  double time_ = 0;
  double rate_carry_ = 0;  // fraction of a particle owed by the rate
  std::size_t next_burst_ = 0;
  std::vector<ParticleBurst> burst_order_;  // `bursts` by time, taken at play
  bool emitting_ = false;
  bool armed_ = false;  // played since the stop action last ran
};

}  // namespace engine
