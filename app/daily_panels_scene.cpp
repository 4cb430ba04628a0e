/*
 * Builds four reward panels under the canvas and connects them to the plan manager. Each goes the
 * same way: build_daily() makes the object tree from a layout, an add function puts the component
 * on its root and fills its references by path, and a handle to the component is stored in the
 * manager. The sign-in and the roulette also get their labels from the manager's reward tables,
 * which therefore have to be filled before add_daily_reward_panels() runs, as the labels are
 * written once, here.
 */
#include "app/daily_panels_scene.h"

#include <string>

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/scene.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "play/game_data.h"
#include "rewards/ad_controller.h"
#include "rewards/day7.h"
#include "rewards/flop.h"
#include "rewards/flop_all.h"
#include "rewards/plan_manager.h"
#include "rewards/roulette.h"

namespace pondrix::app {
namespace {

// The layouts (assets/Pondrix/UI), each root named after its component, each designer-set
// element after its field.
constexpr const char* kDay7Layout = "day7";
constexpr const char* kRouletteLayout = "roulette";
constexpr const char* kFlopLayout = "flop";
constexpr const char* kFlopAllLayout = "flop_all";

// A missing layout is logged and gives null. The caller then skips that panel and leaves the
// manager's handle for it untouched, while the other panels are still built.
engine::GameObject* build_daily(engine::Scene& scene, engine::GameObject& canvas,
                                const char* name) {
  const engine::Layout* layout = game_ui().layout(name);
  if (!layout) {
    engine::log_error(std::string("interface layout \"") + name + "\" is missing");
    return nullptr;
  }
  return &layout->build(scene, &canvas);
}

engine::Sprite named_sprite(const char* name) {
  return game_ui().sprites().find(name);
}

// Null is accepted so that the result of find() can be passed straight in; an object without a
// Text component is left alone too.
void set_text(engine::GameObject* object, const std::string& text) {
  if (!object) return;
  if (auto* t = object->get_component<engine::Text>()) t->text = text;
}

// The dispatcher turns these two prizes into skins, every other into currency.
bool is_skin_prize(int prize) {
  return prize == 13 || prize == 16;
}

// The table may be shorter than the number of days: the loop stops at whichever ends first, and
// the remaining days keep what the layout shows.
void add_day7(engine::GameObject& root, PlanManager& plan) {
  auto& day7 = root.add_component<Day7>();
  day7._ButtonGet = ui_control<engine::Button>(root, "Panel/_ButtonGet");
  day7._ButtonDouble = ui_control<engine::Button>(root, "Panel/_ButtonDouble");
  day7._ButtonAdv = ui_control<engine::Button>(root, "Panel/_ButtonAdv");
  day7._ButtonTomorrow = ui_control<engine::Button>(root, "Panel/_ButtonTomorrow");
  day7._ButtonClose = ui_control<engine::Button>(root, "Panel/_ButtonClose");
  day7.ContentObject = ui_object(root, "Panel/ContentObject");
  day7.Day7Object = ui_object(root, "Panel/Day7Object");
  day7._OpenSprite = named_sprite("day_open");
  day7._7OpenSprite = named_sprite("day7_open");
  day7._DefaultSprite = named_sprite("day_default");
  day7._TodaySprite = named_sprite("day_today");
  // Each day's picture and amount follow the reward table: coins, or a gift for a skin.
  for (int i = 0; i < Day7::kDays && static_cast<std::size_t>(i) < plan._RewardTypes.size(); ++i) {
    const Day7RewardType& r = plan._RewardTypes[static_cast<std::size_t>(i)];
    const bool skin = r._PropID != ADController::kNone;
    const bool big = i == Day7::kDays - 1;
    // A skin shows the gift picture on the last day as well; only coins have a separate picture
    // for that day.
    day7._RewardTypes[static_cast<std::size_t>(i)]._Sprite =
        named_sprite(skin ? "day_skin" : (big ? "day7_gold" : "day_gold"));
    // Entries count from 0 but the cells from 1, so entry 0 fills Day1. The last entry has no
    // numbered cell: it goes to Day7Object, which lies outside ContentObject.
    const std::string cell =
        big ? std::string("Panel/Day7Object") : "Panel/ContentObject/Day" + std::to_string(i + 1);
    set_text(root.find(cell + "/Amount"), skin ? "Skin" : "x" + std::to_string(r._Gold));
  }
  plan._Day7 = engine::Handle<Day7Panel>(day7);
}

// Takes its prizes from _RewardData, where an entry's position is also its sector on the wheel.
void add_roulette(engine::GameObject& root, PlanManager& plan) {
  auto& wheel = root.add_component<Roulette>();
  wheel._PanBg = ui_object(root, "Panel/Wheel/_PanBg");
  wheel._ButtonLuck = ui_control<engine::Button>(root, "Panel/_ButtonLuck");
  wheel._ButtonVideo = ui_control<engine::Button>(root, "Panel/_ButtonVideo");
  wheel._ButtonClose = ui_control<engine::Button>(root, "Panel/_ButtonClose");
  wheel._ButtonTomorrow = ui_control<engine::Button>(root, "Panel/_ButtonTomorrow");
  for (int i = 0; i < Roulette::kSectors && static_cast<std::size_t>(i) < plan._RewardData.size();
       ++i) {
    const int prize = plan._RewardData[static_cast<std::size_t>(i)];
    // Sectors count from 0, unlike the day cells: entry 0 fills Prize0. The path runs through
    // _PanBg, so the labels are children of the object handed to the component as the wheel.
    const std::string sector = "Panel/Wheel/_PanBg/Prize" + std::to_string(i);
    set_text(root.find(sector + "/Amount"), is_skin_prize(prize) ? "Skin" : std::to_string(prize));
    // A currency prize keeps the icon and colour of the layout; only a skin replaces them, and a
    // sector without an Icon image still gets its label.
    if (is_skin_prize(prize)) {
      if (auto icon = ui_control<engine::Image>(root, sector + "/Icon")) {
        icon->sprite = named_sprite("glyph_gift");
        icon->color = {0.55f, 0.42f, 0.94f, 1};
      }
    }
  }
  plan._Roulette = engine::Handle<RoulettePanel>(wheel);
}

// A template because Flop and FlopAll take the same references under the same field names. It
// returns the concrete component, so the caller can set what only one of them has and store it in
// the right handle.
template <typename Cards>
Cards& add_cards(engine::GameObject& root) {
  auto& cards = root.add_component<Cards>();
  cards.ButtonObject = ui_object(root, "Panel/ButtonObject");
  cards.BoxObject = ui_object(root, "Panel/BoxObject");
  cards.ButtonNext = ui_control<engine::Button>(root, "Panel/ButtonNext");
  cards.FxObject = ui_object(root, "FxObject");
  cards._ButtonDefautSprite = named_sprite("flop_back");
  cards._ButtonOkSprite = named_sprite("flop_front");
  cards._BoxIcon = named_sprite("flop_box");
  cards._GoldIcon = named_sprite("flop_gold");
  return cards;
}

}  // namespace

void add_daily_reward_panels(engine::Scene& scene, engine::GameObject& canvas, PlanManager& plan) {
  if (engine::GameObject* root = build_daily(scene, canvas, kDay7Layout)) add_day7(*root, plan);
  if (engine::GameObject* root = build_daily(scene, canvas, kRouletteLayout)) {
    add_roulette(*root, plan);
  }
  if (engine::GameObject* root = build_daily(scene, canvas, kFlopLayout)) {
    plan._Flop = engine::Handle<FlopPanel>(add_cards<Flop>(*root));
  }
  // FlopAll alone has a close button, set after the shared references. Both card panels are stored
  // as FlopPanel handles, so mixing up _Flop and _FlopAll would still compile.
  if (engine::GameObject* root = build_daily(scene, canvas, kFlopAllLayout)) {
    auto& all = add_cards<FlopAll>(*root);
    all.ButtonClose = ui_control<engine::Button>(*root, "Panel/ButtonClose");
    plan._FlopAll = engine::Handle<FlopPanel>(all);
  }
}

}  // namespace pondrix::app
