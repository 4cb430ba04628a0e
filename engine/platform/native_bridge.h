#pragma once

// The bridge to the platform's native side (on Android: the activity's Java methods). The game
// calls named void methods with a few arguments; the native side answers later, asynchronously,
// with messages addressed to a named scene object. Answers may be posted from any thread; they
// are handed to the scene only on the main thread, once per frame, by NativeMessagePump.
//
// Implementations: DesktopNativeBridge stands in for the Android side on desktop (it answers
// rewarded videos after a short simulated video), ScriptedNativeBridge records calls and answers
// as a test tells it to.

#include <cstddef>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "engine/core/scene.h"

namespace engine {

// One argument of a native method call.
using NativeArg = std::variant<int, std::string>;

struct NativeCall {
  std::string method;
  std::vector<NativeArg> args;

  // "ShowBanner(0)", "ShowVideo()": for logs and test messages.
  [[nodiscard]] std::string text() const;
};

// A message from the native side: `method` of scene object `object`, with one string argument.
struct NativeMessage {
  std::string object;
  std::string method;
  std::string param;
};

class NativeBridge {
 public:
  NativeBridge() = default;
  NativeBridge(const NativeBridge&) = delete;
  NativeBridge& operator=(const NativeBridge&) = delete;
  virtual ~NativeBridge() = default;

  // Calls `method` on the native side. Returns nothing: results come back as messages.
  virtual void call(std::string_view method, std::vector<NativeArg> args) = 0;

  // Queues an answer. Safe from any thread.
  void post(NativeMessage message);

  // Main thread, once per frame: lets the bridge advance by `real_seconds` and moves every
  // queued answer, in posting order, into `out`.
  void poll(double real_seconds, std::vector<NativeMessage>& out);

 protected:
  // Main thread, from poll(), before the queue is drained: time-driven answers post here.
  virtual void advance(double /*real_seconds*/) {}

 private:
  std::mutex mutex_;
  std::vector<NativeMessage> inbox_;
};

// Components on a scene object that the native side sends messages to derive from this too.
class NativeMessageReceiver {
 public:
  virtual ~NativeMessageReceiver() = default;
  // Returns whether `method` is one this receiver knows.
  virtual bool on_native_message(std::string_view method, std::string_view param) = 0;
};

// What the desktop stand-in answers to each rewarded video.
enum class VideoAnswer { succeed, fail, cancel };

// "succeed", "fail", "cancel"; nothing for any other text.
[[nodiscard]] std::optional<VideoAnswer> parse_video_answer(std::string_view text);

// The desktop stand-in for the Android side. Banners, interstitials and the vibrator only show
// in the log; each "ShowVideo" is answered after a simulated video of `video_seconds` (real
// time): "VideoRewardCallBack" when the answer is succeed, "VideoRewardFail" otherwise (with
// "error" or "cancel" as its argument). Every video gets exactly one answer.
class DesktopNativeBridge final : public NativeBridge {
 public:
  static constexpr double kVideoSeconds = 1.5;
  static constexpr const char* kReceiver = "TolvaniAdsManager";

  explicit DesktopNativeBridge(VideoAnswer answer = VideoAnswer::succeed,
                               double video_seconds = kVideoSeconds)
      : answer_(answer), video_seconds_(video_seconds) {}

  void call(std::string_view method, std::vector<NativeArg> args) override;

  void set_answer(VideoAnswer answer) { answer_ = answer; }
  [[nodiscard]] VideoAnswer answer() const { return answer_; }
  [[nodiscard]] std::size_t videos_playing() const { return playing_.size(); }

 protected:
  void advance(double real_seconds) override;

 private:
  struct Video {
    double remaining;
    VideoAnswer answer;  // fixed when the video starts
  };
  VideoAnswer answer_;
  double video_seconds_;
  std::vector<Video> playing_;
};

// Records every call; answers only when told to.
class ScriptedNativeBridge final : public NativeBridge {
 public:
  void call(std::string_view method, std::vector<NativeArg> args) override;

  [[nodiscard]] const std::vector<NativeCall>& calls() const { return calls_; }
  // Texts of the calls of `method` (all calls when empty), in order.
  [[nodiscard]] std::vector<std::string> call_texts(std::string_view method = {}) const;
  void clear_calls() { calls_.clear(); }

  // Queues a message for the next frame.
  void reply(std::string object, std::string method, std::string param = {});

  // When set, every "ShowVideo" is answered at once (delivered on the next frame) with this
  // message to `auto_video_object`.
  std::optional<std::string> auto_video_method;
  std::string auto_video_object = "TolvaniAdsManager";

 private:
  std::vector<NativeCall> calls_;
};

// The process's bridge. Starts as a DesktopNativeBridge that answers every video with success.
[[nodiscard]] NativeBridge& native_bridge();
// Replaces the process's bridge and returns the previous one.
std::unique_ptr<NativeBridge> set_native_bridge(std::unique_ptr<NativeBridge> bridge);

// Installs a bridge for its lifetime and puts the previous one back afterwards (tests).
class ScopedNativeBridge {
 public:
  explicit ScopedNativeBridge(std::unique_ptr<NativeBridge> bridge)
      : previous_(set_native_bridge(std::move(bridge))) {}
  ScopedNativeBridge(const ScopedNativeBridge&) = delete;
  ScopedNativeBridge& operator=(const ScopedNativeBridge&) = delete;
  ~ScopedNativeBridge() { set_native_bridge(std::move(previous_)); }

 private:
  std::unique_ptr<NativeBridge> previous_;
};

// Delivers the bridge's answers once per frame, in the tween phase (so also while the game is
// paused), to the active scene object named in each message: every component on it that is a
// NativeMessageReceiver is offered the message. A message for an object that is not there, or
// that no receiver knows, is logged and dropped. Created on first use by whoever receives.
class NativeMessagePump final : public SceneService {
 public:
  using SceneService::SceneService;

  void update_tweens() override;

  // Messages delivered so far (tests, benchmarks).
  [[nodiscard]] std::size_t delivered() const { return delivered_; }

 private:
  std::size_t delivered_ = 0;
};

}  // namespace engine
