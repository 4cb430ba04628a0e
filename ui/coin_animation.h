#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <random>
#include <vector>

#include "engine/anim/curve.h"
#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/core/object.h"

namespace engine {
class GameObject;
}

namespace pondrix {

struct CoinFlightDesign;

// The burst of coins that flies from a closed reward dialog to the currency counter, one per
// scene. A flight spawns its coins in waves that grow by one coin and shrink again (1, 2, …, 11,
// …, 2 for 20 waves), each coin scattered around the start and tumbling, and ends when every coin
// has arrived: then UIEvent Default_Currency redraws the counters and `finished` runs.
//
// Positions are in the interface's world units, a hundred canvas units each, so that the
// designer's distances and speeds read the same on any window: an element's position is the
// centre of its rectangle (see interface_position). Coins are copies of the flight's template,
// children of this component's object, which should cover the canvas and be drawn last.
//
// `finished` and `delay_show` belong to the one component, not to a flight: a flight started
// without a callback keeps the one an earlier flight left pending, a delay once set applies to
// every later flight, and of two overlapping flights the first to end runs the callback.
class CoinAnimation : public engine::Component {
 public:
  static constexpr int kMaxWaves = 20;
  // Canvas units per world unit of the interface.
  static constexpr float kCanvasUnitsPerUnit = 100;

  // The scene's flight: the first one to reach its first frame. Empty once it is destroyed.
  [[nodiscard]] static CoinAnimation* Instance() { return instance.get(); }

  // Designer values.
  // Seconds between two spawn waves (it has nothing to do with the coins' spin).
  float m_rotate = 0.03f;
  // Divisor of the flight's distance: the rate factor is distance ÷ move_speed, so a flight
  // twice as long advances twice as fast per second.
  float move_speed = 10;
  // Progress (0..1) to a speed factor; never below 0.1 (an empty curve reads 0: that floor).
  engine::KeyCurve move_speed_curve;
  // Multiplier of each coin's random spin (degrees per second, 0..360 per axis).
  float rotate_speed = 3;
  // Half-width, per axis and in world units, of the random scatter of each coin's start.
  float start_offset = 1;

  // Runs once when a flight ends (cleared before it runs).
  std::function<void()> finished;
  // Real seconds between the end of a flight and `finished`.
  float delay_show = 0;

  // Takes the five designer values of the flight.
  void set_design(const CoinFlightDesign& design);

  // The entry point: a cue of Audio_Event Default_Currency, then `count` waves of copies of
  // `obj` from `start_target` to `finished_target`. `callback` replaces `finished` only when
  // set, `delay_time` replaces `delay_show` only when non-zero.
  void get_play(const engine::GameObject* obj, int count, const engine::GameObject* finished_target,
                const engine::GameObject* start_target, std::function<void()> callback,
                float delay_time, bool Isrotate);
  // Forwards to the scene's instance (logged when there is none); returns its rate factor.
  static float play(const engine::GameObject* obj, const engine::Vec3& source,
                    const engine::Vec3& target, int count, bool Isrotate);
  // Starts one flight and returns its rate factor. `count` is held to 1..20 waves. A flight
  // that cannot advance (start and target coincide, or no template) ends at once: the
  // counters redraw and `finished` runs, after `delay_show` if it is set.
  float start_animation(const engine::GameObject* obj, const engine::Vec3& source,
                        const engine::Vec3& target, int count, bool Isrotate);

  // Coins of wave `wave` (from 0) of a flight of `count` waves.
  [[nodiscard]] static int wave_size(int wave, int count);
  // Where an element sits, in world units: the centre of its rectangle for an interface
  // element, its world position for anything else.
  [[nodiscard]] static engine::Vec3 interface_position(const engine::GameObject& object);

  // Coins flying now, over every flight (tests, benchmarks).
  [[nodiscard]] std::size_t coins_in_flight() const;

  [[nodiscard]] const char* type_name() const override { return "CoinAnimation"; }

 protected:
  void on_start() override;

 private:
  struct Coin {
    float move_progress = 0;
    engine::Handle<engine::GameObject> m_transform;
    engine::Vec3 rotate_speed{0};
    engine::Vec3 start_in{0};
    engine::Vec3 target_in{0};
  };

  using CoinList = std::vector<Coin>;

  engine::Routine fly(engine::Handle<const engine::GameObject> obj, engine::Vec3 source,
                      engine::Vec3 target, int count, bool Isrotate, float rate);
  void spawn_wave(const engine::GameObject& obj, const engine::Vec3& source,
                  const engine::Vec3& target, int size, bool Isrotate, CoinList& coins);

  static inline engine::Handle<CoinAnimation> instance;

  std::mt19937 rng_{std::random_device{}()};
  // The coin lists of the flights under way. Each flight's routine owns its list, so a flight
  // stopped with its object (deactivated, destroyed) leaves nothing behind here.
  std::vector<std::weak_ptr<const CoinList>> flights_;
};

}  // namespace pondrix
