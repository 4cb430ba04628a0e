#pragma once

#include <vector>

namespace engine {

// A designer's curve through key points, read between them on straight lines and held flat
// beyond the first and the last key. Keys are kept sorted by time. An empty curve reads 0.
class KeyCurve {
 public:
  struct Key {
    float time = 0;
    float value = 0;
  };

  KeyCurve() = default;
  // Sorts the keys by time (keys of equal time keep their order: a step).
  explicit KeyCurve(std::vector<Key> keys);

  [[nodiscard]] float evaluate(float time) const;
  [[nodiscard]] const std::vector<Key>& keys() const { return keys_; }
  [[nodiscard]] bool empty() const { return keys_.empty(); }

 private:
  std::vector<Key> keys_;
};

}  // namespace engine
