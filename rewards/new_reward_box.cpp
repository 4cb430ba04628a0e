/*
 * Runs a grid of boxes that are opened with keys or, once those are used up, by watching a video
 * for each. Show shuffles and copies the amounts, resets the counters and hooks up the boxes and
 * buttons; on_box then takes the key path or the video path, and both lead to open_box and a
 * payment to the grant. OpenNum holds the keys left and OpenSum the boxes opened, and they decide
 * when the buttons come back and when buying stops. A box button's interactable flag doubles as
 * the record that the box is still closed.
 */
#include "rewards/new_reward_box.h"

#include <algorithm>
#include <string>
#include <utility>

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "rewards/panel_buttons.h"
#include "rewards/plan_manager.h"

namespace pondrix {
namespace {

// For i from 0: swap entry i with a uniformly drawn entry in [i, size).
template <typename T>
void shuffle_from_front(std::vector<T>& items, std::mt19937& random) {
  // i + 1 < size() keeps an empty list out of the loop, where size() - 1 would wrap.
  for (std::size_t i = 0; i + 1 < items.size(); ++i) {
    std::uniform_int_distribution<std::size_t> pick(i, items.size() - 1);
    std::swap(items[i], items[pick(random)]);
  }
}

engine::GameObject* box_part(engine::GameObject* box, std::size_t part) {
  return box && part < box->child_count() ? box->child(part) : nullptr;
}

engine::Button* box_button(engine::GameObject* box) {
  return box ? box->get_component<engine::Button>() : nullptr;
}

void set_interactable(const engine::Handle<engine::Button>& button, bool on) {
  if (engine::Button* b = button.get()) b->interactable = on;
}

}  // namespace

void NewRewardBox::remap_references(const engine::CloneMap& map) {
  map.remap(_ButtonBack);
  map.remap(_ButtonVideo1);
  map.remap(_ButtonVideo3);
  map.remap(ContentObject);
  map.remap(_TextNum);
  map.remap(_delog);
}

// Keeps the places the buttons were laid out in, so that Show shuffles these three rather than the
// result of an earlier shuffle.
void NewRewardBox::on_create() {
  const engine::Handle<engine::Button>* buttons[] = {&_ButtonBack, &_ButtonVideo1, &_ButtonVideo3};
  for (std::size_t i = 0; i < 3; ++i) {
    if (engine::Button* b = buttons[i]->get()) listVec[i] = b->transform().local_position();
  }
}

std::size_t NewRewardBox::box_count() const {
  const engine::GameObject* content = ContentObject.get();
  const std::size_t children = content ? content->child_count() : 0;
  // A box takes part only if it has both an object and an amount: 9 children and 6 amounts give 6,
  // and Show leaves the last 3 children as they are.
  return std::min(children, gold_.size());
}

engine::GameObject* NewRewardBox::box(std::size_t i) const {
  const engine::GameObject* content = ContentObject.get();
  return content && i < content->child_count() ? content->child(i) : nullptr;
}

int NewRewardBox::amount(std::size_t i) const {
  return i < gold_.size() ? gold_[i] : 0;
}

void NewRewardBox::Show(PanelGrant _action, PanelAction _close) {
  PlanManager* plan = PlanManager::Instance();
  if (!plan) {
    engine::log("NewRewardBox: no PlanManager; the boxes stay closed");
    return;
  }
  // The close continuation still runs, so the caller goes on as if the panel had been shown and
  // left.
  if (plan->AdType == ADTYPE::Google) {
    if (_close) _close();
    return;
  }
  ++opening_;
  action_ = std::move(_action);
  game_object().set_active(true);
  if (engine::GameObject* notice = _delog.get()) notice->set_active(false);
  set_interactable(_ButtonVideo3, true);

  // mTuiJianEnterNum goes up on openings 1, 4, 7 and so on, so it is 1 for openings 1 to 3 and 2
  // for 4 to 6. An even value shuffles the places; on 7 to 9 nothing is moved and the buttons stay
  // where opening 6 left them.
  if (mTuiJianEnterTemp % 3 == 0) ++mTuiJianEnterNum;
  ++mTuiJianEnterTemp;
  if (mTuiJianEnterNum % 2 == 0) {
    std::vector<engine::Vec3> places(listVec.begin(), listVec.end());
    shuffle_from_front(places, random_);
    const engine::Handle<engine::Button>* buttons[] = {&_ButtonBack, &_ButtonVideo1,
                                                       &_ButtonVideo3};
    for (std::size_t i = 0; i < 3; ++i) {
      if (engine::Button* b = buttons[i]->get()) b->transform().set_local_position(places[i]);
    }
  }

  shuffle_from_front(plan->GoldArr, random_);
  // The copy fixes this opening's amounts even if GoldArr is changed later. It and OpenSum must be
  // set before VisibleButton, whose all_open test compares them.
  gold_ = plan->GoldArr;
  OpenNum = kFreeKeys;
  OpenSum = 0;
  VisibleButton(false);

  const engine::Handle<NewRewardBox> self(*this);
  for (std::size_t i = 0; i < box_count(); ++i) {
    engine::GameObject* b = box(i);
    if (auto* picture = box_part(b, 0) ? box_part(b, 0)->get_component<engine::Image>() : nullptr) {
      picture->sprite = _CloseSprite;
    }
    if (engine::GameObject* text = box_part(b, 1)) text->set_active(false);
    if (engine::GameObject* mark = box_part(b, 2)) mark->set_active(false);
    if (engine::Button* button = box_button(b)) {
      button->interactable = true;
      button->on_click.remove_all_listeners();
      button->on_click.add_listener([self, i] {
        if (self) self->on_box(i);
      });
    }
  }

  bind_close(_ButtonBack, game_object(), std::move(_close));
  if (engine::Button* video1 = _ButtonVideo1.get()) {
    video1->interactable = true;
    video1->on_click.remove_all_listeners();
    video1->on_click.add_listener([self] {
      if (self) self->buy_keys(1, false);
    });
  }
  if (engine::Button* video3 = _ButtonVideo3.get()) {
    video3->on_click.remove_all_listeners();
    video3->on_click.add_listener([self] {
      if (self) self->buy_keys(3, true);
    });
  }
}

void NewRewardBox::buy_keys(int keys, bool once) {
  PlanManager* plan = PlanManager::Instance();
  if (!plan) return;
  plan->ClikButtonSound();
  const engine::Handle<NewRewardBox> self(*this);
  const int asked_in = opening_;
  plan->showVideo(
      [self, keys, once, asked_in] {
        // A video asked for in an earlier opening adds no keys to this one.
        if (!self || self->opening_ != asked_in) return;
        self->OpenNum += keys;
        self->VisibleButton(false);
        if (self->OpenNum > 0) self->set_video_marks(false);
        // Video3 then stays disabled until the next Show enables it again.
        if (once) set_interactable(self->_ButtonVideo3, false);
      },
      nullptr);
}

void NewRewardBox::VisibleButton(bool _visible) {
  const engine::Handle<engine::Button>* buttons[] = {&_ButtonBack, &_ButtonVideo1, &_ButtonVideo3};
  if (!_visible) {
    if (engine::GameObject* label = _TextNum.get()) label->set_active(false);
    for (const auto* b : buttons) {
      if (engine::Button* button = b->get()) button->game_object().set_active(false);
    }
  } else {
    for (const auto* b : buttons) {
      engine::Button* button = b->get();
      // A button already on screen is left alone, since show_later would hide it again for the
      // delay.
      if (button && !button->game_object().active_self()) show_later(*button);
    }
  }
  if (all_open()) {
    set_interactable(_ButtonVideo1, false);
    set_interactable(_ButtonVideo3, false);
  }
}

void NewRewardBox::show_later(engine::Button& button) {
  button.game_object().set_active(false);
  const engine::Handle<engine::GameObject> held(button.game_object());
  const engine::Handle<engine::GameObject> label = _TextNum;
  // The callback holds handles instead of pointers, as either object may be destroyed before the
  // delay is over.
  invoke(kButtonDelay, [held, label] {
    if (engine::GameObject* l = label.get()) l->set_active(true);
    if (engine::GameObject* b = held.get()) b->set_active(true);
  });
}

bool NewRewardBox::all_open() const {
  return OpenSum >= static_cast<int>(gold_.size());
}

void NewRewardBox::set_video_marks(bool shown) {
  for (std::size_t i = 0; i < box_count(); ++i) {
    engine::GameObject* b = box(i);
    const engine::Button* button = box_button(b);
    engine::GameObject* mark = box_part(b, 2);
    if (!mark) continue;
    // Marks go only on the boxes still closed.
    mark->set_active(shown && button && button->interactable);
  }
}

void NewRewardBox::on_box(std::size_t i) {
  PlanManager* plan = PlanManager::Instance();
  if (!plan || i >= box_count()) return;
  plan->ClikButtonSound();
  engine::GameObject* b = box(i);
  const engine::Button* button = box_button(b);
  if (!button || !button->interactable) return;
  if (OpenNum > 0) {
    ++OpenSum;
    --OpenNum;
    if (OpenSum == 2) plan->GetMoreAd(plan->MORE_NewRewardBox, false);
    const engine::Handle<NewRewardBox> self(*this);
    const int paid_in = opening_;
    // Taken now, because gold_ may hold another opening's amounts by the time the coins land.
    const int amount_paid = amount(i);
    const engine::Handle<engine::GameObject> from(*b);
    plan->CreateEffectGold(b, [self, paid_in, amount_paid, from] {
      if (!self) return;
      if (self->action_) self->action_(amount_paid, from.get());
      // The payment above goes through even after a reopening; only the buttons are tied to the
      // opening. OpenNum is read as the coins land, so keys bought or spent meanwhile count.
      if (self->opening_ != paid_in) return;
      // With keys left over and no box to spend them on, the buttons come back too: the panel
      // must keep its way out.
      if (self->OpenNum <= 0 || self->all_open()) self->VisibleButton(true);
    });
    open_box(i);
    // open_box has to come first because it clears the flag that set_video_marks checks; otherwise
    // the box just opened would get a mark too.
    if (OpenNum <= 0) set_video_marks(true);
    return;
  }
  engine::GameObject* mark = box_part(b, 2);
  // With no keys left only a marked box responds; set_video_marks placed the marks when the last
  // key went.
  if (!mark || !mark->active_self()) return;
  plan->ClikButtonSound();
  const engine::Handle<NewRewardBox> self(*this);
  const int asked_in = opening_;
  plan->showVideo(
      [self, i, asked_in] {
        if (!self || self->opening_ != asked_in) return;
        engine::GameObject* opened = self->box(i);
        const engine::Button* still = box_button(opened);
        // A second answer for the same box (two taps before the first video came back) pays
        // nothing more.
        if (!still || !still->interactable) return;
        // Boxes opened by video count toward OpenSum as well but use no key.
        ++self->OpenSum;
        if (self->all_open()) {
          set_interactable(self->_ButtonVideo1, false);
          set_interactable(self->_ButtonVideo3, false);
        }
        const int amount_paid = self->amount(i);
        const engine::Handle<engine::GameObject> from(*opened);
        PlanManager* p = PlanManager::Instance();
        auto pay = [self, amount_paid, from] {
          if (self && self->action_) self->action_(amount_paid, from.get());
        };
        if (p) {
          p->CreateEffectGold(opened, pay);
        } else {
          pay();
        }
        self->open_box(i);
      },
      nullptr);
}

void NewRewardBox::open_box(std::size_t i) {
  engine::GameObject* b = box(i);
  if (auto* picture = box_part(b, 0) ? box_part(b, 0)->get_component<engine::Image>() : nullptr) {
    picture->sprite = _OpenSprite;
  }
  if (engine::GameObject* text = box_part(b, 1)) {
    text->set_active(true);
    if (auto* t = text->get_component<engine::Text>()) t->text = std::to_string(amount(i));
  }
  if (engine::GameObject* mark = box_part(b, 2)) mark->set_active(false);
  // From here on on_box turns this box away and set_video_marks gives it no mark, until Show
  // closes it again.
  if (engine::Button* button = box_button(b)) button->interactable = false;
}

}  // namespace pondrix
