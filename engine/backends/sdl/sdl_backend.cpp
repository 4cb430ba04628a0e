#include "engine/backends/sdl/sdl_backend.h"

#include <SDL2/SDL.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <optional>
#include <string>
#include <thread>
#include <utility>

#include "engine/backends/sdl/png_writer.h"
#include "engine/backends/sdl/ttf_library.h"
#include "engine/core/log.h"
#include "engine/core/scene.h"
#include "engine/platform/driver_leaks.h"
#include "engine/render/render_world.h"
#include "engine/render/screen_capture.h"
#include "engine/ui/canvas.h"
#include "engine/ui/event_system.h"
#include "engine/ui/input_queue.h"
#include "engine/ui/pointer_input.h"

namespace engine {

namespace {

// One SDL video start per process, shared by every backend made in it (tests make several).
int sdl_users = 0;

// Mesa's software rasteriser starts a thread per core. A window of a phone's size fills no faster
// with more than four, and every flush wakes each of them from the game's thread, which pays for
// it in every frame; whoever sets the driver's own variable keeps their choice.
void cap_software_rasteriser_threads() {
  constexpr unsigned kMaxThreads = 4;
  const unsigned cores = std::max(1u, std::thread::hardware_concurrency());
  setenv("LP_NUM_THREADS", std::to_string(std::min(cores, kMaxThreads)).c_str(), /*overwrite=*/0);
}

bool start_sdl(std::string& error) {
  if (sdl_users++ > 0) return true;
  cap_software_rasteriser_threads();
  // Mouse and touch are one stream here, so neither may be synthesised from the other.
  SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
  SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
  SDL_SetHint(SDL_HINT_VIDEO_HIGHDPI_DISABLED, "0");
  if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
    error = std::string("video: SDL did not start: ") + SDL_GetError();
    --sdl_users;
    return false;
  }
  return true;
}

void stop_sdl() {
  if (--sdl_users == 0) SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
}

glm::ivec2 fitting_size() {
  constexpr glm::ivec2 kFallback{450, 800};
  SDL_Rect usable;
  if (SDL_GetDisplayUsableBounds(0, &usable) != 0 || usable.h <= 0) return kFallback;
  const int h = static_cast<int>(std::lround(usable.h * 0.85));
  const int w = static_cast<int>(std::lround(h * 750.0 / 1334.0));
  if (w < 200 || h < 300) return kFallback;
  return {std::min(w, usable.w), h};
}

std::optional<Key> key_of(SDL_Keycode code) {
  switch (code) {
    case SDLK_LEFT:
      return Key::left;
    case SDLK_RIGHT:
      return Key::right;
    case SDLK_UP:
      return Key::up;
    case SDLK_DOWN:
      return Key::down;
    case SDLK_RETURN:
    case SDLK_KP_ENTER:
      return Key::enter;
    case SDLK_ESCAPE:
      return Key::escape;
    case SDLK_SPACE:
      return Key::space;
    case SDLK_AC_BACK:
      return Key::back;
    case SDLK_BACKSPACE:
      return Key::backspace;
    default:
      return std::nullopt;
  }
}

}  // namespace

SdlBackend::Created SdlBackend::create(const SdlOptions& options) {
  Created out;
  if (!start_sdl(out.error)) return out;
  std::unique_ptr<SdlBackend> b(new SdlBackend());
  b->paced_ = options.paced;

  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
  SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
  SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
  SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
  SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
  // The window only receives finished pictures: no depth or multisampling of its own.
  SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 0);
  SDL_GL_SetAttribute(SDL_GL_MULTISAMPLEBUFFERS, 0);
  SDL_GL_SetAttribute(SDL_GL_MULTISAMPLESAMPLES, 0);

  glm::ivec2 size{options.width, options.height};
  if (size.x <= 0 || size.y <= 0) size = fitting_size();
  Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
  if (options.hidden) flags |= SDL_WINDOW_HIDDEN;
  b->window_ = SDL_CreateWindow(options.title.c_str(), SDL_WINDOWPOS_CENTERED,
                                SDL_WINDOWPOS_CENTERED, size.x, size.y, flags);
  if (!b->window_) {
    out.error = std::string("video: no window: ") + SDL_GetError();
    return out;  // the destructor stops SDL again
  }
  b->context_ = SDL_GL_CreateContext(b->window_);
  if (!b->context_) {
    out.error = std::string("video: no OpenGL ES 3.0 context: ") + SDL_GetError();
    return out;
  }
  SDL_GL_MakeCurrent(b->window_, b->context_);
  if (options.vsync && SDL_GL_SetSwapInterval(-1) != 0) SDL_GL_SetSwapInterval(1);
  if (!options.vsync) SDL_GL_SetSwapInterval(0);

  // The text's library opens while the renderer starts, once the window and its context have
  // loaded the GL driver (two threads loading libraries take turns).
  load_ttf_ahead();
  GlRendererOptions gl_options;
  gl_options.msaa_samples = options.msaa_samples;
  b->renderer_ = GlRenderer::create(gl_options, out.error);
  if (!b->renderer_) return out;
  const glm::ivec2 px = b->drawable_size();
  b->renderer_->set_target_size(px.x, px.y);
  // SDL starts with text input on; it belongs to a focused text field only (on a phone it
  // raises the keyboard).
  SDL_StopTextInput();
  if (options.warm_up_ahead) b->begin_warm_up();
  out.backend = std::move(b);
  return out;
}

void SdlBackend::begin_warm_up() {
  if (SDL_GL_MakeCurrent(window_, nullptr) != 0) return;  // still current here: no warm-up
  size_after_warm_up_ = drawable_size();
  // The game's first frame runs its updates beside the warm-up too, up to its drawing.
  renderer_->before_next_drawing([this] { take_context(); });
  warm_up_ = std::thread([this] {
    platform::ignore_driver_leaks_begin();  // what the driver keeps for this thread
    if (SDL_GL_MakeCurrent(window_, context_) == 0) {
      renderer_->warm_up();
      SDL_GL_MakeCurrent(window_, nullptr);
    }  // else the first frame readies itself
    platform::ignore_driver_leaks_end();
    // SDL frees a thread's own records (its current context, its error text) only for threads
    // it started itself.
    SDL_TLSCleanup();
  });
}

void SdlBackend::take_context() const {
  if (warm_up_.joinable()) {
    warm_up_.join();
    renderer_->before_next_drawing(nullptr);
    renderer_->set_target_size(size_after_warm_up_.x, size_after_warm_up_.y);
  }
  SDL_GL_MakeCurrent(window_, context_);
}

GlRenderer& SdlBackend::renderer() const {
  take_context();
  return *renderer_;
}

SdlBackend::~SdlBackend() {
  // Also takes the renderer's hook back: a scene may hold the renderer beyond this window.
  if (warm_up_.joinable()) take_context();
  if (context_) {
    SDL_GL_MakeCurrent(window_, context_);
    renderer_.reset();  // GL names go while the context is current
    SDL_GL_DeleteContext(context_);
  }
  if (window_) SDL_DestroyWindow(window_);
  stop_sdl();
}

void SdlBackend::attach(Scene& scene) {
  scene.service<RenderWorld>().set_renderer(renderer_);
  (void)scene.service<PointerInput>();
  (void)scene.service<EventSystem>();
}

glm::ivec2 SdlBackend::drawable_size() const {
  int w = 0, h = 0;
  SDL_GL_GetDrawableSize(window_, &w, &h);
  return {w, h};
}

double SdlBackend::now() {
  return static_cast<double>(SDL_GetPerformanceCounter()) /
         static_cast<double>(SDL_GetPerformanceFrequency());
}

Vec2 SdlBackend::to_canvas(const Scene& scene, float x, float y) const {
  int w = 0, h = 0;
  SDL_GetWindowSize(window_, &w, &h);
  // Against the first canvas (the game's main one); the reference settings without one.
  std::vector<Canvas*> canvases;
  collect_live(scene, canvases);
  static const Canvas kReference;
  const Canvas& canvas = canvases.empty() ? kReference : *canvases.front();
  return canvas.screen_to_canvas({x, y}, Vec2(w, h));
}

void SdlBackend::follow_text_input(const Scene& scene, const PointerInput& input) {
  const bool wanted = input.text_input_wanted() && focused_;
  if (wanted) {
    // The IME's candidate window opens under the field: canvas units (y up) to window units.
    int w = 0, h = 0;
    SDL_GetWindowSize(window_, &w, &h);
    std::vector<Canvas*> canvases;
    collect_live(scene, canvases);
    const float scale = canvases.empty() ? 1 : canvases.front()->scale_factor(Vec2(w, h));
    const Rect& r = input.text_input_rect();
    SDL_Rect area{static_cast<int>(r.min.x * scale),
                  static_cast<int>(static_cast<float>(h) - r.max().y * scale),
                  std::max(1, static_cast<int>(r.size.x * scale)),
                  std::max(1, static_cast<int>(r.size.y * scale))};
    const glm::ivec4 now{area.x, area.y, area.w, area.h};
    if (!text_input_on_ || now != text_area_) {
      SDL_SetTextInputRect(&area);
      text_area_ = now;
    }
  }
  if (wanted == text_input_on_) return;
  text_input_on_ = wanted;
  if (wanted) {
    SDL_StartTextInput();
  } else {
    SDL_StopTextInput();
  }
}

int SdlBackend::finger_slot(std::int64_t finger) {
  const auto it = fingers_.find(finger);
  if (it != fingers_.end()) return it->second;
  // The mouse is pointer 0; fingers take the lowest free number from 1.
  int slot = 1;
  while (std::any_of(fingers_.begin(), fingers_.end(),
                     [slot](const auto& entry) { return entry.second == slot; })) {
    ++slot;
  }
  fingers_[finger] = slot;
  return slot;
}

bool SdlBackend::poll(Scene& scene) {
  // During the warm-up the context stays with it until the frame's first drawing (see
  // begin_warm_up), and so does the renderer: the size waits too.
  const bool warming_up = warm_up_.joinable();
  if (!warming_up) take_context();
  // Checked through the scene itself: a new scene may sit where an old one was.
  const RenderWorld* world = scene.find_service<RenderWorld>();
  if (!world || world->renderer() != renderer_) attach(scene);
  PointerInput& input = scene.service<PointerInput>();
  int w = 0, h = 0;
  SDL_GetWindowSize(window_, &w, &h);
  input.set_screen_size(Vec2(w, h));
  follow_text_input(scene, input);
  input.begin_frame();
  SDL_Event event;
  while (SDL_PollEvent(&event)) handle(scene, event);
  // A script's input comes after the devices', as one more source of the same stream.
  deliver_queued_input(scene);
  const glm::ivec2 px = drawable_size();
  if (warming_up) {
    size_after_warm_up_ = px;
  } else {
    renderer_->set_target_size(px.x, px.y);
  }
  return !quit_;
}

void SdlBackend::handle(Scene& scene, const SDL_Event& event) {
  PointerInput& input = scene.service<PointerInput>();
  switch (event.type) {
    case SDL_QUIT:
      quit_ = true;
      return;
    case SDL_WINDOWEVENT:
      if (event.window.event == SDL_WINDOWEVENT_FOCUS_LOST) {
        // The game goes on, but nothing is held any more: a finger on the joystick when the
        // window lost focus would otherwise steer for ever.
        focused_ = false;
        input.cancel_all();
        fingers_.clear();
      } else if (event.window.event == SDL_WINDOWEVENT_FOCUS_GAINED) {
        focused_ = true;
      }
      return;
    default:
      break;
  }
  if (!focused_) return;
  switch (event.type) {
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
      if (event.button.which == SDL_TOUCH_MOUSEID || event.button.button != SDL_BUTTON_LEFT) {
        return;
      }
      if (event.type == SDL_MOUSEBUTTONDOWN) {
        input.press(0, to_canvas(scene, static_cast<float>(event.button.x),
                                 static_cast<float>(event.button.y)));
      } else {
        input.release(0, to_canvas(scene, static_cast<float>(event.button.x),
                                   static_cast<float>(event.button.y)));
      }
      return;
    case SDL_MOUSEMOTION:
      if (event.motion.which == SDL_TOUCH_MOUSEID) return;
      input.move(0, to_canvas(scene, static_cast<float>(event.motion.x),
                              static_cast<float>(event.motion.y)));
      return;
    case SDL_FINGERDOWN:
    case SDL_FINGERMOTION:
    case SDL_FINGERUP: {
      if (event.tfinger.touchId == SDL_MOUSE_TOUCHID) return;
      int w = 0, h = 0;
      SDL_GetWindowSize(window_, &w, &h);
      const Vec2 at = to_canvas(scene, event.tfinger.x * static_cast<float>(w),
                                event.tfinger.y * static_cast<float>(h));
      const int slot = finger_slot(event.tfinger.fingerId);
      if (event.type == SDL_FINGERDOWN) {
        input.press(slot, at);
      } else if (event.type == SDL_FINGERMOTION) {
        input.move(slot, at);
      } else {
        input.release(slot, at);
        fingers_.erase(event.tfinger.fingerId);
      }
      return;
    }
    case SDL_TEXTINPUT:
      input.text_input(event.text.text);
      return;
    case SDL_TEXTEDITING:
      // The IME's word in progress; `start` is its cursor within the word.
      input.text_editing(event.edit.text, event.edit.start);
      return;
    case SDL_KEYDOWN:
    case SDL_KEYUP:
      // Held Backspace repeats, as in any text field; other keys act once per press.
      if (event.key.repeat && event.key.keysym.sym == SDLK_BACKSPACE && text_input_on_) {
        input.key(Key::backspace, false);
        input.key(Key::backspace, true);
        return;
      }
      if (event.key.repeat) return;
      if (const auto key = key_of(event.key.keysym.sym)) {
        input.key(*key, event.type == SDL_KEYDOWN);
      }
      return;
    default:
      return;
  }
}

void SdlBackend::present(Scene& scene) {
  take_context();
  if (auto* capture = scene.find_service<ScreenCapture>(); capture && capture->pending()) {
    std::vector<std::uint8_t> pixels;
    int w = 0, h = 0;
    if (renderer_->read_pixels(pixels, w, h)) {
      capture->fulfil(w, h, std::move(pixels));
    } else {
      capture->fulfil_blank(ScreenCapture::kHeadlessWidth, ScreenCapture::kHeadlessHeight);
    }
  }
  const glm::ivec2 px = drawable_size();
  renderer_->blit_to_window(px.x, px.y);
  SDL_GL_SwapWindow(window_);
}

bool SdlBackend::read_pixels(std::vector<std::uint8_t>& rgba, int& width, int& height) const {
  take_context();
  return renderer_->read_pixels(rgba, width, height);
}

bool SdlBackend::save_screenshot(const std::string& path) const {
  std::vector<std::uint8_t> pixels;
  int w = 0, h = 0;
  if (!read_pixels(pixels, w, h)) {
    log_error("screenshot: no frame has been drawn yet");
    return false;
  }
  // The picture is opaque; a stray alpha below 255 would show the PNG viewer's backdrop.
  for (std::size_t i = 3; i < pixels.size(); i += 4) pixels[i] = 255;
  if (!write_png(path, w, h, pixels)) {
    log_error("screenshot: cannot write " + path);
    return false;
  }
  log("screenshot: " + path + " (" + std::to_string(w) + "x" + std::to_string(h) + ")");
  return true;
}

}  // namespace engine
