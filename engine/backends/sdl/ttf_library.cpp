#include "engine/backends/sdl/ttf_library.h"

#include <future>
#include <mutex>

#include "engine/platform/shared_library.h"

namespace engine {

namespace {

TtfLibrary open_ttf() {
  TtfLibrary opened;
  SharedLibrary library("libSDL2_ttf-2.0.so.0");
#define PONDRIX_TTF_FIND(name, member) library.find(#name, opened.member);
  PONDRIX_TTF_FUNCTIONS(PONDRIX_TTF_FIND)
#undef PONDRIX_TTF_FIND
  opened.error = library.error();
  return opened;
}

std::future<TtfLibrary>& opening() {
  static std::future<TtfLibrary> future;
  return future;
}

}  // namespace

void load_ttf_ahead() {
  static std::once_flag once;
  std::call_once(once, [] { opening() = std::async(std::launch::async, open_ttf); });
}

const TtfLibrary& ttf() {
  static const TtfLibrary library = [] {
    load_ttf_ahead();
    return opening().get();
  }();
  return library;
}

}  // namespace engine
