#include "engine/render/screen_capture.h"

#include <utility>

#include "engine/render/render_world.h"

namespace engine {

TexturePtr ScreenCapture::request() {
  // The render phase fills requests; make sure there is one even in a scene nobody draws.
  (void)scene().service<RenderWorld>();
  auto texture = std::make_shared<Texture>();
  texture->name = "ScreenCapture";
  pending_.push_back(texture);
  return texture;
}

void ScreenCapture::fulfil(int width, int height, std::vector<std::uint8_t> rgba) {
  if (width <= 0 || height <= 0 ||
      rgba.size() != static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4) {
    return;
  }
  // Taken out first: a request made while filling (none today) waits for the next frame.
  std::vector<TexturePtr> requests;
  requests.swap(pending_);
  for (std::size_t i = 0; i < requests.size(); ++i) {
    const TexturePtr& t = requests[i];
    t->width = width;
    t->height = height;
    if (i + 1 == requests.size()) {
      t->pixels = std::move(rgba);
    } else {
      t->pixels = rgba;
    }
    t->mark_modified();
    last_ = t;
  }
}

void ScreenCapture::fulfil_blank(int width, int height) {
  if (width <= 0 || height <= 0) return;
  std::vector<std::uint8_t> pixels(static_cast<std::size_t>(width) * height * 4, 0);
  for (std::size_t i = 3; i < pixels.size(); i += 4) pixels[i] = 255;
  fulfil(width, height, std::move(pixels));
}

}  // namespace engine
