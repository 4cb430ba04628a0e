#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/render/texture.h"
#include "engine/ui/sprite.h"
#include "framework/event_controller.h"
#include "framework/game_object_pool.h"
#include "framework/language.h"
#include "framework/player_data.h"

namespace pondrix {

class Dialog;

// A local date and time: the reading of the device's clock in its time zone.
using DateTime = std::chrono::local_time<std::chrono::system_clock::duration>;

// The game's hub, one per run: owns the player record and the object pool, holds the tuning
// values (step budgets, the level intervals of the reward features), decides the display
// language once at start and offers a few static utilities.
//
// Creation order matters: the language is known and the player record loaded before the pool is
// initialised and before any other component's first frame.
class Zorvane : public engine::Component {
 public:
  [[nodiscard]] static Zorvane* Instance() { return instance; }
  // Prefix of the player record's storage key.
  static constexpr const char* date_affix = "Pondrix";

  PlayerData player_data;
  engine::Handle<GameObjectPool> pool;
  // Step budget per level index, filled at creation.
  std::vector<int> steps;
  // Level intervals: a feature with interval N is due when the player's level is a multiple of
  // N. Designer values; 0 is not a valid setting.
  int turntable = 1;
  int recommend = 1;
  int box = 1;
  // The play_count at which the seven-day sign-in opens by itself.
  int sign = 1;
  // Parent of the full-screen reward dialogs.
  engine::Handle<engine::GameObject> canvas;
  // Handed to the reward dispatcher at creation, for the recommendation panel.
  engine::TexturePtr recommend_texture;
  // Colour of each slideway tile kind, by the tile's type value.
  std::vector<engine::Vec4> color_group;
  Language language = Language::English;
  std::vector<std::string> name_item_en;
  std::vector<std::string> name_item_ch;

  Zorvane();

  [[nodiscard]] bool chinese() const { return language == Language::Chinese; }
  void update_language() { language = system_language(); }
  void player_level_up() { player_data.level_up_call(); }
  // The step budget of a level; past the end of the table it repeats from the start.
  [[nodiscard]] int get_steps(int level) const;

  // Shows a new copy of the asset registry's full-screen reward dialog under `canvas` and hands
  // it these arguments. Without a template or a canvas nothing is shown (logged).
  void full_screen_show_get(const engine::Sprite& sprite, const std::string& text,
                            bool auto_destroy, std::function<void()> complete);
  void full_screen_show_get(const engine::Sprite& sprite, const std::string& text,
                            engine::GameObject* target, engine::GameObject* prefab,
                            bool auto_destroy, std::function<void()> complete);

  // Turns `own` so that its local axis `direction_axis` points at `target`.
  static void look_at_target(engine::GameObject& own, const engine::GameObject& target,
                             const engine::Vec3& direction_axis);
  // A random display name in the hub's language (English when there is no hub).
  [[nodiscard]] static std::string get_name();

  // "|"-separated packing: every element, the last included, is followed by "|".
  [[nodiscard]] static std::string list_to_string(const std::vector<std::string>& list);
  // Pieces up to each "|"; text after the last "|" is dropped.
  [[nodiscard]] static std::vector<std::string> string_to_list(const std::string& _str);

  // Whole seconds from the local epoch (1970-01-01 00:00 UTC as a local time in the current
  // time zone) to `time`, truncated toward zero.
  [[nodiscard]] static std::int64_t convert_date_time_to_long(DateTime time);
  [[nodiscard]] static DateTime convert_long_to_date_time(std::int64_t timeStamp);
  [[nodiscard]] static DateTime local_epoch();
  // The current local date and time. Game rules read time from the scene; this is for time
  // stamps that must survive a restart (stamina, daily resets).
  [[nodiscard]] static DateTime now();
  [[nodiscard]] static DateTime to_local(std::chrono::system_clock::time_point instant);
  // Replaces the wall clock's source (tests, tools); an empty function restores it. Every
  // reading goes through engine::WallClock, so its offset (a script's "clock +S") applies too.
  static void set_clock(std::function<std::chrono::system_clock::time_point()> clock);

  [[nodiscard]] const char* type_name() const override { return "Zorvane"; }

 protected:
  void on_create() override;
  void on_enable() override;
  void on_disable() override;
  void on_start() override;
  void on_destroy() override;

 private:
  [[nodiscard]] Dialog* new_full_screen_dialog();

  static inline Zorvane* instance = nullptr;
  EventHandler level_up_action;
};

}  // namespace pondrix
