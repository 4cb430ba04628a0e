#pragma once

// The names of the board-item templates that level records may ask for. The level toolkit
// checks records against this list and the asset registry builds its templates from it, so a
// name the toolkit accepts is a name the game can copy.

#include <array>
#include <string>
#include <string_view>
#include <vector>

namespace pondrix {

inline constexpr std::string_view kGroundTriggerName = "GroundTrigger";
inline constexpr std::string_view kGroundDefaultName = "GroundDefault";
// Slideway templates are this prefix followed by a `Type` member name (MapItemCharlie).
inline constexpr std::string_view kMapItemPrefix = "MapItem";

// The 26 `Type` (and `Group`) member names, in value order.
inline constexpr std::array<std::string_view, 26> kTypeNames = {
    "Alpha",  "Bravo", "Charlie", "Delta",  "Echo",     "Florida", "Golf",   "Hotel",  "Irene",
    "Juliet", "Kilo",  "Lima",    "Mike",   "November", "Osacr",   "Papa",   "Quebec", "Romeo",
    "Sierra", "Tango", "Uniform", "Victor", "Whisky",   "Xray",    "Yankee", "Zulu"};

// Every known template name: the two ground cells, then one slideway template per type in type
// order.
[[nodiscard]] const std::vector<std::string>& known_template_names();
[[nodiscard]] bool is_known_template_name(std::string_view name);

// Ground cells are the two ground templates; every other name builds a slideway tile.
[[nodiscard]] bool is_ground_template_name(std::string_view name);

// The slideway template of a type value 0..25: "MapItem" + its name.
[[nodiscard]] std::string slideway_template_name(int type);

// The type index a template name stands for: a name containing "MapItem" loses its first seven
// characters and the rest is looked up among the type names (−1 when absent); a name without
// "MapItem" stands for Alpha (0).
[[nodiscard]] int type_index_of_template_name(std::string_view name);

}  // namespace pondrix
