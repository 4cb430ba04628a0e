// The skin table, as read from assets/Pondrix/Cfg/skin.json.

#include <cstdlib>
#include <string>

#include "fuzz/fuzz_support.h"
#include "map/player_skin.h"

// Passes the raw bytes to the skin parser; malformed input may be refused, but only with a reason.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string error;
  const auto table = pondrix::parse_player_skin(pondrix::fuzz::text_of(data, size), &error);
  if (!table && error.empty()) std::abort();
  return 0;
}
