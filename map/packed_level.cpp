#include "map/packed_level.h"

#include <bit>
#include <cstring>
#include <limits>
#include <optional>
#include <utility>

#include "map/pack_bytes.h"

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

template <typename T>
void put_table(std::string& out, const std::vector<T>& table) {
  pack_bytes::put(out, static_cast<std::uint32_t>(table.size()));
  out.append(reinterpret_cast<const char*>(table.data()), table.size() * sizeof(T));
}

template <typename T>
bool take_table(std::string_view& in, std::vector<T>& table) {
  std::uint32_t size = 0;
  if (!pack_bytes::take(in, &size) || size > in.size() / sizeof(T)) return false;
  table.resize(size);
  return pack_bytes::take(in, table.data(), size);
}

void put_item(std::string& out, const level_item_message& item) {
  pack_bytes::put_text(out, item.item_name);
  pack_bytes::put(out, item.position);
  pack_bytes::put(out, item.rotation);
  pack_bytes::put(out, item.scale);
  pack_bytes::put(out, item.group);
  pack_bytes::put(out, item.type);
  pack_bytes::put(out, static_cast<std::uint8_t>(item.trigger));
}

bool take_flag(std::string_view& in, bool& flag) {
  std::uint8_t byte = 0;
  if (!pack_bytes::take(in, &byte) || byte > 1) return false;
  flag = byte == 1;
  return true;
}

bool take_item(std::string_view& in, level_item_message& item) {
  std::string_view name;
  if (!pack_bytes::take_text(in, name)) return false;
  item.item_name = name;
  return pack_bytes::take(in, &item.position) && pack_bytes::take(in, &item.rotation) &&
         pack_bytes::take(in, &item.scale) && pack_bytes::take(in, &item.group) &&
         pack_bytes::take(in, &item.type) && take_flag(in, item.trigger);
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
    items_.push_back(
        Item{*x, *y, *z, *name, *shape, *group, *type, static_cast<std::uint8_t>(item.trigger)});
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
                               static_cast<Type>(item.type), item.trigger == 1);
  }
  return level;
}

bool PackedLevel::append_bytes(std::string& out) const {
  if (!packed()) return false;
  pack_bytes::put(out, camera_size_);
  pack_bytes::put(out, player_color_);
  put_item(out, root_);
  pack_bytes::put(out, static_cast<std::uint32_t>(names_.size()));
  for (const std::string& name : names_) pack_bytes::put_text(out, name);
  put_table(out, shapes_);
  put_table(out, items_);
  return true;
}

std::optional<PackedLevel> PackedLevel::from_bytes(std::string_view in) {
  PackedLevel level;
  std::uint32_t names = 0;
  if (!pack_bytes::take(in, &level.camera_size_) || !pack_bytes::take(in, &level.player_color_) ||
      !take_item(in, level.root_) || !pack_bytes::take(in, &names) || names > in.size()) {
    return std::nullopt;
  }
  level.names_.resize(names);
  for (std::string& name : level.names_) {
    std::string_view text;
    if (!pack_bytes::take_text(in, text)) return std::nullopt;
    name = text;
  }
  if (!take_table(in, level.shapes_) || !take_table(in, level.items_) || !in.empty()) {
    return std::nullopt;
  }
  // Whatever the bytes say, unpack never reads past a table.
  for (const Item& item : level.items_) {
    if (item.name >= level.names_.size() || item.shape >= level.shapes_.size() ||
        item.trigger > 1) {
      return std::nullopt;
    }
  }
  return level;
}

}  // namespace pondrix
