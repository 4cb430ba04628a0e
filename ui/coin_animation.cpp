#include "ui/coin_animation.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <utility>
#include <vector>

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/scene.h"
#include "engine/ui/canvas.h"
#include "engine/ui/event_system.h"
#include "engine/ui/rect_transform.h"
#include "framework/design_values.h"
#include "framework/event_controller.h"

namespace pondrix {
namespace {

// Coins advance at least this fast, whatever the curve says, so every flight ends.
constexpr float kMinSpeedFactor = 0.1f;

// The canvas's size in the window it is drawn in (its reference size headless), so the points
// read here and the coins placed from them are where the player sees the elements.
engine::Vec2 drawn_size_of(const engine::GameObject& object) {
  const engine::Canvas* canvas = engine::find_canvas(object);
  if (!canvas) return engine::Canvas::kReferenceResolution;
  const auto* events = object.scene().find_service<engine::EventSystem>();
  return events ? events->canvas_size(*canvas) : canvas->reference_resolution;
}

// A uniformly random orientation (Shoemake's method).
engine::Quat random_rotation(std::mt19937& rng) {
  std::uniform_real_distribution<float> unit(0, 1);
  const float u1 = unit(rng), u2 = unit(rng), u3 = unit(rng);
  constexpr float two_pi = 2 * std::numbers::pi_v<float>;
  const float a = std::sqrt(1 - u1), b = std::sqrt(u1);
  return glm::normalize(engine::Quat(b * std::cos(two_pi * u3), a * std::sin(two_pi * u2),
                                     a * std::cos(two_pi * u2), b * std::sin(two_pi * u3)));
}

// How canvas points map to the local offsets of the coins under one parent, worked out once a
// frame for all of them.
struct CoinSpace {
  engine::LayoutFrame parent;

  explicit CoinSpace(const engine::GameObject& parent_object)
      : parent(engine::layout_frame(parent_object, drawn_size_of(parent_object))) {}

  // Puts `coin`'s pivot at `point` (world units of the interface).
  void place(engine::GameObject& coin, const engine::Vec3& point) const {
    const engine::Vec2 local =
        parent.local_point(engine::Vec2(point) * CoinAnimation::kCanvasUnitsPerUnit);
    engine::Vec2 pivot_at{0, 0};
    if (const auto* rt = coin.get_component<engine::RectTransform>()) {
      // Where the pivot would be with no offset of the coin's own.
      const engine::Rect& r = parent.rect;
      const engine::Vec2 lo = r.min + rt->anchor_min * r.size;
      const engine::Vec2 hi = r.min + rt->anchor_max * r.size;
      pivot_at = lo + (hi - lo) * rt->pivot + rt->anchored_position;
    }
    const engine::Vec2 offset = local - pivot_at;
    coin.transform().set_local_position({offset.x, offset.y, 0});
  }
};

}  // namespace

void CoinAnimation::set_design(const CoinFlightDesign& design) {
  m_rotate = design.m_rotate;
  move_speed = design.move_speed;
  move_speed_curve = design.move_speed_curve;
  rotate_speed = design.rotate_speed;
  start_offset = design.start_offset;
}

void CoinAnimation::on_start() {
  if (!instance) instance = engine::Handle<CoinAnimation>(this);
}

int CoinAnimation::wave_size(int wave, int count) {
  const int half = count / 2;
  const int n = wave < half ? wave : 2 * half - wave;
  return n + 1;
}

engine::Vec3 CoinAnimation::interface_position(const engine::GameObject& object) {
  if (!engine::find_canvas(object) || !object.get_component<engine::RectTransform>()) {
    return object.transform().position();
  }
  const engine::LayoutFrame frame = engine::layout_frame(object, drawn_size_of(object));
  const engine::Vec2 centre = frame.canvas_point(frame.rect.center()) / kCanvasUnitsPerUnit;
  return {centre.x, centre.y, 0};
}

void CoinAnimation::get_play(const engine::GameObject* obj, int count,
                             const engine::GameObject* finished_target,
                             const engine::GameObject* start_target, std::function<void()> callback,
                             float delay_time, bool Isrotate) {
  EventController::SendMessage(Audio_Event::Default_Currency);
  if (callback) finished = std::move(callback);
  if (delay_time != 0) delay_show = delay_time;
  if (!finished_target || !start_target) {
    // Nowhere to fly: the flight ends at once so that whoever waits for it still gets its end.
    engine::log_warning("CoinAnimation: a flight without a start or a target ends at once");
    start_animation(obj, {0, 0, 0}, {0, 0, 0}, count, Isrotate);
    return;
  }
  start_animation(obj, interface_position(*start_target), interface_position(*finished_target),
                  count, Isrotate);
}

float CoinAnimation::play(const engine::GameObject* obj, const engine::Vec3& source,
                          const engine::Vec3& target, int count, bool Isrotate) {
  CoinAnimation* self = Instance();
  if (!self) {
    engine::log_error("CoinAnimation: no coin flight in the scene");
    return 0;
  }
  return self->start_animation(obj, source, target, count, Isrotate);
}

float CoinAnimation::start_animation(const engine::GameObject* obj, const engine::Vec3& source,
                                     const engine::Vec3& target, int count, bool Isrotate) {
  float rate = glm::distance(source, target) / move_speed;
  if (!std::isfinite(rate) || rate < 0) rate = 0;
  if (!obj && rate > 0) {
    engine::log_warning("CoinAnimation: no coin template; the flight ends at once");
    rate = 0;
  }
  count = std::clamp(count, 1, kMaxWaves);
  // Drawn over its siblings (the dialogs the coins come from are made after it).
  if (rate > 0) game_object().set_as_last_sibling();
  start_routine(
      fly(engine::Handle<const engine::GameObject>(obj), source, target, count, Isrotate, rate));
  return rate;
}

void CoinAnimation::spawn_wave(const engine::GameObject& obj, const engine::Vec3& source,
                               const engine::Vec3& target, int size, bool Isrotate,
                               CoinList& coins) {
  std::uniform_real_distribution<float> turn(0, 360);
  std::uniform_real_distribution<float> scatter(-start_offset, start_offset);
  engine::GameObject& parent = game_object();
  const CoinSpace space(parent);
  for (int i = 0; i < size; ++i) {
    Coin coin;
    engine::GameObject& copy = scene().instantiate(obj, &parent);
    if (!Isrotate) {
      const float r1 = turn(rng_), r2 = turn(rng_), r3 = turn(rng_);
      coin.rotate_speed = engine::Vec3(r1, r2, r3) * rotate_speed;
      space.place(copy, source);
      copy.transform().set_local_rotation(random_rotation(rng_));
    }
    copy.set_active(true);
    copy.transform().set_local_scale({1, 1, 1});
    const float u1 = scatter(rng_), u2 = scatter(rng_), u3 = scatter(rng_);
    coin.start_in = source + engine::Vec3(u1, u2, u3);
    coin.target_in = target;
    coin.m_transform = engine::Handle<engine::GameObject>(copy);
    coins.push_back(std::move(coin));
  }
}

std::size_t CoinAnimation::coins_in_flight() const {
  std::size_t n = 0;
  for (const auto& flight : flights_) {
    if (const auto coins = flight.lock()) n += coins->size();
  }
  return n;
}

engine::Routine CoinAnimation::fly(engine::Handle<const engine::GameObject> obj,
                                   engine::Vec3 source, engine::Vec3 target, int count,
                                   bool Isrotate, float rate) {
  const auto list = std::make_shared<CoinList>();
  CoinList& coins = *list;
  std::erase_if(flights_, [](const auto& f) { return f.expired(); });
  flights_.emplace_back(list);
  int wave = 0;
  float wave_timer = 0;
  // A flight that cannot advance would never arrive: it spawns nothing and ends now.
  if (rate <= 0) wave = count;
  while (wave < count || !coins.empty()) {
    const float dt = time().delta_time;
    if (wave < count && wave_timer <= 0) {
      if (const engine::GameObject* original = obj.get()) {
        spawn_wave(*original, source, target, wave_size(wave, count), Isrotate, coins);
      }
      wave_timer = m_rotate;
      ++wave;
    } else {
      wave_timer -= dt;
    }

    const CoinSpace space(game_object());
    for (std::size_t i = coins.size(); i-- > 0;) {
      Coin& coin = coins[i];
      engine::GameObject* sprite = coin.m_transform.get();
      if (sprite) {
        const float t = std::clamp(coin.move_progress, 0.0f, 1.0f);
        space.place(*sprite, glm::mix(coin.start_in, coin.target_in, t));
        engine::Transform& tr = sprite->transform();
        tr.set_local_rotation(tr.local_rotation() *
                              engine::quat_from_euler(coin.rotate_speed * dt));
      }
      const float curve = move_speed_curve.evaluate(coin.move_progress);
      coin.move_progress += std::max(curve, kMinSpeedFactor) * rate * dt;
      // A coin whose sprite went away with something else has arrived as far as the flight
      // is concerned.
      if (coin.move_progress >= 1 || !sprite) {
        if (sprite) engine::destroy(*sprite);
        coins.erase(coins.begin() + static_cast<std::ptrdiff_t>(i));
      }
    }
    if (wave < count || !coins.empty()) co_await engine::next_frame();
  }

  EventController::SendMessage(UIEvent::Default_Currency);
  if (!finished) co_return;
  if (delay_show != 0) {
    co_await engine::wait_realtime(delay_show);
    if (!finished) co_return;
  }
  // Cleared before it runs: the callback may start the next flight with a callback of its own.
  std::function<void()> then = std::move(finished);
  finished = nullptr;
  then();
}

}  // namespace pondrix
