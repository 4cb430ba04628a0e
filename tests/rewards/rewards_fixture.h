/*
 * Gives each test a scene in which the reward code meets replaceable surroundings instead of a
 * device, a server or real panels. The replacements are fixture members, so they are installed
 * when the test object is built and removed when it is destroyed, while SetUp and TearDown clear
 * the static state that would outlive it. A test adds a manager, optionally its panels, sets the
 * fields, and then loads the scene. Calls to the panels land in one shared list, and the stored
 * actions let the test answer them.
 */
#pragma once

// Scenes for the reward backbone: a scratch settings store, a scripted native bridge, a scripted
// HTTP client, and stand-in panels that record how they were opened.

#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/game_object.h"
#include "engine/core/scene.h"
#include "engine/platform/http_client.h"
#include "engine/platform/native_bridge.h"
#include "engine/platform/settings_store.h"
#include "framework/event_controller.h"
#include "rewards/ad_controller.h"
#include "rewards/plan_manager.h"
#include "rewards/reward_panels.h"
#include "rewards/tolvani_ads_manager.h"
#include "tests/support/scene_fixture.h"

namespace pondrix::testing_support {

// What the stand-in panels saw, in order: "Day7.Show", "Roulette.InitTodays", ...
inline std::vector<std::string>& panel_calls() {
  // One list for the whole process, even when several test files include this header; SetUp
  // empties it, so order can be checked per test.
  static std::vector<std::string> calls;
  return calls;
}

// Each stand-in keeps the actions it was opened with, so a test can grant or close as the real
// panel would.
class FakeDay7 : public Day7Panel {
 public:
  void Show(SignGrant a, PanelAction c) override {
    panel_calls().push_back("Day7.Show");
    grant = std::move(a);
    close = std::move(c);
  }
  bool isSameDay() override {
    panel_calls().push_back("Day7.isSameDay");
    return same_day;
  }
  bool same_day = false;
  SignGrant grant;
  PanelAction close;
};

class FakeRoulette : public RoulettePanel {
 public:
  void Show(PanelGrant a, PanelAction c) override {
    panel_calls().push_back("Roulette.Show");
    grant = std::move(a);
    close = std::move(c);
  }
  // True means that today's spin is already used; the query is recorded as well, so a test can see
  // when it was asked.
  bool InitTodays() override {
    panel_calls().push_back("Roulette.InitTodays");
    return spun_today;
  }
  bool spun_today = false;
  PanelGrant grant;
  PanelAction close;
};

class FakeFlop : public FlopPanel {
 public:
  // The order is turned round compared with the other panels: the plain action comes first and the
  // grant second.
  void Show(PanelAction n, PanelGrant a) override {
    panel_calls().push_back("Flop.Show");
    next = std::move(n);
    grant = std::move(a);
  }
  PanelAction next;
  PanelGrant grant;
};

class FakeBox : public RewardBoxPanel {
 public:
  void Show(PanelGrant a, PanelAction c) override {
    panel_calls().push_back("RewardBox.Show");
    grant = std::move(a);
    close = std::move(c);
  }
  PanelGrant grant;
  PanelAction close;
};

class FakeOnline : public OnlinePanel {
 public:
  void Show(PanelGrant a) override {
    panel_calls().push_back("GameOnline.Show");
    grant = std::move(a);
  }
  PanelGrant grant;
};

class FakeEnterExtend : public EnterExtendPanel {
 public:
  // Both actions have the same type, so swapping them would still compile: the first is kept as
  // `enter`, the second as `ad`.
  void Show(engine::TexturePtr t, PanelAction e, PanelAction a) override {
    panel_calls().push_back("EnterExtend.Show");
    texture = std::move(t);
    enter = std::move(e);
    ad = std::move(a);
  }
  engine::TexturePtr texture;
  PanelAction enter;
  PanelAction ad;
};

class FakeShare : public CaptureScreensPanel {
 public:
  void Show(PanelAction a, PanelAction c) override {
    panel_calls().push_back("CaptureScreens.Show");
    share = std::move(a);
    close = std::move(c);
  }
  PanelAction share;
  PanelAction close;
};

// Cloneable because tips are shown on a copy of a template: the text must be read from the clone
// under the canvas, not from the template. Its calls aren't added to panel_calls().
class FakeTip : public engine::Cloneable<FakeTip, TipsPanel> {
 public:
  void Show(const std::string& text) override { shown = text; }
  std::string shown;
};

// Plain pointers to components that live in the scene; they must not be used once the test
// replaces or destroys that scene.
struct FakePanels {
  FakeDay7* day7 = nullptr;
  FakeRoulette* roulette = nullptr;
  FakeFlop* flop = nullptr;
  FakeBox* box = nullptr;
  FakeOnline* online = nullptr;
  FakeEnterExtend* enter_extend = nullptr;
  FakeShare* share = nullptr;
};

class RewardsFixture : public SceneFixture {
 public:
  // A scripted server's answer: the body, or an HTTP error for a status of 400 or more.
  static engine::HttpResponse answer(std::string body, long status = 200) {
    engine::HttpResponse r;
    r.status = status;
    r.body = std::move(body);
    // An error answer carries no body: answer("x", 404) gives an empty body and the error "HTTP
    // 404", the text that the log checks look for.
    if (status >= 400) {
      r.body.clear();
      r.error = "HTTP " + std::to_string(status);
    }
    return r;
  }

 protected:
  void SetUp() override {
    // These hold static state shared by all tests in the process, so listeners or ad state from an
    // earlier test could otherwise reach this one.
    EventController::Clear();
    TolvaniAdsManager::reset_for_tests();
    ADController::reset_for_tests();
    panel_calls().clear();
  }
  void TearDown() override {
    // The base is torn down first, so that anything it still leaves in the static state is cleared
    // by the lines after it.
    SceneFixture::TearDown();
    EventController::Clear();
    TolvaniAdsManager::reset_for_tests();
    ADController::reset_for_tests();
  }

  // A manager on its own object (with the ad bridge's object beside it), not loaded yet.
  PlanManager& add_manager() {
    // The object's name matters: tests send native replies to "TolvaniAdsManager", and a different
    // name here would leave them without a receiver.
    scene->create_object("TolvaniAdsManager").add_component<TolvaniAdsManager>();
    return scene->create_object("PlanManager").add_component<PlanManager>();
  }
  // Stand-in panels on objects of their own, assigned to `plan`.
  FakePanels add_panels(PlanManager& plan) {
    FakePanels p;
    p.day7 = &scene->create_object("Day7").add_component<FakeDay7>();
    p.roulette = &scene->create_object("Roulette").add_component<FakeRoulette>();
    p.flop = &scene->create_object("Flop").add_component<FakeFlop>();
    p.box = &scene->create_object("RewardBox").add_component<FakeBox>();
    p.online = &scene->create_object("GameOnline").add_component<FakeOnline>();
    p.enter_extend = &scene->create_object("EnterExtend").add_component<FakeEnterExtend>();
    p.share = &scene->create_object("CaptureScreens").add_component<FakeShare>();
    plan._Day7 = engine::Handle<Day7Panel>(p.day7);
    plan._Roulette = engine::Handle<RoulettePanel>(p.roulette);
    plan._Flop = engine::Handle<FlopPanel>(p.flop);
    plan._RewardBox = engine::Handle<RewardBoxPanel>(p.box);
    plan._GameOnline = engine::Handle<OnlinePanel>(p.online);
    plan._EnterExtend = engine::Handle<EnterExtendPanel>(p.enter_extend);
    plan._CaptureScreens = engine::Handle<CaptureScreensPanel>(p.share);
    return p;
  }
  engine::MemorySettingsStore store;
  engine::ScopedSettingsStore scoped_store{store};
  // Members are initialised in declaration order, so the pointer must come before the installer
  // that takes ownership of it. It stays as a view for scripting replies and reading calls;
  // deleting it in a test would free the bridge twice. The HTTP client below follows the same
  // pattern.
  engine::ScriptedNativeBridge* bridge = new engine::ScriptedNativeBridge;
  engine::ScopedNativeBridge installed_bridge{std::unique_ptr<engine::NativeBridge>(bridge)};
  engine::ScriptedHttpClient* http = new engine::ScriptedHttpClient;
  engine::ScopedHttpClient installed_http{std::unique_ptr<engine::HttpClient>(http)};
};

}  // namespace pondrix::testing_support
