// A bare SDL2 window with an OpenGL ES 3.0 context, cleared and shown once: what starting any
// window costs on this machine, the yardstick bench/startup_bench.py holds the game against.
// It asks for the context and the size the game asks for, prints "first frame drawn" once the
// cleared picture is swapped, and exits.
#include <GLES3/gl3.h>
#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace {

// The game's own window size: 85% of the usable height at the canvas's 750:1334.
void game_window_size(int& w, int& h) {
  w = 450;
  h = 800;
  SDL_Rect usable;
  if (SDL_GetDisplayUsableBounds(0, &usable) != 0 || usable.h <= 0) return;
  const int fit_h = static_cast<int>(std::lround(usable.h * 0.85));
  const int fit_w = static_cast<int>(std::lround(fit_h * 750.0 / 1334.0));
  if (fit_w < 200 || fit_h < 300) return;
  w = std::min(fit_w, usable.w);
  h = fit_h;
}

}  // namespace

int main() {
  if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
    std::fprintf(stderr, "pondrix-bare-window: SDL did not start: %s\n", SDL_GetError());
    return 1;
  }
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
  SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
  SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 0);
  int w = 0;
  int h = 0;
  game_window_size(w, h);
  SDL_Window* window =
      SDL_CreateWindow("bare window", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, w, h,
                       SDL_WINDOW_OPENGL | SDL_WINDOW_ALLOW_HIGHDPI);
  SDL_GLContext context = window ? SDL_GL_CreateContext(window) : nullptr;
  if (!context) {
    std::fprintf(stderr, "pondrix-bare-window: no OpenGL ES 3.0 window: %s\n", SDL_GetError());
    SDL_Quit();
    return 1;
  }
  SDL_GL_SetSwapInterval(0);
  SDL_Event event;
  while (SDL_PollEvent(&event)) {
  }
  glClearColor(0.9f, 0.85f, 1.0f, 1.0f);
  glClear(GL_COLOR_BUFFER_BIT);
  SDL_GL_SwapWindow(window);
  std::puts("first frame drawn");
  std::fflush(stdout);
  SDL_GL_DeleteContext(context);
  SDL_DestroyWindow(window);
  SDL_Quit();
  return 0;
}
