/*
 * Deals and turns the three cards. prepare draws the amounts, resets the cards and routes each
 * click to on_card, which calls flip directly or, for a marked card, after a video. flip moves
 * getNum forward, and that counter, not the card's position, picks the amount from _rewardArr. The
 * amount goes to the caller's grant through the coin effect's callback, or at once when there is
 * no PlanManager.
 */
#include "rewards/flop_cards.h"

#include <string>
#include <utility>

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "rewards/plan_manager.h"

namespace pondrix {
namespace {

template <typename List>
void bubble_sort_in_place(List& r) {
  const std::size_t n = r.size();
  // Written as pass + 1 < n so that an empty list makes no pass, where n - 1 would wrap. For {30,
  // 10, 20} the first pass gives {10, 30, 20} and the second {10, 20, 30}.
  for (std::size_t pass = 0; pass + 1 < n; ++pass) {
    bool swapped = false;
    for (std::size_t j = n - 1; j > pass; --j) {
      if (r[j] < r[j - 1]) {
        std::swap(r[j], r[j - 1]);
        swapped = true;
      }
    }
    if (!swapped) return;
  }
}

engine::GameObject* child_of(engine::GameObject* parent, std::size_t index) {
  return parent && index < parent->child_count() ? parent->child(index) : nullptr;
}

void set_sprite_native(engine::GameObject* object, const engine::Sprite& sprite) {
  if (!object) return;
  if (auto* image = object->get_component<engine::Image>()) {
    image->sprite = sprite;
    image->set_native_size();
  }
}

}  // namespace

void FlopCards::BubbleSort(std::vector<int>& R) {
  bubble_sort_in_place(R);
}

void FlopCards::BubbleSort(std::array<int, kCards>& R) {
  bubble_sort_in_place(R);
}

void FlopCards::remap_references(const engine::CloneMap& map) {
  map.remap(ButtonObject);
  map.remap(BoxObject);
  map.remap(ButtonNext);
  map.remap(FxObject);
  for (auto& b : _cellBatton) map.remap(b);
}

engine::GameObject* FlopCards::card_object(int k) const {
  return child_of(ButtonObject.get(), static_cast<std::size_t>(k));
}

engine::GameObject* FlopCards::face(int k) const {
  return child_of(BoxObject.get(), static_cast<std::size_t>(k));
}

engine::Button* FlopCards::card(int k) const {
  return k >= 0 && static_cast<std::size_t>(k) < _cellBatton.size()
             ? _cellBatton[static_cast<std::size_t>(k)].get()
             : nullptr;
}

bool FlopCards::video_mark_shown(int k) const {
  const engine::GameObject* m = child_of(card_object(k), 0);
  return m && m->active_self();
}

void FlopCards::prepare(PanelGrant action) {
  PlanManager* plan = PlanManager::Instance();
  if (plan) {
    plan->VisibleBanner(true, PlanManager::Banner_BOTTOM);
    plan->VisibleNative(true, 0, nullptr);
  }
  action_ = std::move(action);
  ++opening_;
  game_object().set_active(true);
  getNum = -1;

  // Amounts the table cannot supply stay 0 and sort to the front: a table holding only 50 gives
  // {50, 0, 0}, then {0, 0, 50}, so the first two flips show 0.
  _rewardArr.fill(0);
  if (plan) {
    std::vector<int>& gold = plan->_FlopGoldArr;
    // Shuffles the manager's own table in place, each entry swapping with itself or a later one;
    // the first three entries are then the draw. An empty table skips the loop, so size() - 1 is
    // not taken from 0.
    for (std::size_t i = 0; i < gold.size(); ++i) {
      std::uniform_int_distribution<std::size_t> pick(i, gold.size() - 1);
      std::swap(gold[i], gold[pick(random_)]);
    }
    if (gold.size() < kCards) {
      engine::log_warning("Flop: the card table has fewer than 3 amounts; the rest show 0");
    }
    for (std::size_t i = 0; i < kCards && i < gold.size(); ++i) _rewardArr[i] = gold[i];
  }
  BubbleSort(_rewardArr);

  if (engine::Button* next = ButtonNext.get()) next->game_object().set_active(false);

  _cellBatton.clear();
  const engine::Handle<FlopCards> self(*this);
  for (int k = 0; k < kCards; ++k) {
    engine::GameObject* c = card_object(k);
    engine::Button* button = c ? c->get_component<engine::Button>() : nullptr;
    // A missing card or button still gets an empty handle, so that index k in _cellBatton keeps
    // matching child k of ButtonObject.
    _cellBatton.emplace_back(button ? engine::Handle<engine::Button>(*button)
                                    : engine::Handle<engine::Button>());
    if (!c) continue;
    c->set_active(true);
    set_sprite_native(c, _ButtonDefautSprite);
    if (engine::GameObject* m = child_of(c, 0)) m->set_active(false);
    if (engine::GameObject* label = child_of(c, 1)) label->set_active(true);
    if (engine::GameObject* f = face(k)) {
      set_sprite_native(f, _BoxIcon);
      if (engine::GameObject* amount = child_of(f, 0)) amount->set_active(false);
    }
    if (button) {
      button->set_enabled(true);
      // Without this a second opening would add another listener, and one tap would call on_card
      // twice.
      button->on_click.remove_all_listeners();
      button->on_click.add_listener([self, k] {
        if (FlopCards* f = self.get()) f->on_card(k);
      });
    }
  }
}

void FlopCards::on_card(int k) {
  PlanManager* plan = PlanManager::Instance();
  if (plan) plan->ClikButtonSound();
  if (!video_mark_shown(k)) {
    flip(k, false);
    return;
  }
  if (!plan) return;
  const engine::Handle<FlopCards> self(*this);
  const int opening = opening_;
  plan->showVideo(
      [self, k, opening] {
        FlopCards* f = self.get();
        if (f && f->opening_ == opening) f->flip(k, false);
      },
      nullptr);
}

void FlopCards::flip(int k, bool over) {
  engine::Button* flipped = card(k);
  // A card flips once, and an opening has three amounts.
  if ((flipped && !flipped->enabled()) || getNum + 1 >= kCards) return;
  // With amounts {10, 20, 30}, getNum goes from -1 to 0 and gives 10 to the first card turned,
  // wherever it lies; the next two get 20 and 30.
  ++getNum;
  // This runs on the third flip too, so an implementation has to bear a second call in the same
  // opening. It comes before the loop that puts the video mark on the card left over.
  if (getNum >= 1) after_second_flip();
  PlanManager* plan = PlanManager::Instance();
  for (int i = 0; i < kCards; ++i) {
    engine::GameObject* c = card_object(i);
    engine::Button* button = card(i);
    if (i != k) {
      // An enabled button means a card not yet turned. Its mark is what makes on_card ask for a
      // video first.
      if (c && button && button->enabled() && getNum >= 1) {
        if (engine::GameObject* m = child_of(c, 0)) m->set_active(true);
      }
      continue;
    }
    if (button) button->set_enabled(false);
    set_sprite_native(c, _ButtonOkSprite);
    if (engine::GameObject* m = child_of(c, 0)) m->set_active(false);
    if (engine::GameObject* label = child_of(c, 1)) label->set_active(false);
    engine::GameObject* f = face(k);
    const int amount = _rewardArr[static_cast<std::size_t>(getNum)];
    if (f) {
      set_sprite_native(f, _GoldIcon);
      if (engine::GameObject* group = child_of(f, 0)) {
        group->set_active(true);
        if (engine::GameObject* text = child_of(group, 0)) {
          if (auto* t = text->get_component<engine::Text>()) t->text = std::to_string(amount);
        }
      }
    }
    // Copied, so that coins still flying when prepare installs another grant pay through the one
    // this flip belonged to. The handles cover a panel or face that is gone by then.
    const PanelGrant action = action_;
    const engine::Handle<FlopCards> self(*this);
    const engine::Handle<engine::GameObject> held =
        f ? engine::Handle<engine::GameObject>(*f) : engine::Handle<engine::GameObject>();
    auto hand_over = [action, amount, held, over, self] {
      if (action) action(amount, held.get());
      if (FlopCards* fc = over ? self.get() : nullptr) fc->finish_opening();
    };
    if (plan) {
      plan->CreateEffectGold(f, hand_over);
    } else {
      hand_over();
    }
  }
}

void FlopCards::on_update() {
  engine::GameObject* fx = FxObject.get();
  if (!fx) return;
  for (std::size_t i = 0; i < fx->child_count(); ++i) {
    engine::Transform& t = fx->child(i)->transform();
    engine::Vec3 e = t.local_euler_angles();
    t.set_local_euler_angles({e.x, e.y, e.z + 1});
  }
}

// Takes back the banner and native displays that prepare turned on.
void FlopCards::on_disable() {
  if (PlanManager* plan = PlanManager::Instance()) {
    plan->VisibleBanner(false, PlanManager::Banner_BOTTOM);
    plan->VisibleNative(false, 0, nullptr);
  }
}

}  // namespace pondrix
