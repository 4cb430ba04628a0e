/*
 * Runs the game's central hub: a single instance that loads the player record, sets up ads, the
 * object pool and the step table, and turns level-up messages into player_data.level_up_call().
 * on_create publishes the instance and builds the handler, so it must run before on_enable
 * registers it. The rest are services for other code: reward dialogs, turning objects, random
 * names, list strings, and conversion between local time and stored seconds.
 */
#include "framework/zorvane.h"

#include <algorithm>
#include <cmath>
#include <ctime>
#include <random>

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/scene.h"
#include "engine/core/transform.h"
#include "engine/platform/wall_clock.h"
#include "framework/step_table.h"
#include "map/resources_controller.h"
#include "rewards/ad_controller.h"
#include "rewards/plan_manager.h"
#include "ui/dialog.h"

namespace pondrix {

namespace {

// English first names. "Emily" occurs twice on purpose: it makes that name twice as likely.
const std::vector<std::string> kNamesEn = {
    "Adam",    "Alice",  "Amber",  "Andrew",  "Anna",   "Ben",    "Bella",  "Brian",   "Caleb",
    "Chloe",   "Daniel", "David",  "Diana",   "Edward", "Ella",   "Emily",  "Emily",   "Ethan",
    "Fiona",   "Frank",  "Grace",  "Henry",   "Isaac",  "Jack",   "James",  "Jasmine", "Kevin",
    "Laura",   "Leo",    "Lily",   "Lucas",   "Mason",  "Mia",    "Nathan", "Noah",    "Olivia",
    "Oscar",   "Peter",  "Quinn",  "Rachel",  "Ryan",   "Sophia", "Thomas", "Uma",     "Victor",
    "William", "Xavier", "Yvonne", "Zachary", "Zoe",
};

// Syllables of Chinese given names, drawn with repetition; the repeats make some more likely.
const std::vector<std::string> kNamesCh = {
    "伟", "芳", "娜", "敏", "静", "丽", "强", "磊", "军", "洋", "勇", "艳", "杰", "娟", "涛",
    "明", "超", "秀", "霞", "平", "刚", "桂", "英", "华", "玉", "兰", "萍", "红", "鹏", "辉",
    "建", "文", "斌", "宇", "浩", "凯", "健", "俊", "帆", "帅", "旭", "宁", "龙", "林", "欢",
    "阳", "佳", "琳", "晨", "雪", "梅", "莉", "倩", "婷", "颖", "慧", "瑶", "怡", "欣", "悦",
    "思", "雨", "梓", "涵", "子", "轩", "博", "晓", "鑫", "然", "若", "嘉", "航", "昊", "睿",
    "泽", "宸", "铭", "哲", "逸", "辰", "宏", "志", "诚", "安", "康", "乐", "福", "寿", "春",
    "夏", "秋", "冬", "云", "风", "月", "星", "海", "山", "川", "松", "竹", "菊", "荷", "莲",
    "蓉", "薇", "婉", "嫣", "妍", "蕾", "萱", "瑜", "璐", "琪", "瑞", "祥", "德", "仁", "义",
    "礼", "智", "信", "忠", "孝", "勤", "俭", "和", "顺", "荣", "兴", "盛", "昌", "隆", "永",
    "长", "新", "光", "亮", "彬", "彦", "毅", "楠", "伟", "芳", "娜", "敏", "静", "丽", "强",
    "磊", "军", "洋", "勇", "艳", "杰", "娟", "涛", "明", "超", "秀", "霞", "平", "刚", "桂",
    "英", "华", "玉", "兰", "萍", "红", "鹏", "辉", "建", "文", "斌", "宇", "浩", "凯",
};

// One generator, seeded on first use and shared by all later calls, so successive names continue
// one sequence. Nothing locks it, so concurrent callers would need their own synchronisation.
std::mt19937& name_random() {
  static std::mt19937 rng{std::random_device{}()};
  return rng;
}

// Beyond this many seconds a stamp no longer fits the clock's nanosecond ticks; stamps from a
// damaged record are held to it instead of overflowing.
constexpr std::int64_t kStampLimit = 9'000'000'000;

}  // namespace

Zorvane::Zorvane() : name_item_en(kNamesEn), name_item_ch(kNamesCh) {}

void Zorvane::on_create() {
  instance = this;
  update_language();
  player_data.load_from_pref();
  ADController::init(recommend_texture);
  // The hub's object lives for the whole run: the game has a single scene.
  level_up_action = make_handler([this] { player_data.level_up_call(); });
  // A missing pool is logged and the rest of the setup still runs, so `steps` is filled either
  // way.
  if (pool) {
    pool->Init();
  } else {
    engine::log_error("Zorvane: no object pool is set; copies of templates cannot be handed out");
  }
  steps.assign(kStepTable.begin(), kStepTable.end());
}

void Zorvane::on_enable() {
  EventController::AddListener(Game_Event::Level_Up, level_up_action);
}

void Zorvane::on_disable() {
  EventController::RemoveListener(Game_Event::Level_Up, level_up_action);
}

void Zorvane::on_start() {
  // The callbacks capture nothing, so they do not depend on this hub staying alive.
  if (PlanManager* plan = PlanManager::Instance()) {
    plan->AddButtonSoundListener(
        [] { EventController::SendMessage(Audio_Event::Click); },
        [] { EventController::SendMessage(Audio_Event::Default_Currency); });
  }
}

void Zorvane::on_destroy() {
  // The check keeps a hub that has since taken over as `instance` from being cleared by the old
  // one's destruction.
  if (instance == this) instance = nullptr;
}

// Levels wrap round the table. The second modulo handles negative levels, where % gives a negative
// result: with 195 entries, level 195 reads index 0 and level -1 reads index 194. An empty
// `steps`, as before on_create, falls back to the built-in table.
int Zorvane::get_steps(int level) const {
  if (steps.empty()) return step_budget(level);
  const int n = static_cast<int>(steps.size());
  return steps[static_cast<std::size_t>(((level % n) + n) % n)];
}

// Copies the reward template under the canvas and returns its Dialog, or nullptr after logging if
// the template, the canvas or the Dialog is missing. The template itself is left unchanged.
Dialog* Zorvane::new_full_screen_dialog() {
  const ResourcesController* resources = ResourcesController::Instance();
  const engine::GameObject* original = resources ? resources->full_screen_get.get() : nullptr;
  if (!original) {
    engine::log_warning(
        "Zorvane.full_screen_show_get: no full-screen reward template; nothing shown");
    return nullptr;
  }
  engine::GameObject* parent = canvas.get();
  if (!parent) {
    engine::log_warning("Zorvane.full_screen_show_get: no canvas to show the dialog on");
    return nullptr;
  }
  engine::GameObject& copy = scene().instantiate(*original, parent);
  copy.set_active(true);
  auto* dialog = copy.get_component<Dialog>();
  if (!dialog) {
    engine::log_error("Zorvane.full_screen_show_get: the reward template has no Dialog");
    // The copy is already in the scene, so it is removed here; `dialog` is null and is what gets
    // returned.
    scene().destroy(copy);
  }
  return dialog;
}

// If no dialog can be made, the request is dropped and `complete` is not called, so callers must
// not rely on it to continue.
void Zorvane::full_screen_show_get(const engine::Sprite& sprite, const std::string& text,
                                   bool auto_destroy, std::function<void()> complete) {
  if (Dialog* dialog = new_full_screen_dialog()) {
    dialog->show_get(sprite, text, auto_destroy, std::move(complete));
  }
}

void Zorvane::full_screen_show_get(const engine::Sprite& sprite, const std::string& text,
                                   engine::GameObject* target, engine::GameObject* prefab,
                                   bool auto_destroy, std::function<void()> complete) {
  if (Dialog* dialog = new_full_screen_dialog()) {
    dialog->show_get(sprite, text, target, prefab, auto_destroy, std::move(complete));
  }
}

// Turns `own` so that its local `direction_axis` points at the target, by the angle between the
// two directions about an axis perpendicular to both. A zero axis or a target at the same position
// has no direction, so the turn is skipped.
void Zorvane::look_at_target(engine::GameObject& own, const engine::GameObject& target,
                             const engine::Vec3& direction_axis) {
  engine::Transform& t = own.transform();
  const engine::Vec3 from = t.rotation() * direction_axis;
  const engine::Vec3 to = target.transform().position() - t.position();
  constexpr float eps = 1e-6f;
  if (glm::length(from) > eps && glm::length(to) > eps) {
    const float angle = engine::angle_between(from, to);
    engine::Vec3 axis = glm::cross(from, to);
    // The cross product's length is |from| * |to| * sin(angle), so scaling eps by both lengths
    // tests the angle alone, however far the target is. For a half turn, the helper vector
    // switches from up to right when `from` is nearly vertical, since crossing it with up would
    // give almost zero.
    if (glm::length(axis) <= eps * glm::length(from) * glm::length(to)) {
      // Parallel: nothing to turn, or a half turn about any axis across `from`.
      axis = angle < 90.0f
                 ? engine::Vec3(0)
                 : glm::cross(from, std::abs(from.y) < 0.9f * glm::length(from) ? engine::kUp
                                                                                : engine::kRight);
    }
    if (glm::length(axis) > 0) t.rotate_world(engine::angle_axis(angle, axis));
  }
  // This check also runs when the turn was skipped, and it replaces all three local angles, not
  // just y.
  if (t.local_euler_angles().y == 0.0f) t.set_local_euler_angles({0, 180, 0});
}

std::string Zorvane::get_name() {
  const Zorvane* hub = instance;
  std::mt19937& rng = name_random();
  // The list must not be empty here, or size() - 1 would wrap round to a huge index.
  if (hub && hub->chinese() && !hub->name_item_ch.empty()) {
    const int count = std::uniform_int_distribution<int>(2, 3)(rng);
    std::uniform_int_distribution<std::size_t> pick(0, hub->name_item_ch.size() - 1);
    std::string name;
    for (int i = 0; i < count; ++i) name += hub->name_item_ch[pick(rng)];
    return name;
  }
  // Without a hub, or with its English list empty, the built-in names are used, so a name is still
  // returned.
  const std::vector<std::string>& names =
      hub && !hub->name_item_en.empty() ? hub->name_item_en : kNamesEn;
  return names[std::uniform_int_distribution<std::size_t>(0, names.size() - 1)(rng)];
}

// Ends each element with '|', including the last: {"a", "b"} becomes "a|b|", and an empty list
// becomes "". Elements must not contain '|' themselves, or string_to_list will split them.
std::string Zorvane::list_to_string(const std::vector<std::string>& list) {
  std::string out;
  for (const std::string& s : list) {
    out += s;
    out += '|';
  }
  return out;
}

// Reverses list_to_string. A piece is stored when its '|' is reached, so "a||" gives "a" and an
// empty string, while text after the last '|' is dropped.
std::vector<std::string> Zorvane::string_to_list(const std::string& _str) {
  std::vector<std::string> out;
  std::string piece;
  for (const char c : _str) {
    if (c == '|') {
      out.push_back(std::move(piece));
      piece.clear();
    } else {
      piece += c;
    }
  }
  return out;
}

DateTime Zorvane::to_local(std::chrono::system_clock::time_point instant) {
  using namespace std::chrono;
  // floor rounds down even before the epoch, so half a second before it becomes second -1 plus a
  // remainder of +0.5 s, which is added back at the end.
  const auto whole = floor<seconds>(instant);
  const std::time_t t = static_cast<std::time_t>(whole.time_since_epoch().count());
  std::tm local{};
  localtime_r(&t, &local);
  // tm_year counts from 1900 and tm_mon from 0, so 124 and 0 mean January 2024.
  const local_days day{year{local.tm_year + 1900} / (local.tm_mon + 1) / local.tm_mday};
  return DateTime{day + hours{local.tm_hour} + minutes{local.tm_min} + seconds{local.tm_sec}} +
         (instant - whole);
}

DateTime Zorvane::local_epoch() {
  return to_local(std::chrono::system_clock::time_point{});
}

DateTime Zorvane::now() {
  return to_local(engine::WallClock::now());
}

void Zorvane::set_clock(std::function<std::chrono::system_clock::time_point()> clock) {
  engine::WallClock::set_source(std::move(clock));
}

// Counts from the epoch as the local clock reads it, not from local midnight: where that reading
// is 08:00, a time of 08:01 on the same day gives 60. Fractions of a second are cut off.
// convert_long_to_date_time adds the same base back, so both must keep using local_epoch().
std::int64_t Zorvane::convert_date_time_to_long(DateTime time) {
  return std::chrono::duration_cast<std::chrono::seconds>(time - local_epoch()).count();
}

DateTime Zorvane::convert_long_to_date_time(std::int64_t timeStamp) {
  return local_epoch() + std::chrono::seconds(std::clamp(timeStamp, -kStampLimit, kStampLimit));
}

}  // namespace pondrix
