#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

enum class LogLevel { info, warning, error };

// The engine's log. Lines go to every sink in the order sinks were added; with no sink they go
// to standard error. Game code writes through the three free functions below.
class Log {
 public:
  using Sink = std::function<void(LogLevel, std::string_view)>;

  static void write(LogLevel level, std::string_view line);
  // Returns an id for remove_sink.
  static int add_sink(Sink sink);
  static void remove_sink(int id);
  // Whether lines also go to standard error while other sinks exist (the app turns it on).
  static void set_echo(bool echo);
};

void log(std::string_view line);
void log_warning(std::string_view line);
void log_error(std::string_view line);

// Collects every line written while it lives; tests read lines() and contains().
class LogCapture {
 public:
  LogCapture();
  ~LogCapture();
  LogCapture(const LogCapture&) = delete;
  LogCapture& operator=(const LogCapture&) = delete;

  [[nodiscard]] const std::vector<std::string>& lines() const { return lines_; }
  [[nodiscard]] bool contains(std::string_view part) const;
  // Index of the first line equal to `line` at or after `from`, or -1.
  [[nodiscard]] int index_of(std::string_view line, int from = 0) const;
  void clear() { lines_.clear(); }

 private:
  std::vector<std::string> lines_;
  int id_;
};

}  // namespace engine
