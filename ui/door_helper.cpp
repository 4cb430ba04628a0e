/*
 * Turns typed text into a level index, and a button press into a new board. When editing ends, the
 * listener added at creation calls on_input_done, which parses the field and stores the number in
 * index; on_click_level later reads it and asks the map controller for that board. A press without
 * a valid edit therefore uses the number kept from before, 0 at first.
 */
#include "ui/door_helper.h"

#include <charconv>
#include <optional>
#include <string>
#include <string_view>

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/ui/input_field.h"
#include "map/map_controller.h"
#include "map/resources_controller.h"

namespace pondrix {
namespace {

// Whitespace is trimmed and one leading plus dropped, because from_chars does not accept it. The
// number must then fill the whole text: " +12 " gives 12, while "3a", an empty text and a value
// too large for int give nothing.
std::optional<int> parse_index(std::string_view text) {
  constexpr std::string_view kSpace = " \t\r\n";
  const std::size_t first = text.find_first_not_of(kSpace);
  if (first == std::string_view::npos) return std::nullopt;
  text = text.substr(first, text.find_last_not_of(kSpace) - first + 1);
  if (text.starts_with('+')) text.remove_prefix(1);
  int value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error != std::errc{} || end != text.data() + text.size()) return std::nullopt;
  return value;
}

}  // namespace

void DoorHelper::remap_references(const engine::CloneMap& map) {
  map.remap(input);
}

void DoorHelper::on_create() {
  if (engine::GameObject* field = game_object().find("InputField")) {
    input = field->get_component<engine::InputField>();
  }
  if (engine::InputField* field = input.get()) {
    // The listener sits on another object and may outlive this component, so it checks a handle
    // before the call.
    field->on_end_edit.add_listener([self = engine::Handle<DoorHelper>(this)](const std::string&) {
      if (self) self->on_input_done();
    });
  } else {
    engine::log_error("DoorHelper on '" + game_object().name() + "': no \"InputField\" child");
  }
}

void DoorHelper::on_input_done() {
  const engine::InputField* field = input.get();
  if (!field) return;
  if (const std::optional<int> typed = parse_index(field->text())) index = *typed;
}

void DoorHelper::on_click_level() {
  const ResourcesController* resources = ResourcesController::Instance();
  MapController* map = MapController::Instance();
  // The door builds exactly the asset asked for, so an index past the last one has no board.
  const bool exists = resources && resources->map_list.contains("Level" + std::to_string(index));
  if (!map || !exists) {
    engine::log_warning("DoorHelper: no level asset " + std::to_string(index) +
                        "; the board is unchanged");
    return;
  }
  map->create_map(index);
}

}  // namespace pondrix
