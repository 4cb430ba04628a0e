#pragma once

#include <functional>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/object.h"
#include "engine/render/texture.h"
#include "framework/event_controller.h"

namespace engine {
class GameObject;
}

namespace pondrix {

// The static ad and reward dispatcher: the one place through which the game asks for rewarded
// videos, interstitials and reward panels. It decides from the player record, the hub's level
// intervals and the manager's channel type whether an automatic panel opens at a moment of the
// flow, and turns each panel's reward callback into currency or a skin. Panels are reached through
// PlanManager; a panel the scene does not have makes its call a logged no-op.
//
// What opens when, in the life of a won level:
//   game scene's first frame + 1 s real time   get_more_ad(game_start)
//   main/game screen controller starts         show_online()
//   start pressed, allowed, not the first game show_recommend()
//   Game_Settlement                            game_settlement_call(): record button hidden
//                                              (抖音 only), slot insertscreen, native interstitial
//   result screen, level % turntable == 0      show_turntable(true, none, true)
//   Enter_Main                                 get_more_ad(game_end)
//   main screen slid in                        show_sign(true)
//   restart pressed                            show_insertscreen(), restart_game_call(); then
//                                              restart_game_success() when loaded
class ADController {
 public:
  using Action = std::function<void()>;

  // Feature ids: indices into the manager's extra-ad caps (equal to its MORE_* numbers).
  static constexpr int game_start = 1;
  static constexpr int game_end = 2;
  static constexpr int insertscreen = 3;
  static constexpr int roulette = 4;
  static constexpr int enter_extend = 5;
  static constexpr int sign = 6;
  static constexpr int flop = 7;
  static constexpr int reward_box = 8;
  static constexpr int online = 9;
  static constexpr int quick_click = 10;
  static constexpr int enter_game = 0;
  static constexpr int game_success = 1;
  static constexpr int game_failde = 2;

  // The empty value of a sign-in reward field.
  static constexpr int kNone = 10086;
  // The no-skin result of get_sign_skin; its text marks a used recommendation entry.
  static constexpr int kNoSkin = 2147483647;
  static constexpr int kRecommendEntries = 16;

  // The skin-recommendation panel's picture, handed over by the hub when it is created.
  static inline engine::TexturePtr recommend_texture;
  // The skin-recommendation table: 16 skin numbers as text, used ones replaced by kNoSkin.
  static inline std::vector<std::string> recommend_showed;
  // Position in recommend_showed of the entry offered last.
  static inline int index = 0;
  // Developer switch: when true, show_video grants at once and shows no ad. Nothing sets it.
  static inline bool test_mode = false;
  // The scene object tagged "VideoRecordBtn" (a video-recording button), once found.
  static inline engine::Handle<engine::GameObject> VideoRecordBtn;

  // Called by the hub at its creation, after the player record is loaded: keeps the texture,
  // loads the recommendation table, hides the record button and registers the flow handlers
  // (again replacing earlier ones, so a second scene does not double them).
  static void init(engine::TexturePtr texture);

  static void game_settlement_call();
  static void show_insertscreen();
  static void restart_game_call();
  static void restart_game_success();

  // A rewarded video: `callback` runs when the Android side reports it completed, `failed` when
  // it reports a failure or a cancel; either may be empty. A video that fails grants nothing.
  static void show_video(Action callback, Action failed = {});
  // Plays the extra video of feature `id`, if the remote caps allow one.
  static void get_more_ad(int id);

  static void show_sign(bool auto_check);
  [[nodiscard]] static int get_sign_skin();
  static void show_box();
  static void show_turntable(bool auto_check, Action close_call, bool win);
  static void show_flop(Action close);
  static void show_online();
  static void show_recommend();
  [[nodiscard]] static bool have_recommend();
  // Chooses an entry still on offer and puts its skin on the preview model; returns the picture
  // the offer shows (the preview's, when the hub was handed it).
  [[nodiscard]] static engine::TexturePtr get_recommend_texture();
  static void show_share();

  // Reward callbacks of the panels; the rewarded item's object is ignored.
  static void on_sign_success(int prop, int cash, engine::GameObject* btn);
  static void box_success(int num, engine::GameObject* tag);
  static void turntable_success(int num, engine::GameObject* tag);
  static void flop_success(int num, engine::GameObject* tag);
  static void on_line_success(int count, engine::GameObject* tag);
  static void share_success(engine::GameObject* tag);
  static void share_close();
  static void recommend_success();
  static void recommend_close();
  static void on_sign_close() {}
  static void turntable_close() {}
  static void flop_close() {}

  static void get_cash(int num);
  static void get_skin(int index);

  // Marks the entry at `index` / every entry equal to `name` as used, and saves the table.
  static void recommend_unlock(int index);
  static void recommend_unlock(const std::string& name);

  // Called by a slideway tile when it becomes active. It produces no vibration: the native
  // vibrator is not connected to it.
  static void call_vibrate(int /*time*/) {}

  // The settings key of the recommendation table: "recommend_showed" + the product name.
  [[nodiscard]] static std::string recommend_key();
  // The product name the key is made with (the app sets it at start).
  static inline std::string product_name = "Pondrix";

  // Extra-video requests made so far in this run, in order (read by tests and the debug log).
  [[nodiscard]] static const std::vector<int>& more_ad_requests();
  // Draws of the recommendation choice; tests seed it.
  static std::mt19937& random();
  static void reset_for_tests();

 private:
  static void save();
  static void load_recommend_table();
  static void register_flow_handlers();
  static void preview_skin(int skin);
  static void start_level();
};

}  // namespace pondrix
