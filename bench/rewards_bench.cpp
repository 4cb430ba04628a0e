// The remote caps request must cost the game nothing it can feel: the start of the game's scene
// up to its first frame with a caps server that never answers, against no server at all and a
// server that refuses (same run, so the figures compare); a frame with the request idle in flight
// against the same frame without it; and the network probe that the overlay makes every frame.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <benchmark/benchmark.h>

#include <string>

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/scene.h"
#include "engine/platform/http_client.h"
#include "engine/platform/native_bridge.h"
#include "engine/platform/network_reachability.h"
#include "engine/platform/settings_store.h"
#include "framework/event_controller.h"
#include "play/play_scene.h"
#include "rewards/plan_manager.h"
#include "rewards/tolvani_ads_manager.h"

namespace {

// A socket of 127.0.0.1 that listens and never answers (a black-holed server), or, closed again
// at once, a port that refuses.
class Loopback {
 public:
  explicit Loopback(bool listening) {
    fd_ = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t len = sizeof addr;
    bind(fd_, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
    getsockname(fd_, reinterpret_cast<sockaddr*>(&addr), &len);
    port_ = ntohs(addr.sin_port);
    if (listening) {
      listen(fd_, 1024);
    } else {
      close(fd_);
      fd_ = -1;
    }
  }
  ~Loopback() {
    if (fd_ >= 0) close(fd_);
  }
  Loopback(const Loopback&) = delete;
  Loopback& operator=(const Loopback&) = delete;
  [[nodiscard]] std::string base() const {
    return "http://127.0.0.1:" + std::to_string(port_) + "/Byte/class/";
  }

 private:
  int fd_ = -1;
  int port_ = 0;
};

// Quiet logs and a scratch store for the whole run.
struct Quiet {
  Quiet() {
    engine::Log::add_sink([](engine::LogLevel, std::string_view) {});
    engine::set_native_bridge(std::make_unique<engine::ScriptedNativeBridge>());
  }
  engine::MemorySettingsStore store;
  engine::ScopedSettingsStore scoped{store};
};
Quiet& quiet() {
  static Quiet q;
  return q;
}

enum class Server { none, refused, black_hole };

// Builds the game's play scene, loads it and runs its first frame, with the caps asked of
// `server`. Arg: 0 none configured, 1 refused, 2 black-holed.
void BM_CapsStartToFirstFrame(benchmark::State& state) {
  quiet();
  const auto server = static_cast<Server>(state.range(0));
  Loopback black_hole(true);
  Loopback refused(false);
  for (auto _ : state) {
    pondrix::EventController::Clear();
    pondrix::TolvaniAdsManager::reset_for_tests();
    engine::Scene scene;
    pondrix::build_play_scene(scene, {});
    auto* plan = scene.find("PlanManager")->get_component<pondrix::PlanManager>();
    plan->PlanAPP_ID = "bench";
    if (server == Server::refused) plan->URL = refused.base();
    if (server == Server::black_hole) plan->URL = black_hole.base();
    scene.load();
    scene.run_frame(1.0 / 60);
    benchmark::DoNotOptimize(plan->caps_pending());
  }
  state.SetLabel(server == Server::none      ? "no server configured"
                 : server == Server::refused ? "server refuses"
                                             : "server never answers");
}
BENCHMARK(BM_CapsStartToFirstFrame)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);

class Spinner : public engine::Component {
 protected:
  void on_update() override { angle_ += time().delta_time * 90.0f; }

 private:
  float angle_ = 0;
};

// A frame of a small scene (100 updating objects and the manager), with the caps request idle
// in flight (Arg 1: a black-holed server, deadline far away) or no request at all (Arg 0).
void BM_FrameWithRequestInFlight(benchmark::State& state) {
  quiet();
  Loopback black_hole(true);
  engine::Scene scene;
  for (int i = 0; i < 100; ++i) scene.create_object("Cell").add_component<Spinner>();
  auto& plan = scene.create_object("PlanManager").add_component<pondrix::PlanManager>();
  if (state.range(0) == 1) {
    plan.URL = black_hole.base();
    plan.PlanAPP_ID = "bench";
    plan.request_total_timeout = 3600;
  }
  scene.service<engine::HttpPump>();
  scene.load();
  for (int i = 0; i < 10; ++i) scene.run_frame(1.0 / 60);
  for (auto _ : state) scene.run_frame(1.0 / 60);
  if (state.range(0) == 1 && !plan.caps_pending()) state.SkipWithError("the request ended");
  state.SetLabel(state.range(0) == 1 ? "request in flight" : "no request");
  pondrix::TolvaniAdsManager::reset_for_tests();
}
BENCHMARK(BM_FrameWithRequestInFlight)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

// What the no-network overlay asks every frame.
void BM_NetworkReachable(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(engine::platform::network_reachable());
}
BENCHMARK(BM_NetworkReachable)->Unit(benchmark::kMicrosecond);

}  // namespace
