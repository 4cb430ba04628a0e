/*
 * Converts the skin table to and from JSON. parse_player_skin hands the text to the engine's
 * parse_record; the table reader calls the entry reader for each array element and puts the
 * element's position before its reason. The readers carry on after a bad value inside an entry, so
 * one pass reads what it can, but only the first reason is reported.
 */
#include "map/player_skin.h"

namespace pondrix {

using engine::json::Json;
using engine::json::read_field;

namespace {

void note_first(std::string* error, const std::string& reason) {
  if (error && error->empty()) *error = reason;
}

}  // namespace

void to_json(Json& out, const skin_data& skin) {
  out = Json::object();
  out["selling"] = skin.selling;
  out["selling_type"] = static_cast<int>(skin.selling_type);
  out["use_texture"] = skin.use_texture;
  out["use_material"] = skin.use_material;
  out["use_mesh"] = skin.use_mesh;
}

void to_json(Json& out, const player_skin& table) {
  out = Json::object();
  Json list = Json::array();
  for (const auto& skin : table.skin_data) {
    Json item;
    to_json(item, skin);
    list.push_back(std::move(item));
  }
  out["skin_data"] = std::move(list);
}

bool read_json(const Json& in, skin_data& skin, std::string* error) {
  if (!in.is_object()) {
    note_first(error, "a skin entry is not an object");
    return false;
  }
  bool ok = true;
  const auto field = [&](const char* key, auto& target) {
    if (!read_field(in, key, target)) {
      note_first(error, std::string("skin key \"") + key + "\" has the wrong type");
      ok = false;
    }
  };
  field("selling", skin.selling);
  // Starting from the present value lets an absent key pass the range check unchanged; a 3 is
  // refused and selling_type keeps what it had.
  int type = static_cast<int>(skin.selling_type);
  field("selling_type", type);
  if (type < 0 || type > 2) {
    note_first(error, "skin \"selling_type\" " + std::to_string(type) + " is not 0, 1 or 2");
    ok = false;
  } else {
    skin.selling_type = static_cast<Store_Item_Unlock_Type>(type);
  }
  field("use_texture", skin.use_texture);
  field("use_material", skin.use_material);
  field("use_mesh", skin.use_mesh);
  return ok;
}

bool read_json(const Json& in, player_skin& table, std::string* error) {
  if (!in.is_object()) {
    note_first(error, "the skin table is not an object");
    return false;
  }
  const auto it = in.find("skin_data");
  // No key means no change: the table keeps its list and the read counts as a success.
  if (it == in.end()) return true;
  if (!it->is_array()) {
    note_first(error, "\"skin_data\" is not an array");
    return false;
  }
  bool ok = true;
  std::vector<skin_data> list;
  list.reserve(it->size());
  for (std::size_t i = 0; i < it->size(); ++i) {
    skin_data skin;
    std::string reason;
    if (!read_json((*it)[i], skin, &reason)) {
      note_first(error, "skin " + std::to_string(i) + ": " + reason);
      ok = false;
    }
    // A faulty entry is still added, since position is the skin's index: dropping entry 1 would
    // turn skin 2 into skin 1.
    list.push_back(std::move(skin));
  }
  table.skin_data = std::move(list);
  return ok;
}

std::optional<player_skin> parse_player_skin(std::string_view text, std::string* error) {
  return engine::json::parse_record<player_skin>(text, error);
}

}  // namespace pondrix
