#include "engine/platform/json.h"

namespace engine::json {

std::optional<Json> parse(std::string_view text, std::string* error) {
  try {
    return Json::parse(text.begin(), text.end());
  } catch (const nlohmann::json::exception& e) {
    // The parser's own reason names the byte where reading stopped.
    if (error) *error = std::string("not valid JSON: ") + e.what();
    return std::nullopt;
  }
}

std::string dump(const Json& value) {
  return value.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

}  // namespace engine::json
