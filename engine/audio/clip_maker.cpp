#include "engine/audio/clip_maker.h"

#include <utility>

namespace engine {

ClipMaker::ClipMaker(std::vector<Recipe> recipes, Start when) : recipes_(std::move(recipes)) {
  if (when == Start::now) start();
}

void ClipMaker::start() {
  if (started()) return;
  worker_ = std::jthread(
      [this, recipes = std::move(recipes_)](const std::stop_token& stop) { run(stop, recipes); });
}

void ClipMaker::run(const std::stop_token& stop, const std::vector<Recipe>& recipes) {
  for (const Recipe& recipe : recipes) {
    if (stop.stop_requested()) break;
    ClipPtr clip = recipe ? recipe(stop) : nullptr;
    if (!clip) continue;
    const std::lock_guard lock(mutex_);
    ready_.push_back(std::move(clip));
  }
  {
    const std::lock_guard lock(mutex_);
    all_made_ = true;
  }
  all_made_changed_.notify_all();
}

std::vector<ClipPtr> ClipMaker::take_ready() {
  const std::lock_guard lock(mutex_);
  return std::exchange(ready_, {});
}

bool ClipMaker::finished() const {
  const std::lock_guard lock(mutex_);
  return all_made_ && ready_.empty();
}

std::vector<ClipPtr> ClipMaker::wait_for_all() {
  start();
  std::unique_lock lock(mutex_);
  all_made_changed_.wait(lock, [this] { return all_made_; });
  return std::exchange(ready_, {});
}

}  // namespace engine
