/*
 * Shows the hub's currency balance as decimal text; without a hub, nothing is shown anew.
 */
#include "ui/cash_helper.h"

#include <string>

#include "framework/zorvane.h"

namespace pondrix {

void CashHelper::update_cash() {
  if (const Zorvane* hub = Zorvane::Instance()) {
    show(std::to_string(hub->player_data.default_currency));
  }
}

}  // namespace pondrix
