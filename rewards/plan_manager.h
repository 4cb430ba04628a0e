#pragma once

#include <array>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/platform/http_client.h"
#include "engine/render/texture.h"
#include "engine/ui/button.h"
#include "rewards/caps_body.h"
#include "rewards/plan_values.h"
#include "rewards/remote_request.h"
#include "rewards/reward_panels.h"

namespace engine {
class GameObject;
class Image;
}  // namespace engine

namespace pondrix {

// The reward-panel manager, one per scene: owns the reward panels and what they share — the
// channel type that decides how buttons appear, the rewarded-video wrapper, the extra-ad caps
// fetched from the server at start, the coin burst every panel plays before granting currency,
// floating tips, and the screenshot for the share panel.
//
// Extra-ad caps. MoreAD[id] is how many extra videos feature `id` may ever show on this device;
// it holds zeros until the server's answer arrives, and forever if the request fails (or no
// server is configured). The slots spent are counted per id under "MOREAD" + id and are never
// reset: they are spent over the life of the installation, not per day.
class PlanManager : public engine::Component {
 public:
  using ADTYPE = pondrix::ADTYPE;
  using _Day7RewardType = Day7RewardType;
  using Action = std::function<void()>;

  static constexpr int Banner_TOP = 0;
  static constexpr int Banner_BOTTOM = 1;

  [[nodiscard]] static PlanManager* Instance() { return instance; }

  // Feature ids: the index into MoreAD of each moment that may show an extra video (the same
  // numbers as the dispatcher's).
  int MORE_GameStar = 1;
  int MORE_GameEnd = 2;
  int MORE_Chaping = 3;
  int MORE_Roulette = 4;
  int MORE_EnterExtend = 5;
  int MORE_Day7 = 6;
  int MORE_Flop = 7;
  int MORE_NewRewardBox = 8;
  int MORE_GameOnline = 9;
  int MORE_QuickClick = 10;

  ADTYPE AdType = ADTYPE::抖音;
  std::string PlanAPP_ID;
  // Server base URL ("…/Byte/class/"); empty: no server configured, no caps request.
  std::string URL;
  double request_connect_timeout = 5;
  double request_total_timeout = 10;

  // One coin of the burst (an interface template), where coins fly to, the parent of tips and
  // the tip template.
  engine::Handle<engine::GameObject> _Prefab;
  engine::Handle<engine::GameObject> _endTran;
  engine::Handle<engine::GameObject> _Canvas;
  engine::Handle<engine::GameObject> _TipsTrans;

  // The panels; an empty handle is a panel this scene does not have.
  engine::Handle<EnterExtendPanel> _EnterExtend;
  engine::Handle<CaptureScreensPanel> _CaptureScreens;
  engine::Handle<RewardBoxPanel> _RewardBox;
  engine::Handle<Day7Panel> _Day7;
  engine::Handle<FlopPanel> _Flop;
  engine::Handle<FlopPanel> _FlopAll;
  engine::Handle<RoulettePanel> _Roulette;
  engine::Handle<OnlinePanel> _GameOnline;
  engine::Handle<QuickClickPanel> _QuickClick;

  std::vector<int> GoldArr = std::vector<int>(9, 0);
  std::vector<_Day7RewardType> _RewardTypes = std::vector<_Day7RewardType>(7);
  std::vector<int> _FlopGoldArr;
  std::vector<int> _RewardData = std::vector<int>(8, 0);
  std::vector<int> CustomLuck;
  int _StarReward = 0;
  int _AddReward = 0;
  float _AddTime = 1;
  int _QClickReward = 0;

  // The last screenshot, read by the share panel.
  engine::TexturePtr screenShot;
  std::array<int, kCapsSlots> MoreAD{};

  Action _ActionButtonSound;
  Action _ActionGoldSound;

  // Takes over the designer values and deployment data (before the scene loads).
  void apply(const PlanValues& values);

  // The extra-ad cap of feature `_id`: false when the id has no cap or its slots are spent;
  // otherwise spends one slot and, in play mode (`_Get` false), plays a rewarded video that grants
  // nothing but runs `_callback` / `actionFail`. In query mode (`_Get` true) nothing plays.
  bool GetMoreAd(int _id, bool _Get, Action _callback = {}, Action actionFail = {});
  void showVideo(Action _callback, Action actionFail);
  // The interstitial slot, unless `_only`.
  void ShowChaping(bool _only, Action _callback = {}, Action actionFail = {});

  // Hooks the panels call as they open and close. Nothing on this platform answers them.
  void VisibleBanner(bool /*_visible*/, int /*_position*/) {}
  void VisibleNative(bool /*_visible*/, int /*_type*/, engine::GameObject* /*_transformPoint*/) {}
  void ShareVideo(Action /*_callback*/) {}

  void AddButtonSoundListener(Action _buttonSound, Action _goldSound);
  // Every panel button plays this first.
  void ClikButtonSound();

  // A button's look by channel: its image shows for 抖音 and 微信 and not for Google and IOS国内;
  // for the latter two the button itself appears only 2 s (game time) after it is displayed.
  // `_button` is the button's object.
  void InitButtonImage(engine::GameObject& _button);
  void DisplayButton(engine::GameObject& _button);
  void ButtonVisible(engine::GameObject& _button, float _DisplaySleep);
  // The same for a button control: its image is its target graphic when that is an image.
  void InitButtonImage(engine::Button& _button);
  void DisplayButton(engine::Button& _button) { DisplayButton(_button.game_object()); }
  void ButtonVisible(engine::Button& _button, float _DisplaySleep) {
    ButtonVisible(_button.game_object(), _DisplaySleep);
  }

  // Ten coins burst around `_starTran` and fly to `_endTran`; `_action` runs once the last one
  // has arrived (0.8 to 1.2 s), or at once when there is no `_endTran`.
  void CreateEffectGold(engine::GameObject* _starTran, Action _action);

  // Takes a screenshot at the end of the current frame and keeps it in screenShot.
  void SetCapture();
  [[nodiscard]] int captures_taken() const { return captures_taken_; }
  [[nodiscard]] const engine::TexturePtr& capture() const { return screenShot; }

  // A floating tip over the interface.
  void ShowTips(const std::string& _str);

  // The caps request's address: URL + PlanAPP_ID + "/OpenInfo.php" (one "/" between URL and
  // id whether or not URL ends with one); empty when no server is configured.
  [[nodiscard]] std::string caps_url() const;
  // Whether the caps request is still waiting for its answer.
  [[nodiscard]] bool caps_pending() const { return caps_request_.pending(); }

  [[nodiscard]] const char* type_name() const override { return "PlanManager"; }

 protected:
  void on_create() override;
  void on_destroy() override;

 private:
  void RequestOpenInfo();
  void take_caps(const engine::HttpResponse& response);
  void set_button_image(engine::Image& image) const;

  static inline PlanManager* instance = nullptr;
  int captures_taken_ = 0;
  RemoteRequest caps_request_;
  std::mt19937 random_{std::random_device{}()};
};

// The base URL's scheme and authority with `path` in place of its path ("http://h:8/a/b/",
// "/x" -> "http://h:8/x"); empty when `base` is empty.
[[nodiscard]] std::string url_with_path(const std::string& base, const std::string& path);

}  // namespace pondrix
