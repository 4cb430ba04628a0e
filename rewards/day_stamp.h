#pragma once

// The daily rewards' time stamps: whole seconds from the local epoch (Zorvane's time-stamp
// helpers), kept in the settings store as 32-bit floats. A float keeps 128 s of precision for
// present-day values, so a stamp is rounded to the nearest float that still falls on the same
// local date: a claim a minute before midnight must not read as tomorrow's.

#include <string>

namespace pondrix {

// Now, as a stamp.
[[nodiscard]] float day_stamp_now();
// Whether the stamp's local date is today. A stamp from a later date counts as today too: a
// clock set back must not open a second claim of a day already claimed.
[[nodiscard]] bool day_stamp_is_today(float stamp);
// The stamp stored under `key` (a missing key reads 0, 1970-01-01, never today).
[[nodiscard]] bool stored_stamp_is_today(const std::string& key);
void store_day_stamp(const std::string& key);

}  // namespace pondrix
