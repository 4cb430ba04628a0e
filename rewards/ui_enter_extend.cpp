/*
 * Offers a skin before a level, either for a video or to be declined. Show sets the check box from
 * the ad slot and binds the buttons, and setToggleState lays them out to match the box. A video
 * that succeeds hides the panel and runs the stored action, while one that fails brings the Back
 * button back.
 */
#include "rewards/ui_enter_extend.h"

#include <utility>

#include "engine/core/game_object.h"
#include "engine/ui/button.h"
#include "engine/ui/raw_image.h"
#include "engine/ui/toggle.h"
#include "rewards/panel_buttons.h"
#include "rewards/plan_manager.h"

namespace pondrix {
namespace {

void set_buttons_interactable(const engine::Handle<engine::Button>& a,
                              const engine::Handle<engine::Button>& b, bool on) {
  if (engine::Button* x = a.get()) x->interactable = on;
  if (engine::Button* y = b.get()) y->interactable = on;
}

}  // namespace

void UIEnterExtend::remap_references(const engine::CloneMap& map) {
  map.remap(_ButtonBack);
  map.remap(_ButtonVideo);
  map.remap(_RawImage);
  map.remap(_Toggles);
}

void UIEnterExtend::on_create() {
  // The two designed places are recorded before setToggleState first moves the buttons; later
  // their own positions no longer tell which side is which.
  if (engine::Button* back = _ButtonBack.get()) leftVec = back->transform().local_position();
  if (engine::Button* video = _ButtonVideo.get()) rightVec = video->transform().local_position();
}

void UIEnterExtend::Show(engine::TexturePtr _texture, PanelAction _enter, PanelAction _ad) {
  PlanManager* plan = PlanManager::Instance();
  if (plan) {
    plan->VisibleBanner(true, PlanManager::Banner_BOTTOM);
    plan->VisibleNative(true, 0, nullptr);
  }
  game_object().set_active(true);
  if (engine::RawImage* raw = _RawImage.get()) raw->texture = std::move(_texture);
  ++mTuiJianEnterTemp;
  ad_ = std::move(_ad);

  const engine::Handle<UIEnterExtend> self(*this);
  if (engine::Toggle* toggle = _Toggles.get()) {
    const bool granted = plan && plan->GetMoreAd(plan->MORE_EnterExtend, true);
    // Show can run many times on one panel, so old listeners go first. The box is then set without
    // notice, and the single call to setToggleState below does the layout.
    toggle->on_value_changed.remove_all_listeners();
    toggle->set_is_on_without_notify(granted);
    toggle->on_value_changed.add_listener([self](bool) {
      if (self) self->setToggleState();
    });
  }
  setToggleState();

  if (engine::Button* back = _ButtonBack.get()) {
    // A successful video leaves both buttons disabled when it hides the panel, so each opening has
    // to enable them again.
    back->interactable = true;
    bind_close(_ButtonBack, game_object(), std::move(_enter));
  }
  if (engine::Button* video = _ButtonVideo.get()) {
    video->interactable = true;
    video->on_click.remove_all_listeners();
    video->on_click.add_listener([self] {
      if (self) self->on_video();
    });
  }
}

void UIEnterExtend::on_video() {
  set_buttons_interactable(_ButtonBack, _ButtonVideo, false);
  PlanManager* plan = PlanManager::Instance();
  if (!plan) return;
  plan->ClikButtonSound();
  const engine::Handle<UIEnterExtend> self(*this);
  plan->showVideo(
      [self] {
        if (!self) return;
        self->game_object().set_active(false);
        if (self->ad_) self->ad_();
      },
      [self] {
        if (!self) return;
        set_buttons_interactable(self->_ButtonBack, self->_ButtonVideo, true);
        engine::Toggle* toggle = self->_Toggles.get();
        // Setting the box without notice skips its listener, so the layout is refreshed by hand.
        // If the box was already off, nothing is redrawn and the buttons keep their sides.
        if (toggle && toggle->is_on()) {
          toggle->set_is_on_without_notify(false);
          self->setToggleState();
        }
      });
}

void UIEnterExtend::setToggleState() {
  engine::Toggle* toggle = _Toggles.get();
  engine::Button* back = _ButtonBack.get();
  engine::Button* video = _ButtonVideo.get();
  const bool on = toggle && toggle->is_on();
  if (!on) {
    // The box disappears with its tick, so the player cannot turn it on again; it returns only
    // when a later Show finds the slot granted.
    if (toggle) toggle->game_object().set_active(false);
    if (back) back->game_object().set_active(true);
    // Draws 5 to 9 put Back on the left and 0 to 4 on the right, an even chance.
    std::uniform_int_distribution<int> draw(0, 9);
    const bool back_left = draw(random_) > 4;
    if (back) back->transform().set_local_position(back_left ? leftVec : rightVec);
    if (video) video->transform().set_local_position(back_left ? rightVec : leftVec);
  } else {
    toggle->game_object().set_active(true);
    if (back) back->game_object().set_active(false);
    if (video) {
      const engine::Vec3 at = video->transform().local_position();
      video->transform().set_local_position({0, at.y, 0});
    }
  }
}

}  // namespace pondrix
