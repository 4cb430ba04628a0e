// The move list of a replay (--moves).

#include <cstdlib>
#include <string>

#include "fuzz/fuzz_support.h"
#include "play/replay.h"

// Checks that parsing ends in either usable moves or a stated reason.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string error;
  const auto moves = pondrix::parse_replay_moves(pondrix::fuzz::text_of(data, size), &error);
  // Success with zero moves aborts too.
  if (moves ? moves->empty() : error.empty()) std::abort();
  return 0;
}
