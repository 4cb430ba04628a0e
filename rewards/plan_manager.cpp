/*
 * Hides the reward panels when the manager is created and asks the server for the extra-ad caps,
 * then gives the panels what they share: counted ad slots, videos, button looks, the coin burst,
 * tips and screenshots. The caps answer fills MoreAD, and GetMoreAd compares it with counters kept
 * in the settings store, so no slot is granted until the answer has come. The caps request is
 * built in on_create, so apply must have run by then. Delayed work holds buttons and coins by
 * handle, since they may go before it ends.
 */
#include "rewards/plan_manager.h"

#include <utility>

#include "engine/anim/tween.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/scene.h"
#include "engine/platform/settings_store.h"
#include "engine/render/screen_capture.h"
#include "engine/ui/canvas.h"
#include "engine/ui/event_system.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "rewards/remote_request.h"
#include "rewards/tolvani_ads_manager.h"

namespace pondrix {
namespace {

// Both the number of coins made and the arrival count that releases the reward.
constexpr int kCoins = 10;

// The request is made at the end of the frame, so the picture holds everything that frame drew.
engine::Routine capture_at_end_of_frame(engine::Scene* scene, engine::TexturePtr* kept,
                                        int* taken) {
  co_await engine::end_of_frame();
  *kept = scene->service<engine::ScreenCapture>().request();
  ++*taken;
}

// Hides the button, then shows it after `seconds` of game time. Owned by the manager, so the
// button is held by handle: it may be gone by then.
engine::Routine hide_for(engine::Handle<engine::GameObject> button, float seconds) {
  if (engine::GameObject* b = button.get()) b->set_active(false);
  co_await engine::wait_seconds(seconds);
  if (engine::GameObject* b = button.get()) b->set_active(true);
}

// The canvas's size in the window it is drawn in (its reference size headless), so that the
// coins start where the player sees the element they burst from.
engine::Vec2 burst_canvas_size(const engine::GameObject& object) {
  const engine::Canvas* canvas = engine::find_canvas(object);
  if (!canvas) return engine::Canvas::kReferenceResolution;
  const auto* events = object.scene().find_service<engine::EventSystem>();
  return events ? events->canvas_size(*canvas) : canvas->reference_resolution;
}

// The point of an interface element that its pivot marks, in canvas units.
engine::Vec2 pivot_in_canvas(const engine::GameObject& object) {
  const engine::LayoutFrame frame = engine::layout_frame(object, burst_canvas_size(object));
  const auto* rt = object.get_component<engine::RectTransform>();
  // An object without a RectTransform is marked at its middle.
  const engine::Vec2 pivot = rt ? rt->pivot : engine::Vec2{0.5f, 0.5f};
  // A rect with min (100, 50), size (200, 80) and pivot (0.5, 0.5) gives the point (200, 90),
  // which the frame then converts to canvas units.
  return frame.canvas_point(frame.rect.min + frame.rect.size * pivot);
}

}  // namespace

std::string url_with_path(const std::string& base, const std::string& path) {
  if (base.empty()) return {};
  const std::size_t scheme = base.find("://");
  const std::size_t authority = scheme == std::string::npos ? 0 : scheme + 3;
  const std::size_t path_start = base.find_first_of("/?#", authority);
  // A base without a path leaves path_start at npos, and substr then keeps the whole base.
  return base.substr(0, path_start) + path;
}

void PlanManager::apply(const PlanValues& v) {
  AdType = v.AdType;
  PlanAPP_ID = v.PlanAPP_ID;
  URL = v.URL;
  request_connect_timeout = v.request_connect_timeout;
  request_total_timeout = v.request_total_timeout;
  GoldArr = v.GoldArr;
  _RewardTypes = v._RewardTypes;
  _FlopGoldArr = v._FlopGoldArr;
  _RewardData = v._RewardData;
  CustomLuck = v.CustomLuck;
  _StarReward = v._StarReward;
  _AddReward = v._AddReward;
  _AddTime = v._AddTime;
  _QClickReward = v._QClickReward;
}

void PlanManager::on_create() {
  instance = this;
  // Takes the base Component pointer so that one lambda serves all the panel types.
  auto hide = [](engine::Component* panel) {
    if (panel) panel->game_object().set_active(false);
  };
  hide(_EnterExtend.get());
  hide(_CaptureScreens.get());
  hide(_RewardBox.get());
  hide(_Day7.get());
  hide(_Flop.get());
  hide(_FlopAll.get());
  hide(_Roulette.get());
  hide(_GameOnline.get());
  hide(_QuickClick.get());
  RequestOpenInfo();
}

void PlanManager::on_destroy() {
  caps_request_.cancel();
  // Another manager may have taken over the pointer by now; clearing it then would cut that one
  // off.
  if (instance == this) instance = nullptr;
}

std::string PlanManager::caps_url() const {
  if (URL.empty()) return {};
  std::string url = URL;
  if (url.back() != '/') url += '/';
  return url + PlanAPP_ID + "/" + "OpenInfo.php";
}

void PlanManager::RequestOpenInfo() {
  const std::string url = caps_url();
  if (url.empty()) {
    engine::log("PlanManager: no server URL is configured; extra ads stay off for this run");
    return;
  }
  // The request is kept so that on_destroy can cancel it and caps_pending can report on it.
  caps_request_ = request_for(*this, url, request_connect_timeout, request_total_timeout,
                              &PlanManager::take_caps);
}

void PlanManager::take_caps(const engine::HttpResponse& response) {
  // Comes before the checks, so that a failed or refused answer also ends the pending state.
  caps_request_.done();
  if (!response.ok()) {
    engine::log(" 连接错误：" + response.error);
    return;
  }
  engine::log("Web=" + response.body);
  const CapsBody parsed = parse_caps_body(response.body);
  if (!parsed.ok()) {
    engine::log_warning("PlanManager: the caps answer is refused, extra ads stay off: " +
                        parsed.error);
    return;
  }
  // Reached only when the whole body has parsed, so a refused answer leaves MoreAD as it was.
  for (std::size_t i = 0; i < parsed.caps.size(); ++i) MoreAD[i] = parsed.caps[i];
}

// A false result means that neither callback will run. With a cap of 2, the first two calls store
// 1 and 2 and return true; the third finds 2 spent and returns false.
bool PlanManager::GetMoreAd(int _id, bool _Get, Action _callback, Action actionFail) {
  if (_id < 0 || static_cast<std::size_t>(_id) >= MoreAD.size()) return false;
  const int cap = MoreAD[static_cast<std::size_t>(_id)];
  // Covers both a feature without extra ads and caps that have not arrived; no counter is created
  // in the store for either.
  if (cap < 1) return false;
  engine::SettingsStore& store = engine::settings();
  const std::string key = "MOREAD" + std::to_string(_id);
  if (!store.has_key(key)) store.set_int(key, 0);
  const int spent = store.get_int(key);
  if (spent >= cap) return false;
  // The slot is spent before the video starts: a video that fails does not give it back, and query
  // mode spends it too.
  store.set_int(key, spent + 1);
  if (!_Get) showVideo(std::move(_callback), std::move(actionFail));
  return true;
}

void PlanManager::showVideo(Action _callback, Action actionFail) {
  engine::log("Video+++");
  // The wrappers let callers leave either action empty, since calling an empty std::function
  // throws.
  TolvaniAdsManager::ShowVideo(
      [cb = std::move(_callback)] {
        if (cb) cb();
      },
      [fail = std::move(actionFail)] {
        if (fail) fail();
      });
}

void PlanManager::ShowChaping(bool _only, Action _callback, Action actionFail) {
  // The result is dropped: when `_only` is set or no slot is left, neither callback runs, so a
  // caller must not depend on one of them.
  if (!_only) GetMoreAd(MORE_Chaping, false, std::move(_callback), std::move(actionFail));
}

void PlanManager::AddButtonSoundListener(Action _buttonSound, Action _goldSound) {
  _ActionButtonSound = std::move(_buttonSound);
  _ActionGoldSound = std::move(_goldSound);
}

void PlanManager::ClikButtonSound() {
  if (_ActionButtonSound) _ActionButtonSound();
}

void PlanManager::InitButtonImage(engine::Button& _button) {
  // The cast gives null for a missing graphic as well as for one of another kind; both fall back
  // to the Image on the button's own object.
  auto* image = dynamic_cast<engine::Image*>(_button.target_graphic.get());
  if (image) {
    set_button_image(*image);
  } else {
    InitButtonImage(_button.game_object());
  }
}

void PlanManager::InitButtonImage(engine::GameObject& _button) {
  if (auto* image = _button.get_component<engine::Image>()) set_button_image(*image);
}

void PlanManager::set_button_image(engine::Image& image) const {
  // There is no default case: a new ADTYPE value needs a branch here and in DisplayButton, or its
  // buttons stay as they are.
  switch (AdType) {
    case ADTYPE::抖音:
    case ADTYPE::微信:
      image.set_enabled(true);
      break;
    case ADTYPE::Google:
    case ADTYPE::IOS国内:
      image.set_enabled(false);
      break;
  }
}

void PlanManager::DisplayButton(engine::GameObject& _button) {
  switch (AdType) {
    case ADTYPE::抖音:
    case ADTYPE::微信:
      _button.set_active(true);
      break;
    case ADTYPE::Google:
    case ADTYPE::IOS国内:
      ButtonVisible(_button, 2);
      break;
  }
}

void PlanManager::ButtonVisible(engine::GameObject& _button, float _DisplaySleep) {
  start_routine(hide_for(engine::Handle<engine::GameObject>(_button), _DisplaySleep));
}

void PlanManager::CreateEffectGold(engine::GameObject* _starTran, Action _action) {
  engine::GameObject* end = _endTran.get();
  engine::GameObject* coin_template = _Prefab.get();
  if (!end || !_starTran || !coin_template) {
    // Without a place to fly to (or a coin) the reward is granted at once.
    if (_action) _action();
    return;
  }
  if (_ActionGoldSound) _ActionGoldSound();
  const engine::Vec2 start = pivot_in_canvas(*_starTran);
  const engine::Vec2 canvas = burst_canvas_size(*end);
  const engine::LayoutFrame end_frame = engine::layout_frame(*end, canvas);
  // The count and the action are shared by the callbacks of all the coins, which run after this
  // function has returned.
  auto arrived = std::make_shared<int>(0);
  auto action = std::make_shared<Action>(std::move(_action));
  std::uniform_int_distribution<int> side(0, 9);
  std::uniform_int_distribution<int> spread(25, 159);
  std::uniform_real_distribution<double> burst_time(0.2, 0.6);
  for (int i = 0; i < kCoins; ++i) {
    engine::GameObject& coin = scene().instantiate(*coin_template, end);
    coin.set_active(true);
    // The copy sits where the template puts it inside `_endTran`; move it onto the start point,
    // in the parent's units, so that (0, 0, 0) is the arrival.
    coin.transform().set_local_position({0, 0, 0});
    const engine::Vec2 at_end = pivot_in_canvas(coin);
    // Both points are in the local units of `_endTran`, so their difference is the offset from
    // arrival to start: a start at x = 300 and an arrival at x = 40 give from.x = 260.
    const engine::Vec2 from = end_frame.local_point(start) - end_frame.local_point(at_end);
    coin.transform().set_local_position({from.x, from.y, 0});
    const int a = side(random_), b = side(random_);
    // Values 0 to 4 of a and b turn the offset negative, half of the draws on each axis. With a =
    // 3 and a spread of 40, offset.x is -40. The minimum of 25 keeps each coin visibly off the
    // start point.
    const engine::Vec2 offset{static_cast<float>(spread(random_) * (a < 5 ? -1 : 1)),
                              static_cast<float>(spread(random_) * (b < 5 ? -1 : 1))};
    const engine::Vec3 burst{from.x + offset.x, from.y + offset.y, 0};
    const engine::Handle<engine::GameObject> held(coin);
    // The random first leg makes the coins arrive one after another; the second leg takes 0.6 s
    // for each.
    engine::make_sequence(scene())
        .append(engine::tween_local_move(coin, burst, burst_time(random_)))
        .append(engine::tween_local_move(coin, {0, 0, 0}, 0.6))
        .append_callback([held, arrived, action] {
          if (engine::GameObject* c = held.get()) engine::destroy(*c);
          // Counted even if the coin is already gone, so that a lost coin does not hold back the
          // reward. The action runs when the count reaches 10.
          if (++*arrived == kCoins && *action) (*action)();
        });
  }
}

void PlanManager::SetCapture() {
  // The routine writes through pointers into this manager at the end of the frame; until then
  // screenShot and captures_taken_ keep their former values.
  start_routine(capture_at_end_of_frame(&scene(), &screenShot, &captures_taken_));
}

void PlanManager::ShowTips(const std::string& _str) {
  engine::GameObject* tip_template = _TipsTrans.get();
  engine::GameObject* canvas = _Canvas.get();
  if (!tip_template || !canvas) {
    engine::log("PlanManager: no tip template in this scene; tip not shown: " + _str);
    return;
  }
  engine::GameObject& tip = scene().instantiate(*tip_template, canvas);
  if (auto* panel = tip.get_component<TipsPanel>()) {
    panel->Show(_str);
  } else {
    engine::log_warning("PlanManager: the tip template has no tip component");
  }
  // Done for both branches: a copy without a tip component is still placed, with only the warning
  // logged.
  tip.transform().set_local_position({0, 0, 0});
}

}  // namespace pondrix
