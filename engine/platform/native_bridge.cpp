/*
 * Carries calls from the game to a native side and brings messages back to scene objects. Replies
 * go through post into an inbox under a mutex; the pump's update_tweens drains it with poll and
 * hands each message to the receivers on the first active object of the given name. The desktop
 * bridge answers ShowVideo after a countdown, the scripted one records calls and can answer at
 * once, yet both answers wait in the inbox for the next poll.
 */
#include "engine/platform/native_bridge.h"

#include <exception>
#include <utility>

#include "engine/core/game_object.h"
#include "engine/core/log.h"

namespace engine {
namespace {

// Built on first use and never left null, because set_native_bridge replaces null with a desktop
// bridge.
std::unique_ptr<NativeBridge>& bridge_slot() {
  static std::unique_ptr<NativeBridge> bridge = std::make_unique<DesktopNativeBridge>();
  return bridge;
}

std::string arg_text(const NativeArg& arg) {
  if (const int* i = std::get_if<int>(&arg)) return std::to_string(*i);
  return '"' + std::get<std::string>(arg) + '"';
}

// First active object named `name`, depth first in scene order.
GameObject* find_active(const GameObject& object, std::string_view name) {
  // An inactive object hides its whole branch, so an active child below it is not found.
  if (!object.active_self()) return nullptr;
  if (object.name() == name) return const_cast<GameObject*>(&object);
  for (std::size_t i = 0; i < object.child_count(); ++i) {
    if (GameObject* found = find_active(*object.child(i), name)) return found;
  }
  return nullptr;
}

}  // namespace

std::string NativeCall::text() const {
  std::string out = method + "(";
  for (std::size_t i = 0; i < args.size(); ++i) {
    if (i) out += ", ";
    out += arg_text(args[i]);
  }
  return out + ")";
}

void NativeBridge::post(NativeMessage message) {
  const std::lock_guard lock(mutex_);
  inbox_.push_back(std::move(message));
}

void NativeBridge::poll(double real_seconds, std::vector<NativeMessage>& out) {
  // Runs before the lock is taken because it may call post, which locks the same mutex; what it
  // posts still goes out in this poll.
  advance(real_seconds);
  const std::lock_guard lock(mutex_);
  for (NativeMessage& m : inbox_) out.push_back(std::move(m));
  inbox_.clear();
}

std::optional<VideoAnswer> parse_video_answer(std::string_view text) {
  if (text == "succeed") return VideoAnswer::succeed;
  if (text == "fail") return VideoAnswer::fail;
  if (text == "cancel") return VideoAnswer::cancel;
  return std::nullopt;
}

void DesktopNativeBridge::call(std::string_view method, std::vector<NativeArg> args) {
  const NativeCall c{std::string(method), std::move(args)};
  log("native: " + c.text());
  if (method == "ShowVideo") playing_.push_back(Video{video_seconds_, answer_});
}

void DesktopNativeBridge::advance(double real_seconds) {
  // Finished videos answer in the order they started.
  std::vector<Video> still_playing;
  for (Video& v : playing_) {
    v.remaining -= real_seconds;
    // The slack absorbs rounding: ten steps of 0.1 taken from 1.0 leave about 1.4e-16, which
    // counts as finished.
    if (v.remaining > 1e-9) {
      still_playing.push_back(v);
      continue;
    }
    switch (v.answer) {
      case VideoAnswer::succeed:
        post({kReceiver, "VideoRewardCallBack", "success"});
        break;
      case VideoAnswer::fail:
        post({kReceiver, "VideoRewardFail", "error"});
        break;
      case VideoAnswer::cancel:
        post({kReceiver, "VideoRewardFail", "cancel"});
        break;
    }
  }
  playing_ = std::move(still_playing);
}

void ScriptedNativeBridge::call(std::string_view method, std::vector<NativeArg> args) {
  calls_.push_back(NativeCall{std::string(method), std::move(args)});
  if (method == "ShowVideo" && auto_video_method) {
    post({auto_video_object, *auto_video_method, "scripted"});
  }
}

// An empty method selects all recorded calls.
std::vector<std::string> ScriptedNativeBridge::call_texts(std::string_view method) const {
  std::vector<std::string> out;
  for (const NativeCall& c : calls_) {
    if (method.empty() || c.method == method) out.push_back(c.text());
  }
  return out;
}

void ScriptedNativeBridge::reply(std::string object, std::string method, std::string param) {
  post({std::move(object), std::move(method), std::move(param)});
}

NativeBridge& native_bridge() {
  return *bridge_slot();
}

// Hands the previous bridge to the caller, who then owns it; references from native_bridge() last
// only as long as that bridge does.
std::unique_ptr<NativeBridge> set_native_bridge(std::unique_ptr<NativeBridge> bridge) {
  if (!bridge) bridge = std::make_unique<DesktopNativeBridge>();
  return std::exchange(bridge_slot(), std::move(bridge));
}

void NativeMessagePump::update_tweens() {
  // A receiver may start another native call that answers at once; it waits for the next frame.
  std::vector<NativeMessage> messages;
  // Unscaled time keeps video countdowns independent of the game's time scale.
  native_bridge().poll(scene().time().unscaled_delta_time, messages);
  for (const NativeMessage& m : messages) {
    GameObject* target = nullptr;
    for (const auto& root : scene().roots()) {
      if ((target = find_active(*root, m.object))) break;
    }
    if (!target) {
      log_warning("native message " + m.method + " for missing object \"" + m.object +
                  "\" dropped");
      continue;
    }
    bool known = false;
    // Receivers may add or remove components: walk a snapshot of handles.
    std::vector<Handle<Component>> components;
    for (const auto& c : target->components()) components.emplace_back(c.get());
    for (const Handle<Component>& h : components) {
      Component* c = h.get();
      // The cast of a null pointer is null, so a handle that yields null is skipped below.
      auto* receiver = dynamic_cast<NativeMessageReceiver*>(c);
      // A disabled component still hears its messages; only an inactive object does not.
      if (!receiver) continue;
      try {
        // The call stands left of || so that later receivers still hear a message already
        // accepted.
        known = receiver->on_native_message(m.method, m.param) || known;
      } catch (const std::exception& e) {
        // A throwing receiver did know the message, so it counts as delivered and the "no
        // receiver" warning stays away.
        known = true;
        log_error("native message " + m.method + " failed: " + e.what());
      }
    }
    if (known) {
      ++delivered_;
    } else {
      log_warning("native message " + m.method + " has no receiver on \"" + m.object + "\"");
    }
  }
}

}  // namespace engine
