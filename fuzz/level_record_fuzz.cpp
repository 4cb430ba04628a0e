// The level record, as read from assets/Pondrix/Cfg/Level/LevelN.json: through the JSON tree (the
// level toolkit's reader, and the registry's for any text the writer did not produce) and through
// the registry's direct reader for text in the writer's shape. Both must give the same record, or
// the same refusal with the same reason.

#include <bit>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string>

#include "fuzz/fuzz_support.h"
#include "map/level_message.h"
#include "map/level_message_reader.h"
#include "map/level_validation.h"

namespace {

// Bit for bit, so that -0 and 0 differ: the board and the writer see the difference.
bool same_float(float a, float b) {
  return std::bit_cast<std::uint32_t>(a) == std::bit_cast<std::uint32_t>(b);
}

template <typename Vec>
bool same_floats(const Vec& a, const Vec& b) {
  for (int i = 0; i < Vec::length(); ++i) {
    if (!same_float(a[i], b[i])) return false;
  }
  return true;
}

bool same_item(const pondrix::level_item_message& a, const pondrix::level_item_message& b) {
  return a.item_name == b.item_name && same_floats(a.position, b.position) &&
         same_floats(a.rotation, b.rotation) && same_floats(a.scale, b.scale) &&
         a.group == b.group && a.type == b.type && a.trigger == b.trigger;
}

bool same_level(const pondrix::LevelMessage& a, const pondrix::LevelMessage& b) {
  if (!same_float(a.camera_size, b.camera_size) || !same_floats(a.player_color, b.player_color) ||
      !same_item(a.root, b.root) || a.message.size() != b.message.size()) {
    return false;
  }
  for (std::size_t i = 0; i < a.message.size(); ++i) {
    if (!same_item(a.message[i], b.message[i])) return false;
  }
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text = pondrix::fuzz::text_of(data, size);
  std::string problem;
  const std::optional<pondrix::LevelMessage> tree = pondrix::read_buildable_level(text, &problem);
  // A refusal always says why.
  if (!tree && problem.empty()) std::abort();
  // Text the direct reader does not take goes to the tree reader as a whole: nothing to compare.
  if (!pondrix::read_level_direct(text)) return 0;
  std::string asset_problem;
  const std::optional<pondrix::LevelMessage> asset =
      pondrix::read_level_asset(text, &asset_problem);
  if (asset.has_value() != tree.has_value()) std::abort();
  if (tree ? !same_level(*tree, *asset) : asset_problem != problem) std::abort();
  return 0;
}
