#include "map/packed_level.h"

#include <bit>
#include <cstring>
#include <limits>
#include <optional>
#include <utility>

namespace pondrix {
namespace {

// `value` as a small integer that converts back to the same float, bit for bit (so not -0).
std::optional<std::int8_t> small_integer(float value) {
  if (!(value >= std::numeric_limits<std::int8_t>::min() &&
        value <= std::numeric_limits<std::int8_t>::max())) {
    return std::nullopt;
  }
  const auto whole = static_cast<std::int8_t>(value);
  if (std::bit_cast<std::uint32_t>(static_cast<float>(whole)) !=
      std::bit_cast<std::uint32_t>(value)) {
    return std::nullopt;
  }
  return whole;
}

template <typename Enum>
std::optional<std::uint8_t> small_enum(Enum value) {
  const int n = static_cast<int>(value);
  if (n < 0 || n > std::numeric_limits<std::uint8_t>::max()) return std::nullopt;
  return static_cast<std::uint8_t>(n);
}

// The index of `value` in `table`, added when new; nothing when the table is full. Floats are
// told apart by their bits, so that each comes back as it was.
template <typename T, typename Same>
std::optional<std::uint8_t> index_in(std::vector<T>& table, const T& value, Same same) {
  for (std::size_t i = 0; i < table.size(); ++i) {
    if (same(table[i], value)) return static_cast<std::uint8_t>(i);
  }
  if (table.size() > std::numeric_limits<std::uint8_t>::max()) return std::nullopt;
  table.push_back(value);
  return static_cast<std::uint8_t>(table.size() - 1);
}

}  // namespace

PackedLevel::PackedLevel(LevelMessage level)
    : camera_size_(level.camera_size),
      player_color_(level.player_color),
      root_(std::move(level.root)) {
  if (pack(level.message)) {
    names_.shrink_to_fit();
    shapes_.shrink_to_fit();
    return;
  }
  names_ = {};
  shapes_ = {};
  items_ = {};
  wide_ = std::move(level.message);
  wide_.shrink_to_fit();
}

bool PackedLevel::pack(const std::vector<level_item_message>& message) {
  items_.reserve(message.size());
  const auto same_name = [](const std::string& a, const std::string& b) { return a == b; };
  const auto same_shape = [](const Shape& a, const Shape& b) {
    static_assert(sizeof(Shape) == 7 * sizeof(float), "a shape is seven floats, no padding");
    return std::memcmp(&a, &b, sizeof(Shape)) == 0;
  };
  for (const level_item_message& item : message) {
    const std::optional<std::int8_t> x = small_integer(item.position.x);
    const std::optional<std::int8_t> y = small_integer(item.position.y);
    const std::optional<std::int8_t> z = small_integer(item.position.z);
    const std::optional<std::uint8_t> group = small_enum(item.group);
    const std::optional<std::uint8_t> type = small_enum(item.type);
    if (!x || !y || !z || !group || !type) return false;
    const std::optional<std::uint8_t> name = index_in(names_, item.item_name, same_name);
    const std::optional<std::uint8_t> shape =
        index_in(shapes_, Shape{item.rotation, item.scale}, same_shape);
    if (!name || !shape) return false;
    items_.push_back(Item{*x, *y, *z, *name, *shape, *group, *type, item.trigger});
  }
  return true;
}

LevelMessage PackedLevel::unpack() const {
  LevelMessage level;
  level.camera_size = camera_size_;
  level.player_color = player_color_;
  level.root = root_;
  if (!wide_.empty()) {
    level.message = wide_;
    return level;
  }
  level.message.reserve(items_.size());
  for (const Item& item : items_) {
    const Shape& shape = shapes_[item.shape];
    level.message.emplace_back(names_[item.name], glm::vec3(item.x, item.y, item.z), shape.rotation,
                               shape.scale, static_cast<Group>(item.group),
                               static_cast<Type>(item.type), item.trigger);
  }
  return level;
}

}  // namespace pondrix
