// A designer file (assets/design/*.json): the text is read as each of the designer files in turn.

#include <cstdlib>
#include <string>

#include "engine/platform/json_fields.h"
#include "framework/design_values.h"
#include "fuzz/fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  for (const pondrix::DesignFile& file : pondrix::design_files()) {
    pondrix::DesignValues values;
    std::string error;
    const bool read = engine::json::read_strict(
        pondrix::fuzz::text_of(data, size), std::string(file.name),
        [&](engine::json::FieldReader& reader) { file.read(reader, values); }, &error);
    if (!read && error.empty()) std::abort();
  }
  return 0;
}
