#pragma once

#include <string>

namespace engine {

// A library opened at run time, for one that only some runs use: it costs a start that does not
// use it nothing, and a missing one is an error for the caller to report, not a game that cannot
// start. Once opened it stays loaded for the rest of the run.
class SharedLibrary {
 public:
  // Opens `file` (a soname such as "libcurl.so.4"); error() says why when it cannot.
  explicit SharedLibrary(const char* file);

  // Empty while the library and every function asked of it are there.
  [[nodiscard]] const std::string& error() const { return error_; }

  // Points `function` at the library's function `name`, or at nothing (and notes it in error()).
  template <typename Function>
  void find(const char* name, Function& function) {
    function = reinterpret_cast<Function>(symbol(name));
  }

 private:
  [[nodiscard]] void* symbol(const char* name);

  std::string file_;
  void* handle_ = nullptr;
  std::string error_;
};

}  // namespace engine
