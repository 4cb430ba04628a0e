// Making the game's sounds (done once at start) and starting a one-shot (done on every cue).
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "engine/audio/audio_service.h"
#include "engine/audio/audio_source.h"
#include "engine/audio/null_audio_output.h"
#include "engine/core/game_object.h"
#include "engine/core/scene.h"
#include "framework/audio_clips.h"

namespace {

void BM_MakeGameClip(benchmark::State& state) {
  const std::string_view name = pondrix::game_clip_names[static_cast<std::size_t>(state.range(0))];
  state.SetLabel(std::string(name));
  for (auto _ : state) benchmark::DoNotOptimize(pondrix::make_game_clip(name));
}
BENCHMARK(BM_MakeGameClip)->DenseRange(0, 6)->Unit(benchmark::kMillisecond);

void BM_MakeAllGameClips(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(pondrix::make_game_clips());
}
BENCHMARK(BM_MakeAllGameClips)->Unit(benchmark::kMillisecond);

// A source on the null output: the engine's own cost of a cue's sound, without a device.
// What the game's start waits for: the one-shots; the music is made on a thread of its own.
void BM_MakeGameOneShots(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(pondrix::make_game_one_shots());
}
BENCHMARK(BM_MakeGameOneShots)->Unit(benchmark::kMillisecond);

void BM_PlayOneShot(benchmark::State& state) {
  engine::Scene scene;
  auto out = std::make_shared<engine::NullAudioOutput>();
  scene.service<engine::AudioService>().set_output(out);
  auto& source = scene.create_object("Audio").add_component<engine::AudioSource>();
  scene.load();
  const engine::ClipPtr clip = pondrix::make_game_clip("down");
  for (auto _ : state) {
    source.play_one_shot(clip);
    // Frees the voice again, as the device does when the sound has run out.
    out->advance(1.0);
  }
}
BENCHMARK(BM_PlayOneShot)->Unit(benchmark::kNanosecond);

}  // namespace
