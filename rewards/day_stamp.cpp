/*
 * Turns the current time into a float stamp and a stamp back into a local date, so that daily
 * claims can be compared by day. A stamp's date comes from the same conversion when it is made and
 * when it is read, which keeps both sides agreeing on where midnight lies.
 */
#include "rewards/day_stamp.h"

#include <chrono>
#include <cmath>
#include <cstdint>
#include <limits>

#include "engine/platform/settings_store.h"
#include "framework/zorvane.h"

namespace pondrix {
namespace {

std::chrono::local_days date_of_seconds(std::int64_t seconds) {
  return std::chrono::floor<std::chrono::days>(Zorvane::convert_long_to_date_time(seconds));
}

}  // namespace

float day_stamp_now() {
  const std::int64_t now = Zorvane::convert_date_time_to_long(Zorvane::now());
  const auto today = date_of_seconds(now);
  // At a spacing of 128 s the nearest float can lie 64 s off: 23:59:30 may round to 00:00:34 of
  // the next day.
  float stamp = static_cast<float>(now);
  const auto rounded = static_cast<std::int64_t>(stamp);
  if (date_of_seconds(rounded) != today) {
    // The nearest float crossed midnight; its neighbour toward now stays on today's date.
    stamp = std::nextafter(stamp, rounded > now ? -std::numeric_limits<float>::infinity()
                                                : std::numeric_limits<float>::infinity());
  }
  return stamp;
}

bool day_stamp_is_today(float stamp) {
  // NaN and infinity have no integer value, so the cast below must not see them.
  if (!std::isfinite(stamp)) return false;
  const auto today = std::chrono::floor<std::chrono::days>(Zorvane::now());
  return date_of_seconds(static_cast<std::int64_t>(stamp)) >= today;
}

bool stored_stamp_is_today(const std::string& key) {
  engine::SettingsStore& store = engine::settings();
  return store.has_key(key) && day_stamp_is_today(store.get_float(key));
}

void store_day_stamp(const std::string& key) {
  engine::settings().set_float(key, day_stamp_now());
}

}  // namespace pondrix
