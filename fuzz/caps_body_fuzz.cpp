// The body of the remote extra-ad caps answer.

#include <climits>
#include <cstdlib>

#include "fuzz/fuzz_support.h"
#include "rewards/caps_body.h"

// Turns a broken promise of parse_caps_body into an abort, which libFuzzer reports as a crash.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const pondrix::CapsBody body = pondrix::parse_caps_body(pondrix::fuzz::text_of(data, size));
  // A refused body must not carry a partial list of caps.
  if (!body.ok() && !body.caps.empty()) std::abort();
  if (body.caps.size() > pondrix::kCapsSlots) std::abort();
  for (const int cap : body.caps) {
    if (cap < 0) std::abort();
  }
  return 0;
}
