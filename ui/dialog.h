#pragma once

#include <functional>
#include <string>

#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/render/texture.h"
#include "engine/ui/sprite.h"

namespace engine {
class Animator;
class Button;
class GameObject;
class Image;
class RawImage;
class Text;
}  // namespace engine

namespace pondrix {

// The full-screen reward dialog, on the root of each copy of its template (the hub makes one per
// reward). It shows a sprite or a texture with an amount or a tip; closing it, by its close
// button or 2 s of real time after an auto-closing show, disables every button in it, stops its
// routines (so a pending timed close never runs after a close by hand) and, when it has a target,
// sends 50 waves (held to 20) of its coin template flying there from the dialog. The reward's
// action runs once the coins have arrived; a dialog without a target runs it never.
//
// Then the dialog leaves: its exit clip plays when it has an animator with the panel clips (and it
// is destroyed at the clip's end), otherwise it is destroyed at once. Its entry clip plays when it
// is enabled.
class Dialog : public engine::Cloneable<Dialog> {
 public:
  static constexpr double kAutoCloseSeconds = 2;
  static constexpr int kCoinWaves = 50;

  // Designer references, into the dialog's own tree.
  engine::Handle<engine::Image> show_item_spr;
  engine::Handle<engine::RawImage> show_item_raw;
  engine::Handle<engine::Text> count;
  // Its click runs on_click_close (bound by each copy when it is created).
  engine::Handle<engine::Button> close_button;

  // Runs once when the reward is handed out; cleared before it runs.
  std::function<void()> get_call;
  // Where the coins fly; empty: no flight.
  engine::Handle<engine::GameObject> animation_target;
  // One flying coin.
  engine::Handle<const engine::GameObject> animation_prefab;

  void show_get(const engine::Sprite& sprite, const std::string& text, bool auto_destroy,
                std::function<void()> get_call);
  void show_get(const engine::Sprite& sprite, const std::string& text, engine::GameObject* target,
                const engine::GameObject* coin_template, bool auto_destroy,
                std::function<void()> get_call);
  void show_get(const engine::TexturePtr& texture, const std::string& text, bool auto_destroy,
                std::function<void()> get_call);
  void show_get(const engine::TexturePtr& texture, const std::string& text,
                engine::GameObject* target, const engine::GameObject* coin_template,
                bool auto_destroy, std::function<void()> get_call);
  // As the first show_get, with a tip in place of the amount.
  void show_need(const engine::Sprite& sprite, const std::string& tips, bool auto_destroy,
                 std::function<void()> get_call);

  // Closes the dialog; a dialog closes once, later calls do nothing.
  void on_click_close();
  // Bound to the end of the entry and exit clips.
  void on_animation_success();

  // Whether the dialog has closed (its buttons are off and its exit has begun).
  [[nodiscard]] bool closed() const { return closed_; }

  void remap_references(const engine::CloneMap& map) override;
  [[nodiscard]] const char* type_name() const override { return "Dialog"; }

 protected:
  void on_create() override;
  void on_enable() override;

 private:
  void show_sprite(const engine::Sprite& sprite);
  void show_texture(const engine::TexturePtr& texture);
  void show_text_and_call(const std::string& text, bool auto_destroy,
                          std::function<void()> get_call);
  engine::Routine delayed_close();
  void fly_coins();
  void leave();

  engine::Handle<engine::Animator> animator_;
  bool closed_ = false;
};

}  // namespace pondrix
