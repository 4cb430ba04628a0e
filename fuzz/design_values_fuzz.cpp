// A designer file (assets/design/*.json): the text is read as each of the designer files in turn.
// It is parsed once, as the game would for any one of them, and each file's reader then runs on
// the same value: the readers are what differs between the files, and parsing the text again per
// file would only multiply the cost of each input.

#include <cstdlib>
#include <optional>
#include <string>

#include "engine/platform/json.h"
#include "engine/platform/json_fields.h"
#include "framework/design_values.h"
#include "fuzz/fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string error;
  const std::optional<engine::json::Json> value =
      engine::json::parse(pondrix::fuzz::text_of(data, size), &error);
  if (!value) {
    if (error.empty()) std::abort();
    return 0;
  }
  for (const pondrix::DesignFile& file : pondrix::design_files()) {
    pondrix::DesignValues values;
    engine::json::FieldFault fault;
    // What read_strict does after its parse.
    engine::json::FieldReader reader(*value, "", fault);
    if (reader.ok()) file.read(reader, values);
    reader.finish();
  }
  return 0;
}
