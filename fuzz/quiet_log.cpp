// Linked into every harness: parsers log each refusal, and at millions of inputs the log would be
// the whole cost.

#include <string_view>

#include "engine/core/log.h"

namespace {

[[maybe_unused]] const int quiet = engine::Log::add_sink([](engine::LogLevel, std::string_view) {});

}  // namespace
