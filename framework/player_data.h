#pragma once

#include <cstdint>
#include <vector>

#include "framework/default_data_model.h"

namespace pondrix {

// The player's whole persistent state, one record reached through the hub
// (Zorvane::Instance()->player_data). Other parts read the fields directly and change them
// through the operations below, each of which saves at once; the few that write a field
// themselves call save() right after.
class PlayerData : public DefaultDataModel {
 public:
  // Levels completed: also the index of the level the next game plays.
  int level = 0;
  bool music_state = true;
  // Governs sound effects and background music alike.
  bool sound_state = true;
  bool vibrate_state = true;
  int used_skin = 0;
  // True until the first game reaches settlement.
  bool first_game = true;
  // Unlocked skin indices, in unlock order, each once.
  std::vector<int> skins{0};
  int default_currency = 0;
  // Stamina points; starting a level costs one.
  int ph = 5;
  // Time of the last stamina change, in seconds as Zorvane::convert_date_time_to_long makes them.
  std::int64_t ph_time = 0;
  // False until the stamina window's first-time offer has been taken.
  bool show_ph = false;

  // The number the player reads for the level the next game plays (one more than `level`),
  // held at the largest int: the record saturates `level`, so the sum could overflow.
  [[nodiscard]] int level_number() const;

  void init_with_first_time() override;
  void init_with_fire_base() override {}
  void level_up_call() override;
  [[nodiscard]] const char* full_type_name() const override {
    return "Zorvane.Framework.Tools.PlayerData";
  }

  // num >= 1 adds; num <= 0 spends -num if the balance covers it, else returns false and
  // changes nothing.
  bool add_default_currency(int num, bool audio);
  void change_music_state();
  void change_sound_state();
  void change_vibrate_state();
  void unlock_skin(int index, bool auto_used);
  void use_skin(int index);
  void check_player_skin_and_brick_skin_unlock_with_level();
  // Spends one stamina point; false when there is none.
  bool can_game();
  // `get` is true only for the point the stamina timer grants when its period runs out.
  void add_ph(int count, bool get);

 protected:
  void write_json(engine::json::Json& out) const override;
  void read_json(const engine::json::Json& in, std::vector<std::string>& unreadable) override;

 private:
  void fold_repeated_skins();
};

}  // namespace pondrix
