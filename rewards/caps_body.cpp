/*
 * Reads the caps text part by part, from one dash to the next. The first bad part drops the caps
 * gathered so far and returns with the error set. For example "3- 0-5" gives 3, 0, 5, while
 * "3-x-5" gives no caps and an error naming part 1.
 */
#include "rewards/caps_body.h"

#include <charconv>
#include <limits>
#include <system_error>

namespace pondrix {
namespace {

bool is_white(char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f';
}

std::string_view trim_white(std::string_view s) {
  while (!s.empty() && is_white(s.front())) s.remove_prefix(1);
  while (!s.empty() && is_white(s.back())) s.remove_suffix(1);
  return s;
}

// The part as the log shows it: short, so that a junk answer cannot flood the log.
std::string quoted(std::string_view part) {
  constexpr std::size_t kShown = 24;
  std::string out = "'";
  out += part.substr(0, kShown);
  if (part.size() > kShown) out += "...";
  return out + "'";
}

// True for an empty view as well, which is why the caller tests for an empty part first.
bool all_digits(std::string_view s) {
  for (const char c : s) {
    if (c < '0' || c > '9') return false;
  }
  return true;
}

}  // namespace

CapsBody parse_caps_body(std::string_view body) {
  CapsBody out;
  std::size_t start = 0;
  for (std::size_t index = 0; index < kCapsSlots; ++index) {
    const std::size_t dash = body.find('-', start);
    const std::string_view raw =
        body.substr(start, dash == std::string_view::npos ? std::string_view::npos : dash - start);
    const std::string_view part = trim_white(raw);
    const std::string where = "part " + std::to_string(index) + " " + quoted(raw);
    if (part.empty()) {
      out.error = where + " is empty";
    } else if (!all_digits(part)) {
      out.error = where + " is not a whole number";
    } else {
      int value = 0;
      const auto [end, ec] = std::from_chars(part.data(), part.data() + part.size(), value);
      // Only digits get here, so what can fail is the range: 2147483648 is refused, 2147483647
      // passes.
      if (ec != std::errc() || end != part.data() + part.size()) {
        out.error = where + " is larger than " + std::to_string(std::numeric_limits<int>::max());
      } else {
        out.caps.push_back(value);
      }
    }
    if (!out.ok()) {
      out.caps.clear();
      return out;
    }
    if (dash == std::string_view::npos) break;
    // After a trailing dash start equals the body's length, where substr still yields an empty
    // part: "3-" fails on part 1.
    start = dash + 1;
  }
  return out;
}

}  // namespace pondrix
