#pragma once

namespace pondrix {

// One slot of an ObjectPool: the item and whether it is handed out.
template <typename T>
class ObjectPoolContainer {
 public:
  T Item{};
  bool Used = false;

  void Consume() { Used = true; }
  void Release() { Used = false; }
};

}  // namespace pondrix
