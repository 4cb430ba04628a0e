#include "map/level_message.h"

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <utility>

namespace pondrix {

using engine::json::Json;
using engine::json::read_field;

namespace {

// Keeps the first reason: later ones are usually consequences of it.
void note(std::string* error, const std::string& reason) {
  if (error && error->empty()) *error = reason;
}

// A float written with the fewest digits that read back as the same float (0.55, not
// 0.550000011920929), so assets stay short and hand edits stay readable.
Json number(float value) {
  char text[32];
  const auto [end, ec] = std::to_chars(text, text + sizeof text - 1, value);
  if (ec != std::errc()) return static_cast<double>(value);
  *end = '\0';
  return std::strtod(text, nullptr);
}

Json vec3_json(const glm::vec3& v) {
  return Json{{"x", number(v.x)}, {"y", number(v.y)}, {"z", number(v.z)}};
}

Json quat_json(const glm::quat& q) {
  return Json{{"x", number(q.x)}, {"y", number(q.y)}, {"z", number(q.z)}, {"w", number(q.w)}};
}

Json color_json(const glm::vec4& c) {
  return Json{{"r", number(c.r)}, {"g", number(c.g)}, {"b", number(c.b)}, {"a", number(c.a)}};
}

// A float field by the keep-absent rule. A number beyond a float's range is refused like a
// value of the wrong type: stored, 1e308 would turn into infinity and break every sum it meets.
bool read_float(const Json& in, const char* key, const std::string& what, float& field,
                std::string* error) {
  double value = field;
  if (!read_field(in, key, value)) {
    note(error, "\"" + what + "\" is not a number");
    return false;
  }
  if (!std::isfinite(value) || std::abs(value) > std::numeric_limits<float>::max()) {
    note(error, "\"" + what + "\" is too large for a float");
    return false;
  }
  field = static_cast<float>(value);
  return true;
}

// Reads named float components of a nested object with the same keep-absent rule.
template <std::size_t N>
bool read_components(const Json& in, const char* key, const char* const (&names)[N],
                     float* const (&targets)[N], std::string* error) {
  const auto it = in.find(key);
  if (it == in.end()) return true;
  if (!it->is_object()) {
    note(error, std::string("\"") + key + "\" is not an object");
    return false;
  }
  bool ok = true;
  for (std::size_t i = 0; i < N; ++i) {
    ok = read_float(*it, names[i], std::string(key) + "." + names[i], *targets[i], error) && ok;
  }
  return ok;
}

bool read_vec3(const Json& in, const char* key, glm::vec3& v, std::string* error) {
  return read_components(in, key, {"x", "y", "z"}, {&v.x, &v.y, &v.z}, error);
}

template <typename Enum>
bool read_enum(const Json& in, const char* key, Enum& field, int count, std::string* error) {
  int value = static_cast<int>(field);
  if (!read_field(in, key, value)) {
    note(error, std::string("\"") + key + "\" is not an integer");
    return false;
  }
  if (value < 0 || value >= count) {
    note(error, std::string("\"") + key + "\" " + std::to_string(value) + " is outside 0.." +
                    std::to_string(count - 1));
    return false;
  }
  field = static_cast<Enum>(value);
  return true;
}

}  // namespace

void to_json(Json& out, const level_item_message& item) {
  out = Json::object();
  out["item_name"] = item.item_name;
  out["position"] = vec3_json(item.position);
  out["rotation"] = quat_json(item.rotation);
  out["scale"] = vec3_json(item.scale);
  out["group"] = static_cast<int>(item.group);
  out["type"] = static_cast<int>(item.type);
  out["trigger"] = item.trigger;
}

void to_json(Json& out, const LevelMessage& level) {
  out = Json::object();
  // A zero field of view and a zero root scale are a record's "not set" (the camera keeps its
  // own, the board scale 1); they are left out, so that a zero in a file is always a mistake.
  if (level.camera_size != 0) out["camera_size"] = number(level.camera_size);
  out["player_color"] = color_json(level.player_color);
  Json root;
  to_json(root, level.root);
  if (level.root.scale == glm::vec3(0.0f)) root.erase("scale");
  out["root"] = std::move(root);
  Json list = Json::array();
  for (const auto& item : level.message) {
    Json entry;
    to_json(entry, item);
    list.push_back(std::move(entry));
  }
  out["message"] = std::move(list);
}

bool read_json(const Json& in, level_item_message& item, std::string* error) {
  if (!in.is_object()) {
    note(error, "an item is not an object");
    return false;
  }
  bool ok = true;
  if (!read_field(in, "item_name", item.item_name)) {
    note(error, "\"item_name\" is not a string");
    ok = false;
  }
  ok = read_vec3(in, "position", item.position, error) && ok;
  ok = read_components(in, "rotation", {"x", "y", "z", "w"},
                       {&item.rotation.x, &item.rotation.y, &item.rotation.z, &item.rotation.w},
                       error) &&
       ok;
  ok = read_vec3(in, "scale", item.scale, error) && ok;
  ok = read_enum(in, "group", item.group, kTypeCount, error) && ok;
  ok = read_enum(in, "type", item.type, kTypeCount, error) && ok;
  if (!read_field(in, "trigger", item.trigger)) {
    note(error, "\"trigger\" is not a boolean");
    ok = false;
  }
  return ok;
}

bool read_json(const Json& in, LevelMessage& level, std::string* error) {
  if (!in.is_object()) {
    note(error, "the level is not an object");
    return false;
  }
  bool ok = true;
  ok = read_float(in, "camera_size", "camera_size", level.camera_size, error) && ok;
  ok = read_components(in, "player_color", {"r", "g", "b", "a"},
                       {&level.player_color.r, &level.player_color.g, &level.player_color.b,
                        &level.player_color.a},
                       error) &&
       ok;
  if (const auto root = in.find("root"); root != in.end()) {
    std::string reason;
    if (!read_json(*root, level.root, &reason)) {
      note(error, "root: " + reason);
      ok = false;
    }
  }
  if (const auto list = in.find("message"); list != in.end()) {
    if (!list->is_array()) {
      note(error, "\"message\" is not an array");
      ok = false;
    } else {
      std::vector<level_item_message> items;
      items.reserve(list->size());
      for (std::size_t i = 0; i < list->size(); ++i) {
        level_item_message item;
        std::string reason;
        if (!read_json((*list)[i], item, &reason)) {
          note(error, "item " + std::to_string(i) + ": " + reason);
          ok = false;
        }
        items.push_back(std::move(item));
      }
      level.message = std::move(items);
    }
  }
  return ok;
}

std::optional<LevelMessage> parse_level_message(std::string_view text, std::string* error) {
  return engine::json::parse_record<LevelMessage>(text, error);
}

std::string level_message_text(const LevelMessage& level) {
  Json head;
  to_json(head, level);
  const Json items = std::move(head["message"]);
  head.erase("message");
  // Everything but the item list on the first lines, then one item per line.
  std::string text = engine::json::dump(head);
  text.pop_back();  // the closing brace; the list is the last field
  text += ",\n\"message\":[";
  for (std::size_t i = 0; i < items.size(); ++i) {
    text += i == 0 ? "\n" : ",\n";
    text += engine::json::dump(items[i]);
  }
  text += "\n]}\n";
  return text;
}

}  // namespace pondrix
