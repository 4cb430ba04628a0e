#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <thread>
#include <unordered_map>
#include <vector>

#include "engine/backends/sdl/gl_renderer.h"
#include "engine/core/frame_loop.h"
#include "engine/core/math.h"

struct SDL_Window;
typedef void* SDL_GLContext;
union SDL_Event;

namespace engine {

class PointerInput;
class Scene;

struct SdlOptions {
  std::string title = "Pondrix";
  // Window size in screen coordinates; 0 picks a portrait size that fits the display (85% of its
  // usable height at 750:1334).
  int width = 0;
  int height = 0;
  bool vsync = true;
  // Frames run on the wall clock; false runs the frame loop on simulated time (tests, captures).
  bool paced = true;
  bool hidden = false;
  int msaa_samples = 4;
  // Readies the first frame's drawing on a thread of its own while the caller goes on (builds
  // its scene, runs the first frame's updates), until the first frame's drawing, present,
  // read_pixels or renderer(). Until then the GL context is current on no thread of the
  // caller's: it makes no GL calls of its own before.
  bool warm_up_ahead = false;
};

// The desktop platform: an SDL2 window with an OpenGL ES 3.0 context, mouse, touch and keys as
// one input stream, and the GL renderer. Works under SDL_VIDEODRIVER=offscreen (EGL with Mesa's
// software rasteriser), which is how tests draw without a display.
//
// Typical use:
//   auto [backend, error] = SdlBackend::create(options);
//   if (!backend) { report(error); return 1; }
//   run_frame_loop(scene, *backend, loop);   // attaches itself to the scene on the first poll
//   backend->save_screenshot("shot.png");
class SdlBackend final : public Backend {
 public:
  struct Created {
    std::unique_ptr<SdlBackend> backend;
    std::string error;
  };
  [[nodiscard]] static Created create(const SdlOptions& options = {});

  SdlBackend(const SdlBackend&) = delete;
  SdlBackend& operator=(const SdlBackend&) = delete;
  ~SdlBackend() override;

  // Installs the renderer in the scene's render phase and the scene's PointerInput as the input
  // target. poll() does this by itself for the scene it is given.
  void attach(Scene& scene);

  bool poll(Scene& scene) override;
  // Fills the frame's screen-capture requests, then shows the picture.
  void present(Scene& scene) override;
  [[nodiscard]] double now() override;
  [[nodiscard]] bool paced() const override { return paced_; }

  // Writes the last drawn frame as a PNG. False (and a logged error) when there is no frame yet
  // or the file cannot be written.
  [[nodiscard]] bool save_screenshot(const std::string& path) const;
  // The last drawn frame, RGBA rows from the top down.
  [[nodiscard]] bool read_pixels(std::vector<std::uint8_t>& rgba, int& width, int& height) const;

  // Drawable size in pixels (larger than the window's size on high-density screens).
  [[nodiscard]] glm::ivec2 drawable_size() const;
  [[nodiscard]] bool focused() const { return focused_; }
  [[nodiscard]] GlRenderer& renderer() const;
  void request_quit() { quit_ = true; }

 private:
  SdlBackend() = default;
  void handle(Scene& scene, const SDL_Event& event);
  [[nodiscard]] Vec2 to_canvas(const Scene& scene, float x, float y) const;
  [[nodiscard]] int finger_slot(std::int64_t finger);
  // Turns the platform's text input (IME, on-screen keyboard) on while a text field wants it.
  void follow_text_input(const Scene& scene, const PointerInput& input);
  void begin_warm_up();
  // Waits for the warm-up, if one is under way, and makes the context current on this thread.
  void take_context() const;

  SDL_Window* window_ = nullptr;
  SDL_GLContext context_ = nullptr;
  std::shared_ptr<GlRenderer> renderer_;
  mutable std::thread warm_up_;
  glm::ivec2 size_after_warm_up_{0};  // the drawable's size the last poll during it saw
  bool paced_ = true;
  bool quit_ = false;
  bool focused_ = true;
  std::unordered_map<std::int64_t, int> fingers_;
  bool text_input_on_ = false;
  glm::ivec4 text_area_{0};  // where the IME was last told the field is (x, y, w, h)
};

}  // namespace engine
