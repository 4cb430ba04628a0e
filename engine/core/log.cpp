/*
 * Passes each line to the registered sinks, and to standard error when there are none or echo is
 * on. The free functions differ only in the level they give Log::write. LogCapture is a sink
 * itself, registered for as long as it lives.
 */
#include "engine/core/log.h"

#include <cstdio>
#include <utility>

namespace engine {
namespace {

struct SinkEntry {
  int id;
  Log::Sink sink;
};

struct LogState {
  std::vector<SinkEntry> sinks;
  int next_id = 1;
  bool echo = false;
};

LogState& state() {
  // Built on first use, so logging also works during static initialisation.
  static LogState s;
  return s;
}

const char* prefix(LogLevel level) {
  switch (level) {
    case LogLevel::warning:
      return "warning: ";
    case LogLevel::error:
      return "error: ";
    case LogLevel::info:
      break;
  }
  return "";
}

}  // namespace

void Log::write(LogLevel level, std::string_view line) {
  LogState& s = state();
  if (s.sinks.empty() || s.echo) {
    std::fprintf(stderr, "%s%.*s\n", prefix(level), static_cast<int>(line.size()), line.data());
  }
  // A sink may add or remove sinks; walk a copy of the ids taken now.
  const std::size_t count = s.sinks.size();
  // The fixed count keeps sinks added during this call from getting the line; the size test covers
  // removals.
  for (std::size_t i = 0; i < count && i < s.sinks.size(); ++i) {
    // The copy keeps the callable alive if the sink removes itself or the vector reallocates.
    const Sink sink = s.sinks[i].sink;
    sink(level, line);
  }
}

int Log::add_sink(Sink sink) {
  LogState& s = state();
  const int id = s.next_id++;
  s.sinks.push_back({id, std::move(sink)});
  return id;
}

void Log::remove_sink(int id) {
  auto& sinks = state().sinks;
  std::erase_if(sinks, [id](const SinkEntry& e) { return e.id == id; });
}

void Log::set_echo(bool echo) {
  state().echo = echo;
}

void log(std::string_view line) {
  Log::write(LogLevel::info, line);
}
void log_warning(std::string_view line) {
  Log::write(LogLevel::warning, line);
}
void log_error(std::string_view line) {
  Log::write(LogLevel::error, line);
}

// The sink captures this, so the object must stay at its address until the destructor removes the
// sink.
LogCapture::LogCapture()
    : id_(Log::add_sink([this](LogLevel, std::string_view line) { lines_.emplace_back(line); })) {}

LogCapture::~LogCapture() {
  Log::remove_sink(id_);
}

bool LogCapture::contains(std::string_view part) const {
  for (const auto& l : lines_) {
    if (l.find(part) != std::string::npos) return true;
  }
  return false;
}

int LogCapture::index_of(std::string_view line, int from) const {
  for (int i = from; i < static_cast<int>(lines_.size()); ++i) {
    if (lines_[i] == line) return i;
  }
  return -1;
}

}  // namespace engine
