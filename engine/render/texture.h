#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace engine {

// A picture in memory: RGBA, 8 bits per channel, rows from the top down. Renderers upload it
// again whenever `revision` changes, so whoever edits `pixels` calls mark_modified().
struct Texture {
  std::string name;
  int width = 0;
  int height = 0;
  std::vector<std::uint8_t> pixels;  // width * height * 4 bytes

  [[nodiscard]] bool empty() const { return width <= 0 || height <= 0 || pixels.empty(); }
  [[nodiscard]] std::uint64_t revision() const { return revision_; }
  void mark_modified() { ++revision_; }

 private:
  std::uint64_t revision_ = 0;
};

using TexturePtr = std::shared_ptr<Texture>;

}  // namespace engine
