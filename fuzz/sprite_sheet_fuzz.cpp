// The interface's sprite sheet (assets/Pondrix/UI/sprites.json).

#include <cstdlib>
#include <string>

#include "engine/ui/sprite_library.h"
#include "fuzz/fuzz_support.h"

// Runs the sheet parser on arbitrary text, where a refusal is a normal outcome as long as it is
// explained.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string error;
  const auto sheet =
      engine::SpriteLibrary::parse(pondrix::fuzz::text_of(data, size), "sprites.json", &error);
  // An accepted sheet passes whatever error holds.
  if (!sheet && error.empty()) std::abort();
  return 0;
}
