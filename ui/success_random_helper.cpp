/*
 * Reads a multiplier from the name of each zone the pointer enters and hands it to the nearest
 * result screen above, so the last valid zone entered decides the value.
 */
#include "ui/success_random_helper.h"

#include <charconv>
#include <string>

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/physics/collider_2d.h"
#include "ui/success_helper.h"

namespace pondrix {

void SuccessRandomHelper::on_create() {
  for (const engine::GameObject* o = game_object().parent(); o && !papa; o = o->parent()) {
    papa = engine::Handle<SuccessHelper>(o->get_component<SuccessHelper>());
  }
  if (!papa) engine::log_error("SuccessRandomHelper: no result screen above the pointer");
}

void SuccessRandomHelper::on_trigger_enter_2d(engine::Collider2D& other) {
  SuccessHelper* screen = papa.get();
  if (!screen) return;
  const std::string& name = other.game_object().name();
  const std::optional<int> zoom = zone_multiplier(name);
  if (!zoom) {
    // A zone that names no multiplier would pay a wrong (or negative) reward; it is skipped.
    engine::log_error("SuccessRandomHelper: zone \"" + name + "\" is not a multiplier");
    return;
  }
  screen->update_zoom(*zoom);
}

std::optional<int> SuccessRandomHelper::zone_multiplier(std::string_view name) {
  int value = 0;
  const char* end = name.data() + name.size();
  const auto [ptr, ec] = std::from_chars(name.data(), end, value);
  // from_chars stops at the first character it cannot use, so ptr must have reached the end: "3x"
  // is refused for its tail, "+3" for its sign, "0" and "-2" for being below 1, while "12" gives
  // 12.
  if (name.empty() || ec != std::errc() || ptr != end || value < 1) return std::nullopt;
  return value;
}

}  // namespace pondrix
