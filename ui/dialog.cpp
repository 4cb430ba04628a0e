/*
 * Fills a reward dialog with a picture and a text, then takes it through closing, payout and exit.
 * The show_get overloads set the picture and end in show_text_and_call, which stores the reward
 * and may start the timed close. A click and the timer both reach on_click_close, where closed_
 * lets only the first through. With a target set, the reward moves into the callback of the shared
 * CoinAnimation, so it outlives the dialog. The animator's end-of-clip event then destroys the
 * dialog after its exit clip.
 */
#include "ui/dialog.h"

#include <memory>
#include <utility>
#include <vector>

#include "engine/anim/animator.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/scene.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/raw_image.h"
#include "engine/ui/text.h"
#include "ui/coin_animation.h"
#include "ui/panel_animation_clips.h"

namespace pondrix {
namespace {

// Switches the whole object that carries the element, not just the component; a null element is
// skipped.
void set_shown(engine::Component* element, bool shown) {
  if (element) element->game_object().set_active(shown);
}

}  // namespace

// Points the designer references of a copy at the copy's own elements. The coin target and
// template are not among them, since show_get sets those for each reward.
void Dialog::remap_references(const engine::CloneMap& map) {
  map.remap(show_item_spr);
  map.remap(show_item_raw);
  map.remap(count);
  map.remap(close_button);
}

void Dialog::on_create() {
  animator_ = game_object().get_component<engine::Animator>();
  if (engine::Animator* a = animator_.get()) {
    a->on_event(kPanelAnimationSuccessEvent, [this] { on_animation_success(); });
  }
  if (engine::Button* button = close_button.get()) {
    // The listener holds a handle and tests it, so a click that comes after the dialog is gone
    // does nothing.
    button->on_click.add_listener([self = engine::Handle<Dialog>(this)] {
      if (self) self->on_click_close();
    });
  }
}

void Dialog::on_enable() {
  // A closed dialog that is enabled again must not replay its entry clip over its exit.
  if (engine::Animator* a = animator_.get(); a && !closed_) {
    a->set_enabled(true);
    a->set_state(random_panel_entry());
  }
}

void Dialog::show_sprite(const engine::Sprite& sprite) {
  // The other picture is hidden first, since an earlier show may have left it visible.
  set_shown(show_item_raw.get(), false);
  if (engine::Image* image = show_item_spr.get()) {
    set_shown(image, true);
    image->sprite = sprite;
    image->set_native_size();
  }
}

void Dialog::show_texture(const engine::TexturePtr& texture) {
  set_shown(show_item_spr.get(), false);
  if (engine::RawImage* raw = show_item_raw.get()) {
    set_shown(raw, true);
    raw->texture = texture;
  }
}

void Dialog::show_text_and_call(const std::string& text, bool auto_destroy,
                                std::function<void()> call) {
  if (engine::Text* t = count.get()) t->text = text;
  // Replaces the stored reward even when the new call is empty.
  get_call = std::move(call);
  if (auto_destroy) start_routine(delayed_close());
}

void Dialog::show_get(const engine::Sprite& sprite, const std::string& text, bool auto_destroy,
                      std::function<void()> call) {
  show_sprite(sprite);
  show_text_and_call(text, auto_destroy, std::move(call));
}

void Dialog::show_get(const engine::Sprite& sprite, const std::string& text,
                      engine::GameObject* target, const engine::GameObject* coin_template,
                      bool auto_destroy, std::function<void()> call) {
  // The shorter overload leaves target and template alone, so they are set here before it is
  // called.
  animation_target = target;
  animation_prefab = coin_template;
  show_get(sprite, text, auto_destroy, std::move(call));
}

void Dialog::show_get(const engine::TexturePtr& texture, const std::string& text, bool auto_destroy,
                      std::function<void()> call) {
  show_texture(texture);
  show_text_and_call(text, auto_destroy, std::move(call));
}

void Dialog::show_get(const engine::TexturePtr& texture, const std::string& text,
                      engine::GameObject* target, const engine::GameObject* coin_template,
                      bool auto_destroy, std::function<void()> call) {
  animation_target = target;
  animation_prefab = coin_template;
  show_get(texture, text, auto_destroy, std::move(call));
}

void Dialog::show_need(const engine::Sprite& sprite, const std::string& tips, bool auto_destroy,
                       std::function<void()> call) {
  show_get(sprite, tips, auto_destroy, std::move(call));
}

engine::Routine Dialog::delayed_close() {
  co_await engine::wait_realtime(kAutoCloseSeconds);
  on_click_close();
}

void Dialog::on_click_close() {
  // Once is all: a second close would send a second flight without a reward.
  if (closed_) return;
  closed_ = true;
  // Nothing in the dialog can be pressed again.
  std::vector<engine::Button*> buttons;
  game_object().get_components_in_children(buttons);
  for (engine::Button* b : buttons) b->interactable = false;
  // A close by hand cancels the pending timed close.
  stop_all_routines();
  // This has to come before leave(), which may destroy the object whose position the coins start
  // from.
  if (animation_target) fly_coins();
  leave();
}

void Dialog::fly_coins() {
  // The reward travels with the flight, not with the dialog, which is gone long before the coins
  // arrive.
  auto pending = std::make_shared<std::function<void()>>(std::move(get_call));
  get_call = nullptr;
  auto then = [pending] {
    if (!*pending) return;
    // The reward is taken out and cleared before it runs, so a second call, even one made from
    // inside it, finds nothing to hand out.
    const std::function<void()> grant = std::move(*pending);
    *pending = nullptr;
    grant();
  };
  CoinAnimation* flight = CoinAnimation::Instance();
  if (!flight) {
    engine::log_error("Dialog: no coin flight in the scene; the reward is handed out at once");
    then();
    return;
  }
  // The flight keeps one callback: a reward another dialog left waiting for its coins is handed
  // out with this one rather than dropped.
  std::function<void()> earlier = std::move(flight->finished);
  flight->finished = nullptr;
  // If dialog B closes while A's coins still fly, this callback holds A's reward and then B's, and
  // whichever flight ends first hands out both.
  std::function<void()> both = [earlier = std::move(earlier), then = std::move(then)] {
    if (earlier) earlier();
    then();
  };
  // The 50 waves are cut to 20, which makes 1 + 2 + … + 11 + 10 + … + 2 = 120 coins. The delay of
  // 0 keeps whatever delay_show the flight already has.
  flight->get_play(animation_prefab.get(), kCoinWaves, animation_target.get(), &game_object(),
                   std::move(both), 0, false);
}

void Dialog::leave() {
  if (engine::Animator* a = animator_.get()) {
    // The animator was switched off when the entry clip ended, so it must be enabled again for the
    // exit clip to play.
    a->set_enabled(true);
    a->set_state(random_panel_entry() + kPanelExitOffset);
  } else {
    scene().destroy(game_object());
  }
}

void Dialog::on_animation_success() {
  engine::Animator* a = animator_.get();
  if (!a) return;
  // Entry and exit clips both end here, and the state tells them apart: after an entry the dialog
  // stays up with its animator off, after an exit it is destroyed.
  a->set_enabled(false);
  if (is_panel_exit(a->state())) scene().destroy(game_object());
}

}  // namespace pondrix
