#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/scene.h"
#include "engine/render/texture.h"

namespace engine {

// Pictures of the screen for game code (the share panel's screenshot). A request made at any
// point of a frame is filled with that frame's finished picture once the backend has drawn it
// (after the end-of-frame routines, before the picture is shown); the texture stays empty until
// then, so callers keep the pointer and read it later. Without a window (headless) requests are
// filled at the next render with a blank picture of the reference screen size.
class ScreenCapture : public SceneService {
 public:
  using SceneService::SceneService;

  static constexpr int kHeadlessWidth = 750;
  static constexpr int kHeadlessHeight = 1334;

  [[nodiscard]] TexturePtr request();
  [[nodiscard]] bool pending() const { return !pending_.empty(); }
  // The most recently filled capture (null before the first).
  [[nodiscard]] TexturePtr last() const { return last_; }

  // Backend side: fills every pending request with this picture (RGBA, rows from the top down);
  // the last request takes the pixels themselves, any others a copy. Pixels of the wrong length
  // fill nothing.
  void fulfil(int width, int height, std::vector<std::uint8_t> rgba);
  // Fills pending requests with an opaque blank picture.
  void fulfil_blank(int width, int height);

 private:
  std::vector<TexturePtr> pending_;
  TexturePtr last_;
};

}  // namespace engine
