/*
 * Connects the game to its adverts, reward panels and skin recommendations. Panels are looked up
 * in PlanManager at each call and may be absent; their answers come back through callbacks that
 * end in get_cash or get_skin on the hub's player data. The recommendation table and the index of
 * the entry on offer are shared between drawing an entry and settling it. init has to run first,
 * since it loads that table, finds the record button and registers the flow handlers.
 */
#include "rewards/ad_controller.h"

#include <algorithm>
#include <charconv>
#include <optional>
#include <string>
#include <utility>

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/scene.h"
#include "engine/platform/settings_store.h"
#include "framework/zorvane.h"
#include "map/mode_helper.h"
#include "map/resources_controller.h"
#include "rewards/plan_manager.h"
#include "rewards/tolvani_ads_manager.h"

namespace pondrix {
namespace {

std::vector<int>& requests() {
  static std::vector<int> list;
  return list;
}

// The flow handlers, kept for the life of the process so that they stay registered.
struct FlowHandler {
  // Key and handler stay together because removing a listener takes both.
  EventKey key;
  EventHandler handler;
};
std::vector<FlowHandler>& flow_handlers() {
  static std::vector<FlowHandler> list;
  return list;
}

// Used entries are stored as the text of kNoSkin, which entry_available parses back and rejects.
const std::string& used_marker() {
  static const std::string text = std::to_string(ADController::kNoSkin);
  return text;
}

// The entry's number; nothing for text that is not one (a damaged stored table).
std::optional<int> entry_number(const std::string& entry) {
  int value = 0;
  const char* end = entry.data() + entry.size();
  const auto [ptr, ec] = std::from_chars(entry.data(), end, value);
  // The whole text must be a number that fits an int: "12" gives 12, while "12x" stops early and
  // gives nothing.
  if (ec != std::errc() || ptr != end || entry.empty()) return std::nullopt;
  return value;
}

bool entry_available(const std::string& entry) {
  const std::optional<int> n = entry_number(entry);
  return n && *n != ADController::kNoSkin;
}

PlanManager* plan() {
  return PlanManager::Instance();
}

ADTYPE channel() {
  // Without a PlanManager the channel falls back to the one on which automatic sign-in and sharing
  // are enabled.
  const PlanManager* p = plan();
  return p ? p->AdType : ADTYPE::抖音;
}

// A level-interval test; an interval that is not positive is a designer error, never due.
bool due(int level, int interval) {
  // The interval is tested first so that the remainder never divides by zero. Level 6 is due for
  // an interval of 3 and level 7 is not; level 0 is due for every positive interval.
  return interval > 0 && level % interval == 0;
}

void absent(const char* panel, const char* call) {
  engine::log(std::string("ADController: no ") + panel + " panel in this scene; " + call +
              " does nothing");
}

}  // namespace

// The product name is part of the key, so changing it between loading and saving would write the
// table under another key.
std::string ADController::recommend_key() {
  return "recommend_showed" + product_name;
}

void ADController::init(engine::TexturePtr texture) {
  recommend_texture = std::move(texture);
  load_recommend_table();
  // Drops the button of an earlier scene, so the handle stays empty if this one has no tagged
  // object.
  VideoRecordBtn.reset();
  if (engine::Scene* scene = engine::Scene::current()) {
    const std::vector<engine::GameObject*> tagged = scene->find_with_tag("VideoRecordBtn");
    if (!tagged.empty()) {
      VideoRecordBtn = engine::Handle<engine::GameObject>(tagged.front());
      tagged.front()->set_active(false);
    }
  }
  register_flow_handlers();
}

void ADController::load_recommend_table() {
  engine::SettingsStore& store = engine::settings();
  const std::string key = recommend_key();
  if (store.has_key(key)) {
    recommend_showed = Zorvane::string_to_list(store.get_string(key));
  } else {
    recommend_showed.clear();
    // A fresh table holds "1", "2" and so on up to kRecommendEntries. It is not written to the
    // store until an entry is used.
    for (int i = 1; i <= kRecommendEntries; ++i) recommend_showed.push_back(std::to_string(i));
  }
}

void ADController::register_flow_handlers() {
  // The old handlers go before new ones are made, so a repeated init does not pile up listeners
  // and ask for the settlement adverts more than once.
  for (const FlowHandler& f : flow_handlers()) EventController::RemoveListener(f.key, f.handler);
  flow_handlers().clear();
  // Only settlement acts; the others are hooks for moments the dispatcher may come to care about.
  const EventKey hooks[] = {Game_State::Enter_Main, Game_State::In_Main,   Game_State::Enter_Game,
                            Game_State::In_Game,    Game_State::Game_Over, Game_State::Success,
                            Game_State::Failed,     UIEvent::Click_Start};
  for (const EventKey& key : hooks) flow_handlers().push_back({key, make_handler([] {})});
  flow_handlers().push_back({Game_State::Game_Settlement, make_handler(&game_settlement_call)});
  for (const FlowHandler& f : flow_handlers()) EventController::AddListener(f.key, f.handler);
}

void ADController::game_settlement_call() {
  if (channel() == ADTYPE::抖音) {
    if (engine::GameObject* record = VideoRecordBtn.get()) record->set_active(false);
  }
  show_insertscreen();
  TolvaniAdsManager::ShowChaPing();
}

void ADController::show_insertscreen() {
  engine::log("show");
  if (PlanManager* p = plan()) p->ShowChaping(false, nullptr, nullptr);
}

void ADController::restart_game_call() {
  if (engine::GameObject* record = VideoRecordBtn.get()) record->set_active(false);
}

void ADController::restart_game_success() {
  if (engine::GameObject* record = VideoRecordBtn.get()) record->set_active(true);
}

// In test mode the callback runs before this returns and failed is not used, so callers must be
// ready for an immediate answer.
void ADController::show_video(Action callback, Action failed) {
  if (test_mode) {
    if (callback) callback();
    return;
  }
  TolvaniAdsManager::ShowVideo(std::move(callback), std::move(failed));
}

void ADController::get_more_ad(int id) {
  // Recorded before the manager is looked up, so the request is listed even when there is no
  // PlanManager.
  requests().push_back(id);
  if (PlanManager* p = plan()) p->GetMoreAd(id, false, nullptr, nullptr);
}

void ADController::show_sign(bool auto_check) {
  PlanManager* p = plan();
  Day7Panel* day7 = p ? p->_Day7.get() : nullptr;
  if (auto_check) {
    if (channel() != ADTYPE::抖音) return;
    const Zorvane* hub = Zorvane::Instance();
    if (!hub) return;
    const bool taken_today = day7 && day7->isSameDay();
    // An automatic check offers sign-in only when today's is not taken and the play count equals
    // the hub's sign value; otherwise a box may take its place. With sign 2, box 3 and play count
    // 5, level 6 shows the box and level 7 shows nothing.
    if (taken_today || hub->player_data.play_count != hub->sign) {
      if (due(hub->player_data.level, hub->box)) show_box();
      return;
    }
  }
  preview_skin(get_sign_skin());
  if (!day7) return absent("sign-in", "show_sign");
  day7->Show(&on_sign_success, &on_sign_close);
}

int ADController::get_sign_skin() {
  const int days = engine::settings().get_int("loginDays", 0);
  if (days > 6) return kNoSkin;
  const PlanManager* p = plan();
  if (!p) return kNoSkin;
  // Looks from the current day onwards for the first reward with a prop. With 2 login days,
  // nothing on entries 2 and 3 and prop 13 on entry 4, the result is 13. A negative stored count
  // starts at 0, and a short reward table ends the search.
  for (int d = std::max(days, 0); d <= 6; ++d) {
    if (static_cast<std::size_t>(d) >= p->_RewardTypes.size()) break;
    const int prop = p->_RewardTypes[static_cast<std::size_t>(d)]._PropID;
    if (prop != kNone) return prop;
  }
  return kNoSkin;
}

void ADController::show_box() {
  PlanManager* p = plan();
  RewardBoxPanel* box = p ? p->_RewardBox.get() : nullptr;
  if (!box) return absent("reward box", "show_box");
  box->Show(&box_success, nullptr);
}

void ADController::show_turntable(bool auto_check, Action close_call, bool /*win*/) {
  PlanManager* p = plan();
  RoulettePanel* wheel = p ? p->_Roulette.get() : nullptr;
  // When InitTodays returns true, an automatic call shows the card flop instead and hands it the
  // close callback; a manual call goes to the wheel regardless.
  if (auto_check && wheel && wheel->InitTodays()) {
    show_flop(std::move(close_call));
    return;
  }
  if (!wheel) return absent("roulette", "show_turntable");
  // An empty callback is replaced by one that does nothing, so the panel is given something
  // callable.
  wheel->Show(&turntable_success, close_call ? std::move(close_call) : Action([] {}));
}

void ADController::show_flop(Action close) {
  PlanManager* p = plan();
  FlopPanel* flop_panel = p ? p->_Flop.get() : nullptr;
  if (!flop_panel) return absent("card flop", "show_flop");
  flop_panel->Show(close ? std::move(close) : Action([] {}), &flop_success);
}

void ADController::show_online() {
  PlanManager* p = plan();
  OnlinePanel* panel = p ? p->_GameOnline.get() : nullptr;
  if (!panel) return absent("online reward", "show_online");
  panel->Show(&on_line_success);
}

bool ADController::have_recommend() {
  const Zorvane* hub = Zorvane::Instance();
  if (!hub) return false;
  const std::vector<int>& skins = hub->player_data.skins;
  // The test is on the position, not on the skin number stored there (position + 1 at first).
  for (std::size_t i = 0; i < recommend_showed.size(); ++i) {
    if (!entry_available(recommend_showed[i])) continue;
    // With a fresh table and skins 0 and 1 owned, positions 0 and 1 are passed over and position
    // 2, which holds "3", makes the answer true.
    if (std::find(skins.begin(), skins.end(), static_cast<int>(i)) == skins.end()) return true;
  }
  return false;
}

void ADController::show_recommend() {
  const Zorvane* hub = Zorvane::Instance();
  PlanManager* p = plan();
  EnterExtendPanel* panel = p ? p->_EnterExtend.get() : nullptr;
  if (hub && have_recommend() && due(hub->player_data.level, hub->recommend)) {
    if (panel) {
      // Drawing the entry sets index, which both panel callbacks read, so it must come before
      // Show. Those callbacks start the level themselves, hence the return without start_level.
      engine::TexturePtr texture = get_recommend_texture();
      panel->Show(std::move(texture), &recommend_close, &recommend_success);
      return;
    }
    // Without the panel the level must still start.
    absent("recommendation", "show_recommend");
  }
  start_level();
}

engine::TexturePtr ADController::get_recommend_texture() {
  // A uniform choice among the entries still available: the same draw as repeating until one is
  // found, without reaching past a table that lost entries.
  std::vector<int> available;
  for (std::size_t i = 0; i < recommend_showed.size(); ++i) {
    if (entry_available(recommend_showed[i])) available.push_back(static_cast<int>(i));
  }
  // Must come before the draw: the upper bound below is inclusive, and size minus one would wrap
  // around for an empty list. index is left as it was.
  if (available.empty()) return recommend_texture;
  std::uniform_int_distribution<std::size_t> pick(0, available.size() - 1);
  index = available[pick(random())];
  // The entry can be dereferenced because only entries that parsed as numbers were collected.
  preview_skin(*entry_number(recommend_showed[static_cast<std::size_t>(index)]));
  return recommend_texture;
}

void ADController::preview_skin(int skin) {
  ModeHelper* mode = ModeHelper::Instance();
  const ResourcesController* resources = ResourcesController::Instance();
  // The preview needs both the piece's mode helper and the loaded resources; without either the
  // look stays as it is.
  if (!mode || !resources) return;
  mode->update_mode(resources->get_player_material(skin), resources->player_mesh);
}

void ADController::recommend_success() {
  if (index >= 0 && static_cast<std::size_t>(index) < recommend_showed.size()) {
    const std::optional<int> skin = entry_number(recommend_showed[static_cast<std::size_t>(index)]);
    // The number is read before the marker overwrites it. A skin above 100 is not unlocked here,
    // but its entry is still used up.
    if (skin && *skin <= 100) get_skin(*skin);
    recommend_showed[static_cast<std::size_t>(index)] = used_marker();
    save();
  }
  start_level();
}

void ADController::recommend_close() {
  if (index >= 0 && static_cast<std::size_t>(index) < recommend_showed.size()) {
    // Declining uses up the entry too, without unlocking the skin, so it is not drawn again.
    recommend_showed[static_cast<std::size_t>(index)] = used_marker();
    save();
  }
  start_level();
}

void ADController::start_level() {
  // Listeners rely on this order: the step counter sets up on Enter_Game, and the trail starts on
  // In_Game.
  EventController::SendMessage(Game_State::Enter_Game);
  EventController::SendMessage(Game_State::In_Game);
}

void ADController::show_share() {
  if (channel() != ADTYPE::抖音) return;
  // Sent before the panel is looked up, so listeners hear it even when there is no panel to open.
  EventController::SendMessage(UIEvent::Open_Share);
  PlanManager* p = plan();
  CaptureScreensPanel* panel = p ? p->_CaptureScreens.get() : nullptr;
  if (!panel) return absent("share", "show_share");
  panel->Show([] { share_success(nullptr); }, &share_close);
}

void ADController::on_sign_success(int prop, int cash, engine::GameObject*) {
  // One sign-in reward may carry a prop, cash or both; kNone marks the part that is missing.
  if (prop != kNone) get_skin(prop);
  if (cash != kNone) get_cash(cash);
}

void ADController::box_success(int num, engine::GameObject*) {
  get_cash(num);
}

void ADController::turntable_success(int num, engine::GameObject*) {
  // 13 and 16 are skin numbers and any other result is an amount of cash: 13 unlocks skin 13,
  // while 200 adds 200.
  if (num == 13 || num == 16) {
    get_skin(num);
  } else {
    get_cash(num);
  }
}

void ADController::flop_success(int num, engine::GameObject*) {
  get_cash(num);
}

void ADController::on_line_success(int count, engine::GameObject*) {
  get_cash(count);
}

void ADController::share_success(engine::GameObject*) {
  EventController::SendMessage(UIEvent::Done_Share);
  get_cash(1000);
}

void ADController::share_close() {
  EventController::SendMessage(UIEvent::Close_Share);
}

void ADController::get_cash(int num) {
  if (Zorvane* hub = Zorvane::Instance()) hub->player_data.add_default_currency(num, false);
}

void ADController::get_skin(int skin) {
  if (Zorvane* hub = Zorvane::Instance()) hub->player_data.unlock_skin(skin, true);
}

void ADController::recommend_unlock(int at) {
  // A bad position leaves both the table and the store untouched.
  if (at < 0 || static_cast<std::size_t>(at) >= recommend_showed.size()) {
    engine::log_warning("ADController: no recommendation entry " + std::to_string(at));
    return;
  }
  recommend_showed[static_cast<std::size_t>(at)] = used_marker();
  save();
}

// Matches the stored text, not the position: in a fresh table "1" marks the entry at position 0.
// Every equal entry is marked, and the table is saved even if none matched.
void ADController::recommend_unlock(const std::string& name) {
  for (std::string& entry : recommend_showed) {
    if (entry == name) entry = used_marker();
  }
  save();
}

void ADController::save() {
  engine::settings().set_string(recommend_key(), Zorvane::list_to_string(recommend_showed));
}

const std::vector<int>& ADController::more_ad_requests() {
  return requests();
}

std::mt19937& ADController::random() {
  // Seeded once, on the first call; the reference lets a caller reseed the generator that the
  // recommendation draw uses.
  static std::mt19937 rng{std::random_device{}()};
  return rng;
}

// Clears the state in memory only: the stored table and the registered flow handlers remain, and
// the recommendation table stays empty until it is loaded again.
void ADController::reset_for_tests() {
  requests().clear();
  test_mode = false;
  recommend_showed.clear();
  index = 0;
  VideoRecordBtn.reset();
}

}  // namespace pondrix
