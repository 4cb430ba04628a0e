#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "engine/audio/audio_clip.h"

namespace engine {

// Clips by name, in the order they were added. Names are unique: adding a name that is already
// there replaces the clip under it (keeping its place), so a reload of a sound takes effect.
class ClipRegistry {
 public:
  // A null clip is ignored.
  void add(ClipPtr clip);
  [[nodiscard]] ClipPtr find(std::string_view name) const;
  [[nodiscard]] const std::vector<ClipPtr>& clips() const { return clips_; }
  [[nodiscard]] std::size_t size() const { return clips_.size(); }

 private:
  std::vector<ClipPtr> clips_;
};

}  // namespace engine
