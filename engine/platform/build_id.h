#pragma once

#include <string>

namespace engine::platform {

// The build ID the linker wrote into this program (its GNU build-id note), as raw bytes; empty
// when it has none. It names the program's exact contents, so a cache that this program writes
// for itself can tell its own files from those of another build.
[[nodiscard]] std::string program_build_id();

}  // namespace engine::platform
