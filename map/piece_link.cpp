#include "map/piece_link.h"

#include <utility>

#include "play/player_controller.h"

namespace pondrix::piece_link {
namespace {

Stand_in& stand_in() {
  static Stand_in s;
  return s;
}

}  // namespace

bool exists() {
  return stand_in().find_start || PlayerController::Instance();
}

void find_start(engine::GameObject& start) {
  if (stand_in().find_start) {
    stand_in().find_start(start);
  } else if (PlayerController* piece = PlayerController::Instance()) {
    piece->find_start(start);
  }
}

void update_step() {
  if (stand_in().update_step) {
    stand_in().update_step();
  } else if (PlayerController* piece = PlayerController::Instance()) {
    piece->update_step();
  }
}

engine::Vec4 get_my_color() {
  if (stand_in().get_my_color) return stand_in().get_my_color();
  const PlayerController* piece = PlayerController::Instance();
  return piece ? piece->get_my_color() : engine::Vec4{1, 1, 1, 1};
}

void set_stand_in(Stand_in s) {
  stand_in() = std::move(s);
}

}  // namespace pondrix::piece_link
