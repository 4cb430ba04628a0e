#include "map/level_message_reader.h"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <string_view>
#include <system_error>

#include "map/level_validation.h"

namespace pondrix {
namespace {

// One pass over the text. Every method returns false the moment the text leaves the writer's
// shape; the caller then hands the whole text to the JSON-tree reader, which decides what it is.
class DirectLevelReader {
 public:
  explicit DirectLevelReader(std::string_view text)
      : at_(text.data()), end_(text.data() + text.size()) {}

  bool level(LevelMessage& out) {
    skip_space();
    // Which of camera_size, player_color, root and message were seen: a repeated key is left
    // to the tree reader, which keeps the last.
    unsigned seen = 0;
    const bool ok = object([&](std::string_view key) {
      if (is(key, "camera_size")) {
        // A stated 0 is refused by the tree reader's path with its own reason.
        return once(seen, 0) && real(out.camera_size) && out.camera_size != 0;
      }
      if (is(key, "player_color")) {
        glm::vec4& c = out.player_color;
        return once(seen, 1) && components("rgba", {&c.r, &c.g, &c.b, &c.a}, false);
      }
      if (is(key, "root")) return once(seen, 2) && item(out.root, true);
      if (is(key, "message")) return once(seen, 3) && items(out.message);
      return false;
    });
    skip_space();
    return ok && at_ == end_;
  }

 private:
  // Whether `key` is `word`, in a comparison the compiler lays out for the word's length.
  template <std::size_t N>
  static bool is(std::string_view key, const char (&word)[N]) {
    return key.size() == N - 1 && std::memcmp(key.data(), word, N - 1) == 0;
  }

  static bool once(unsigned& seen, int bit) {
    const unsigned mask = 1u << bit;
    if (seen & mask) return false;
    seen |= mask;
    return true;
  }

  void skip_space() {
    while (at_ != end_ && (*at_ == ' ' || *at_ == '\n' || *at_ == '\r' || *at_ == '\t')) ++at_;
  }

  bool take(char c) {
    skip_space();
    if (at_ == end_ || *at_ != c) return false;
    ++at_;
    return true;
  }

  // `member(key)` reads the value of each key; the object's braces and commas are read here.
  template <typename Member>
  bool object(Member&& member) {
    if (!take('{')) return false;
    skip_space();
    if (at_ != end_ && *at_ == '}') {
      ++at_;
      return true;
    }
    for (;;) {
      std::string_view key;
      if (!text(key) || !take(':')) return false;
      skip_space();
      if (!member(key)) return false;
      if (take('}')) return true;
      if (!take(',')) return false;
    }
  }

  // Printable ASCII without escapes; anything else is the tree reader's to judge.
  bool text(std::string_view& out) {
    if (!take('"')) return false;
    const char* start = at_;
    while (at_ != end_ && *at_ != '"') {
      const auto c = static_cast<unsigned char>(*at_);
      if (c < 0x20 || c > 0x7e || c == '\\') return false;
      ++at_;
    }
    if (at_ == end_) return false;
    out = std::string_view(start, static_cast<std::size_t>(at_ - start));
    ++at_;
    return true;
  }

  // A JSON number token; `integral` tells whether it has neither fraction nor exponent, as the
  // tree reader tells integers from floats.
  bool number_token(std::string_view& token, bool& integral) {
    skip_space();
    const char* start = at_;
    const auto digits = [&] {
      const char* from = at_;
      while (at_ != end_ && *at_ >= '0' && *at_ <= '9') ++at_;
      return at_ != from;
    };
    if (at_ != end_ && *at_ == '-') ++at_;
    if (at_ == end_) return false;
    if (*at_ == '0') {
      ++at_;
    } else if (!digits()) {
      return false;
    }
    integral = true;
    if (at_ != end_ && *at_ == '.') {
      ++at_;
      integral = false;
      if (!digits()) return false;
    }
    if (at_ != end_ && (*at_ == 'e' || *at_ == 'E')) {
      ++at_;
      integral = false;
      if (at_ != end_ && (*at_ == '+' || *at_ == '-')) ++at_;
      if (!digits()) return false;
    }
    token = std::string_view(start, static_cast<std::size_t>(at_ - start));
    return true;
  }

  // A decimal without an exponent and of at most 15 digits ("0.98", "-4.0"), as the nearest
  // double, the value from_chars gives it: its digits as a whole number and the power of ten
  // below them are both exact doubles, and a division rounds to the nearest. From_chars took a
  // fifth of the reading.
  static bool plain_decimal(std::string_view token, double& value) {
    static constexpr double kPowers[] = {1e0, 1e1, 1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                         1e8, 1e9, 1e10, 1e11, 1e12, 1e13, 1e14, 1e15};
    constexpr int kMaxDigits = 15;  // 10^15 < 2^53: any such whole number is exact
    const bool negative = token.front() == '-';
    if (negative) token.remove_prefix(1);
    std::uint64_t digits = 0;
    int count = 0;
    int fraction = -1;  // digits after the point, once it is seen
    for (const char c : token) {
      if (c == '.') {
        fraction = 0;
        continue;
      }
      if (c < '0' || c > '9' || ++count > kMaxDigits) return false;
      digits = digits * 10 + static_cast<std::uint64_t>(c - '0');
      if (fraction >= 0) ++fraction;
    }
    if (fraction < 0) return false;
    value = static_cast<double>(digits) / kPowers[fraction];
    if (negative) value = -value;
    return true;
  }

  // A float field: any number within a float's range, read through a double as the tree
  // reader does: an integer that fits 64 bits is read as one and then converted (so "-0" is
  // +0), any other number is rounded from its decimal text to the nearest double.
  bool real(float& field) {
    std::string_view token;
    bool integral = false;
    if (!number_token(token, integral)) return false;
    const char* first = token.data();
    const char* last = token.data() + token.size();
    double value = 0;
    std::int64_t whole = 0;
    std::uint64_t positive = 0;
    const auto whole_of = [&](auto& out) {
      const auto [end, ec] = std::from_chars(first, last, out);
      return ec == std::errc() && end == last;
    };
    if (integral && whole_of(whole)) {
      value = static_cast<double>(whole);
    } else if (integral && *first != '-' && whole_of(positive)) {
      value = static_cast<double>(positive);
    } else if (!integral && plain_decimal(token, value)) {
    } else {
      const auto [end, ec] = std::from_chars(first, last, value);
      if (ec != std::errc() || end != last) return false;
    }
    if (!std::isfinite(value) || std::abs(value) > std::numeric_limits<float>::max()) return false;
    field = static_cast<float>(value);
    return true;
  }

  // An enumeration: an integer token in 0..kTypeCount-1.
  template <typename Enum>
  bool enumeration(Enum& field) {
    std::string_view token;
    bool integral = false;
    if (!number_token(token, integral) || !integral || token.front() == '-') return false;
    int value = 0;
    const auto [end, ec] = std::from_chars(token.data(), token.data() + token.size(), value);
    if (ec != std::errc() || end != token.data() + token.size()) return false;
    if (value < 0 || value >= kTypeCount) return false;
    field = static_cast<Enum>(value);
    return true;
  }

  bool boolean(bool& field) {
    skip_space();
    const auto word = [&](std::string_view w) {
      if (static_cast<std::size_t>(end_ - at_) < w.size() || std::string_view(at_, w.size()) != w)
        return false;
      at_ += w.size();
      return true;
    };
    if (word("true")) {
      field = true;
      return true;
    }
    if (word("false")) {
      field = false;
      return true;
    }
    return false;
  }

  // Float components of a nested object, each named by one letter of `names`; absent ones keep
  // their value. With `zero_is_stated_unset`, a stated 0 leaves the text to the tree reader's
  // path, which refuses it with its reason.
  template <std::size_t N>
  bool components(const char (&names)[N + 1], float* const (&targets)[N],
                  bool zero_is_stated_unset) {
    unsigned seen = 0;
    return object([&](std::string_view key) {
      if (key.size() != 1) return false;
      for (std::size_t i = 0; i < N; ++i) {
        if (key[0] != names[i]) continue;
        return once(seen, static_cast<int>(i)) && real(*targets[i]) &&
               !(zero_is_stated_unset && *targets[i] == 0);
      }
      return false;
    });
  }

  bool item(level_item_message& out, bool is_root) {
    unsigned seen = 0;
    return object([&](std::string_view key) {
      if (is(key, "item_name")) {
        std::string_view name;
        if (!once(seen, 0) || !text(name)) return false;
        out.item_name.assign(name);
        return true;
      }
      if (is(key, "position")) {
        glm::vec3& v = out.position;
        return once(seen, 1) && components("xyz", {&v.x, &v.y, &v.z}, false);
      }
      if (is(key, "rotation")) {
        glm::quat& q = out.rotation;
        return once(seen, 2) && components("xyzw", {&q.x, &q.y, &q.z, &q.w}, false);
      }
      if (is(key, "scale")) {
        glm::vec3& v = out.scale;
        return once(seen, 3) && components("xyz", {&v.x, &v.y, &v.z}, is_root);
      }
      if (is(key, "group")) return once(seen, 4) && enumeration(out.group);
      if (is(key, "type")) return once(seen, 5) && enumeration(out.type);
      if (is(key, "trigger")) return once(seen, 6) && boolean(out.trigger);
      return false;
    });
  }

  // A present list replaces the record's, each element starting from an empty item.
  bool items(std::vector<level_item_message>& out) {
    std::vector<level_item_message> list;
    // Room for the items of a written asset, whose shortest take some 180 bytes of text. The
    // registry packs each record at once, so room to spare is soon given back, where regrowth
    // would move every item read so far (counting the items first took a tenth of the reading).
    constexpr std::size_t kShortestItem = 176;
    list.reserve(static_cast<std::size_t>(end_ - at_) / kShortestItem + 1);
    if (!take('[')) return false;
    if (!take(']')) {
      do {
        if (!item(list.emplace_back(), false)) return false;
      } while (take(','));
      if (!take(']')) return false;
    }
    out = std::move(list);
    return true;
  }

  const char* at_;
  const char* end_;
};

}  // namespace

std::optional<LevelMessage> read_level_direct(std::string_view text) {
  LevelMessage level;
  if (!DirectLevelReader(text).level(level)) return std::nullopt;
  return level;
}

std::optional<LevelMessage> read_level_asset(std::string_view text, std::string* problem) {
  std::optional<LevelMessage> level = read_level_direct(text);
  if (!level) return read_buildable_level(text, problem);
  // The tree reader would have read this same record; the build checks are the same too.
  if (std::string reason = level_build_problem(*level); !reason.empty()) {
    if (problem) *problem = std::move(reason);
    return std::nullopt;
  }
  return level;
}

}  // namespace pondrix
