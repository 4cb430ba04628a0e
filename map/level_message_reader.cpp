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
      if (key == "camera_size") {
        // A stated 0 is refused by the tree reader's path with its own reason.
        return once(seen, 0) && real(out.camera_size) && out.camera_size != 0;
      }
      if (key == "player_color") {
        glm::vec4& c = out.player_color;
        return once(seen, 1) && components({"r", "g", "b", "a"}, {&c.r, &c.g, &c.b, &c.a}, false);
      }
      if (key == "root") return once(seen, 2) && item(out.root, true);
      if (key == "message") return once(seen, 3) && items(out.message);
      return false;
    });
    skip_space();
    return ok && at_ == end_;
  }

 private:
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

  // Named float components of a nested object; absent ones keep their value. With
  // `zero_is_stated_unset`, a stated 0 leaves the text to the tree reader's path, which refuses
  // it with its reason.
  template <std::size_t N>
  bool components(const char* const (&names)[N], float* const (&targets)[N],
                  bool zero_is_stated_unset) {
    unsigned seen = 0;
    return object([&](std::string_view key) {
      for (std::size_t i = 0; i < N; ++i) {
        if (key != names[i]) continue;
        return once(seen, static_cast<int>(i)) && real(*targets[i]) &&
               !(zero_is_stated_unset && *targets[i] == 0);
      }
      return false;
    });
  }

  bool item(level_item_message& out, bool is_root) {
    unsigned seen = 0;
    return object([&](std::string_view key) {
      if (key == "item_name") {
        std::string_view name;
        if (!once(seen, 0) || !text(name)) return false;
        out.item_name.assign(name);
        return true;
      }
      if (key == "position") {
        glm::vec3& v = out.position;
        return once(seen, 1) && components({"x", "y", "z"}, {&v.x, &v.y, &v.z}, false);
      }
      if (key == "rotation") {
        glm::quat& q = out.rotation;
        return once(seen, 2) && components({"x", "y", "z", "w"}, {&q.x, &q.y, &q.z, &q.w}, false);
      }
      if (key == "scale") {
        glm::vec3& v = out.scale;
        return once(seen, 3) && components({"x", "y", "z"}, {&v.x, &v.y, &v.z}, is_root);
      }
      if (key == "group") return once(seen, 4) && enumeration(out.group);
      if (key == "type") return once(seen, 5) && enumeration(out.type);
      if (key == "trigger") return once(seen, 6) && boolean(out.trigger);
      return false;
    });
  }

  // A present list replaces the record's, each element starting from an empty item.
  bool items(std::vector<level_item_message>& out) {
    std::vector<level_item_message> list;
    // Room for as many items as the rest of the text names, which is each item once in a
    // written asset. Reserving by the text's length instead (some 185 bytes an item) came out a
    // little short, and the last items' regrowth left every registry record with room for
    // twice its items: 1.9 of the 3.9 MB that the shipped levels took.
    constexpr std::string_view kName = "\"item_name\"";
    std::size_t named = 0;
    for (const char* at = at_; at < end_; ++named) {
      const void* found =
          memmem(at, static_cast<std::size_t>(end_ - at), kName.data(), kName.size());
      if (!found) break;
      at = static_cast<const char*>(found) + kName.size();
    }
    list.reserve(named);
    if (!take('[')) return false;
    if (!take(']')) {
      do {
        if (!item(list.emplace_back(), false)) return false;
      } while (take(','));
      if (!take(']')) return false;
    }
    // A record is kept for the whole run: no spare room (text that names items elsewhere).
    if (list.capacity() != list.size()) list.shrink_to_fit();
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
