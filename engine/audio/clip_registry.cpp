/*
 * Keeps names unique by searching the list on every insert, and looks clips up by the same linear
 * search.
 */
#include "engine/audio/clip_registry.h"

#include <algorithm>

namespace engine {

void ClipRegistry::add(ClipPtr clip) {
  if (!clip) return;
  const auto same = std::find_if(clips_.begin(), clips_.end(),
                                 [&](const ClipPtr& c) { return c->name() == clip->name(); });
  // Whoever holds the old clip keeps it; later lookups get the new one.
  if (same != clips_.end()) {
    *same = std::move(clip);
  } else {
    clips_.push_back(std::move(clip));
  }
}

ClipPtr ClipRegistry::find(std::string_view name) const {
  for (const ClipPtr& c : clips_) {
    if (c->name() == name) return c;
  }
  return nullptr;
}

}  // namespace engine
