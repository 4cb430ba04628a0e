#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/component.h"
#include "engine/platform/native_bridge.h"

namespace pondrix {

// The only code that talks to the Android side: banners, interstitials, rewarded videos and the
// vibrator are named activity methods called through the engine's native bridge; the Android
// side answers rewarded videos with a message to the scene object "TolvaniAdsManager", which
// this component receives on the main thread.
//
// One rewarded video is pending at a time: ShowVideo keeps its two actions; the answer runs one
// of them once and settles the video (both are cleared). A second ShowVideo before the answer
// replaces both, so the earlier caller's actions never run. The game never times a video out.
class TolvaniAdsManager : public engine::Component, public engine::NativeMessageReceiver {
 public:
  using Action = std::function<void()>;

  // Version text of the ad integration, shown by the about panel.
  std::string sdkVer = "v1.2.3";

  // The singleton. If none is recorded, an existing component in the scene becomes it; if there
  // is none, an object "TolvaniAdsManager" is created to carry it (it lives to the end of the
  // run). Null only when there is no scene at all.
  static TolvaniAdsManager* Instance();

  // Calls the activity method `method` with `params` (void result), making sure the singleton
  // exists first, so that the answer has an object to go to.
  static void CallAndroid(std::string_view method, std::vector<engine::NativeArg> params = {});

  static void ShowBanner(int num);
  static void CloseBanner(int num);
  // The native interstitial; it has no answer.
  static void ShowChaPing();
  // Requests a rewarded video: `actionSuccess` runs when the Android side reports it completed,
  // `actionFail` when it reports a failure or a cancel. Either may be empty.
  static void ShowVideo(Action actionSuccess, Action actionFail);
  static void OppoMoreGame();
  void Quit();
  // Calls the activity directly, without creating the singleton.
  void CreateVibrator(int times);

  // The three answers of the Android side; the argument of the video answers is ignored.
  void VideoRewardCallBack(std::string_view param);
  void VideoRewardFail(std::string_view param);
  void SendChannelInfo(std::string_view channel);

  [[nodiscard]] static bool video_pending() { return VideoCallBack || VideoFail; }
  [[nodiscard]] static const std::string& channel_name() { return ChannelName; }
  // Forgets the singleton and any pending video (tests build one scene after another).
  static void reset_for_tests();

  bool on_native_message(std::string_view method, std::string_view param) override;

  [[nodiscard]] std::unique_ptr<engine::Component> clone() const override {
    return std::make_unique<TolvaniAdsManager>(*this);
  }
  [[nodiscard]] const char* type_name() const override { return "TolvaniAdsManager"; }

 protected:
  void on_create() override;
  void on_destroy() override;

 private:
  // A handle, not a pointer: a manager destroyed with its scene reads as none.
  static inline engine::Handle<TolvaniAdsManager> _instance;
  static inline Action VideoCallBack;
  static inline Action VideoFail;
  static inline std::string ChannelName = "debug";
};

}  // namespace pondrix
