#pragma once

#include <condition_variable>
#include <functional>
#include <mutex>
#include <stop_token>
#include <thread>
#include <vector>

#include "engine/audio/audio_clip.h"

namespace engine {

// Makes clips on a thread of its own, one recipe after another, so that a long synthesis (a
// music loop takes most of a second) never holds up the first frame. The owner takes the clips
// in as they are ready. Destroying the maker asks the running recipe to stop and waits for it,
// so a short run does not pay for music it never plays.
//
// Recipes run off the main thread: they must touch nothing shared (no log, no scene) and should
// check the token now and then; a recipe that stops early or fails returns nullptr.
class ClipMaker {
 public:
  using Recipe = std::function<ClipPtr(std::stop_token)>;
  // A maker that waits to be asked keeps its thread from competing with the start for memory
  // and the allocator (the game's first frame is drawn before its music is begun).
  enum class Start { now, when_asked };

  explicit ClipMaker(std::vector<Recipe> recipes, Start when = Start::now);
  ~ClipMaker() = default;  // the worker, declared last, is stopped and joined first
  ClipMaker(const ClipMaker&) = delete;
  ClipMaker& operator=(const ClipMaker&) = delete;

  // Begins the recipes if they wait to be asked; once is enough, more changes nothing.
  void start();
  [[nodiscard]] bool started() const { return worker_.joinable(); }
  // The clips finished since the last call, in recipe order.
  [[nodiscard]] std::vector<ClipPtr> take_ready();
  // True once every recipe has run and its clip has been taken.
  [[nodiscard]] bool finished() const;
  // Waits until every recipe has run (starting them if need be) and gives the clips not taken
  // yet; finished() after it.
  [[nodiscard]] std::vector<ClipPtr> wait_for_all();

 private:
  void run(const std::stop_token& stop, const std::vector<Recipe>& recipes);

  mutable std::mutex mutex_;
  std::condition_variable all_made_changed_;
  std::vector<ClipPtr> ready_;
  bool all_made_ = false;
  std::vector<Recipe> recipes_;  // until the worker takes them
  std::jthread worker_;
};

}  // namespace engine
