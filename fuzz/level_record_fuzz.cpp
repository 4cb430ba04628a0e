// The level record, as read from assets/Pondrix/Cfg/Level/LevelN.json.

#include <cstdlib>
#include <string>

#include "fuzz/fuzz_support.h"
#include "map/level_message.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string error;
  const auto level = pondrix::parse_level_message(pondrix::fuzz::text_of(data, size), &error);
  // A refusal always says why.
  if (!level && error.empty()) std::abort();
  return 0;
}
