#pragma once

// The level assets are read at every start, 195 of them and some megabytes of text, so the
// registry reads them without building a JSON tree: read_level_asset walks the text once,
// straight into the record, as long as the text has the shape the level writer gives it (the
// record's keys, each once, plain strings and numbers). Anything else (an escape, an unknown or
// repeated key, a value of the wrong kind, a number out of range, a stated "not set" value, any
// syntax error) goes to the JSON-tree reader, so what is accepted and refused, and the reason
// given, is exactly what read_buildable_level gives.

#include <optional>
#include <string>
#include <string_view>

#include "map/level_message.h"

namespace pondrix {

// The record of a level asset's text in the writer's shape; nothing when the text is anything
// else, including a record the JSON-tree reader would refuse. Shapes only: the build checks are
// the caller's.
[[nodiscard]] std::optional<LevelMessage> read_level_direct(std::string_view text);

// read_buildable_level's result for `text`, reached through read_level_direct when it can be.
[[nodiscard]] std::optional<LevelMessage> read_level_asset(std::string_view text,
                                                           std::string* problem);

}  // namespace pondrix
