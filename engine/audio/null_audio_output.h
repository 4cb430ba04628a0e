#pragma once

#include <cstddef>
#include <deque>
#include <string>
#include <vector>

#include "engine/audio/audio_output.h"

namespace engine {

// Plays nothing and remembers what it was asked to play: the output of headless runs, and what
// tests read. Its clock moves only when advance() is called, so without it every voice that was
// started keeps sounding (up to max_voices, like a device).
class NullAudioOutput final : public AudioOutput {
 public:
  enum class EventKind { play, stop };
  struct Event {
    EventKind kind;
    VoiceId voice;
    std::string clip;
    bool loop;
    float volume;
  };
  // Events kept; older ones are forgotten so that a long headless run stays small.
  static constexpr std::size_t history_limit = 4096;

  [[nodiscard]] VoiceId play(const ClipPtr& clip, bool loop, float volume) override;
  void stop(VoiceId voice) override;
  void set_volume(VoiceId voice, float volume) override;
  [[nodiscard]] bool playing(VoiceId voice) const override;
  void stop_all() override;

  // Moves this output's clock: non-looping voices whose clip has run out end.
  void advance(double seconds);

  // Clip names of the voices sounding now, oldest first.
  [[nodiscard]] std::vector<std::string> sounding() const;
  // Seconds into its clip (wrapped for a loop); negative when the voice is not sounding.
  [[nodiscard]] double position(VoiceId voice) const;
  [[nodiscard]] float volume(VoiceId voice) const;
  // Plays and the stops of sounding voices, oldest first.
  [[nodiscard]] const std::deque<Event>& events() const { return events_; }
  // Clip names of every play event, oldest first.
  [[nodiscard]] std::vector<std::string> played() const;
  void clear_events() { events_.clear(); }
  // Plays refused because every voice was busy.
  [[nodiscard]] std::size_t dropped() const { return dropped_; }

 private:
  struct Voice {
    VoiceId id;
    ClipPtr clip;
    bool loop;
    float volume;
    double elapsed;
  };
  void record(Event event);
  [[nodiscard]] const Voice* find(VoiceId voice) const;

  std::vector<Voice> voices_;
  std::deque<Event> events_;
  VoiceId next_id_ = 1;
  std::size_t dropped_ = 0;
};

}  // namespace engine
