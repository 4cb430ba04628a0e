#include "rewards/tolvani_ads_manager.h"

#include <utility>

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/scene.h"

namespace pondrix {
namespace {

TolvaniAdsManager* find_in(const engine::GameObject& object) {
  if (!object.active_in_hierarchy()) return nullptr;
  return object.get_component_in_children<TolvaniAdsManager>();
}

}  // namespace

void TolvaniAdsManager::on_create() {
  if (!_instance) _instance = engine::Handle<TolvaniAdsManager>(this);
  // Answers reach this object through the scene's message pump.
  scene().service<engine::NativeMessagePump>();
}

void TolvaniAdsManager::on_destroy() {
  if (_instance.get() == this) _instance.reset();
}

TolvaniAdsManager* TolvaniAdsManager::Instance() {
  if (TolvaniAdsManager* recorded = _instance.get()) return recorded;
  engine::Scene* scene = engine::Scene::current();
  if (!scene) return nullptr;
  for (const auto& root : scene->roots()) {
    if (TolvaniAdsManager* found = find_in(*root)) {
      _instance = engine::Handle<TolvaniAdsManager>(found);
      return found;
    }
  }
  // The object is a root of the one scene and nothing destroys it: it survives to the end.
  engine::GameObject& object = scene->create_object("TolvaniAdsManager");
  TolvaniAdsManager& made = object.add_component<TolvaniAdsManager>();
  _instance = engine::Handle<TolvaniAdsManager>(made);
  scene->service<engine::NativeMessagePump>();
  return &made;
}

void TolvaniAdsManager::CallAndroid(std::string_view method,
                                    std::vector<engine::NativeArg> params) {
  if (!Instance()) engine::log_warning("no scene for TolvaniAdsManager; answers will be lost");
  engine::native_bridge().call(method, std::move(params));
}

void TolvaniAdsManager::ShowBanner(int num) {
  engine::log("横幅展示..........." + std::to_string(num));
  CallAndroid("ShowBanner", {num});
}

void TolvaniAdsManager::CloseBanner(int num) {
  engine::log("横幅关闭..........." + std::to_string(num));
  CallAndroid("VisableBanner", {num});
}

void TolvaniAdsManager::ShowChaPing() {
  engine::log("插屏...........");
  CallAndroid("ShowChaPing");
}

void TolvaniAdsManager::ShowVideo(Action actionSuccess, Action actionFail) {
  engine::log("视频...........");
  VideoCallBack = std::move(actionSuccess);
  VideoFail = std::move(actionFail);
  CallAndroid("ShowVideo");
}

void TolvaniAdsManager::OppoMoreGame() {
  CallAndroid("OppoMoreGame");
}

void TolvaniAdsManager::Quit() {
  CallAndroid("OutGame", {1});
}

void TolvaniAdsManager::CreateVibrator(int times) {
  engine::native_bridge().call("createVibrator", {times});
}

// The pending actions are taken out before one runs: the action may itself request the next
// video, whose actions must survive. The video is settled either way, so a late second answer
// (success after a failure, or a repeated one) finds nothing to run.
void TolvaniAdsManager::VideoRewardCallBack(std::string_view) {
  Action success = std::exchange(VideoCallBack, nullptr);
  VideoFail = nullptr;
  if (success) success();
}

void TolvaniAdsManager::VideoRewardFail(std::string_view) {
  Action fail = std::exchange(VideoFail, nullptr);
  VideoCallBack = nullptr;
  if (fail) fail();
}

void TolvaniAdsManager::SendChannelInfo(std::string_view channel) {
  ChannelName = channel;
}

bool TolvaniAdsManager::on_native_message(std::string_view method, std::string_view param) {
  if (method == "VideoRewardCallBack") {
    VideoRewardCallBack(param);
  } else if (method == "VideoRewardFail") {
    VideoRewardFail(param);
  } else if (method == "SendChannelInfo") {
    SendChannelInfo(param);
  } else {
    return false;
  }
  return true;
}

void TolvaniAdsManager::reset_for_tests() {
  _instance.reset();
  VideoCallBack = nullptr;
  VideoFail = nullptr;
  ChannelName = "debug";
}

}  // namespace pondrix
