#pragma once

// The skin list that the player record's level-unlock walk reads. The asset registry sets it when
// it has parsed the skin table; until then it is empty and the walk grants nothing.

#include <vector>

#include "map/player_skin.h"

namespace pondrix {

[[nodiscard]] const std::vector<skin_data>& skin_list();
void set_skin_list(std::vector<skin_data> skins);

}  // namespace pondrix
