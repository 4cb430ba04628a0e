#include "app/reward_scene.h"

#include "app/options.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/scene.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "framework/design_values.h"
#include "framework/language_helper_with_text.h"
#include "rewards/ad_util_beta.h"
#include "rewards/app_network.h"
#include "rewards/plan_manager.h"

namespace pondrix::app {
namespace {

// Over every other canvas: nothing may be pressed while the game waits for the network.
constexpr int kOverlaySortingOrder = 1000;
// Font Awesome's wifi glyph.
constexpr char32_t kWifiGlyph = 0xf1eb;

engine::RectTransform& place(engine::GameObject& object, engine::Vec2 anchor, engine::Vec2 at,
                             engine::Vec2 size) {
  auto& r = object.add_component<engine::RectTransform>();
  r.anchor_min = r.anchor_max = anchor;
  r.anchored_position = at;
  r.size_delta = size;
  return r;
}

engine::Sprite card_sprite() {
  engine::SpriteData d;
  d.name = "network_card";
  d.size = {560, 440};
  d.corner_radius = 44;
  d.shadow = 14;
  d.gradient_top = {1, 1, 1, 1};
  d.gradient_bottom = {0.94f, 0.95f, 1, 1};
  return engine::make_sprite(std::move(d));
}

engine::Sprite disc_sprite() {
  engine::SpriteData d;
  d.name = "network_disc";
  d.shape = engine::SpriteShape::ellipse;
  d.size = {150, 150};
  d.gradient_top = {1, 0.62f, 0.55f, 1};
  d.gradient_bottom = {0.93f, 0.42f, 0.42f, 1};
  d.shadow = 6;
  return engine::make_sprite(std::move(d));
}

engine::Sprite wifi_sprite() {
  engine::SpriteData d;
  d.name = "icon_wifi";
  d.shape = engine::SpriteShape::icon;
  d.icon = kWifiGlyph;
  d.size = {80, 80};
  return engine::make_sprite(std::move(d));
}

void add_text(engine::GameObject& parent, const char* name, engine::Vec2 at, engine::Vec2 size,
              int font_size, engine::Vec4 color, const char* ch, const char* en) {
  engine::GameObject& object = parent.create_child(name);
  place(object, {0.5f, 0.5f}, at, size);
  auto& text = object.add_component<engine::Text>();
  text.text = en;
  text.font_size = font_size;
  text.color = color;
  auto& language = object.add_component<LanguageHelperWithText>();
  language.CH = ch;
  language.EN = en;
}

// A card saying the network is gone, over a dimmed screen that takes every press.
AppNetwork& add_network_overlay(engine::Scene& scene) {
  engine::GameObject& root = scene.create_object("AppNetwork");
  root.add_component<engine::Canvas>().sorting_order = kOverlaySortingOrder;
  engine::GameObject& overlay = root.create_child("NoNetwork");
  overlay.add_component<engine::RectTransform>().stretch();
  engine::GameObject& dim = overlay.create_child("Backdrop");
  dim.add_component<engine::RectTransform>().stretch();
  dim.add_component<engine::Image>().color = {0.12f, 0.13f, 0.24f, 0.62f};

  engine::GameObject& card = overlay.create_child("Card");
  place(card, {0.5f, 0.5f}, {0, 0}, {560, 440});
  card.add_component<engine::Image>().sprite = card_sprite();
  engine::GameObject& disc = card.create_child("Icon");
  place(disc, {0.5f, 0.5f}, {0, 120}, {150, 150});
  auto& disc_image = disc.add_component<engine::Image>();
  disc_image.sprite = disc_sprite();
  disc_image.raycast_target = false;
  engine::GameObject& glyph = disc.create_child("Glyph");
  place(glyph, {0.5f, 0.5f}, {0, 0}, {84, 84});
  auto& glyph_image = glyph.add_component<engine::Image>();
  glyph_image.sprite = wifi_sprite();
  glyph_image.raycast_target = false;
  add_text(card, "Title", {0, -10}, {500, 70}, 44, {0.33f, 0.35f, 0.55f, 1}, "网络连接已断开",
           "No network");
  add_text(card, "Message", {0, -105}, {480, 100}, 30, {0.50f, 0.53f, 0.68f, 1},
           "请检查网络设置，连接后游戏会自动继续",
           "Check your connection. The game carries on as soon as it is back.");

  auto& network = root.add_component<AppNetwork>();
  network._Prefab = engine::Handle<engine::GameObject>(overlay);
  return network;
}

}  // namespace

void add_reward_backbone(engine::Scene& scene, const Options& options) {
  engine::GameObject* plan_object = scene.find("PlanManager");
  PlanManager* plan = plan_object ? plan_object->get_component<PlanManager>() : nullptr;
  if (!plan) {
    engine::log_error("game scene: no PlanManager to configure");
    return;
  }
  plan->apply(design_values().plan_manager);
  if (options.caps_url) plan->URL = *options.caps_url;

  auto& beta = plan_object->add_component<ADUtilBeta>();
  beta.URL = url_with_path(plan->URL, ADUtilBeta::kPath);
  beta.request_connect_timeout = plan->request_connect_timeout;
  beta.request_total_timeout = plan->request_total_timeout;

  add_network_overlay(scene);
}

}  // namespace pondrix::app
