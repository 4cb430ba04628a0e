#pragma once

#include "ui/record_label.h"

namespace pondrix {

// The currency label: the player's coins in decimal, redrawn on every UIEvent Default_Currency
// (every change of the balance, the main screen's first frame and the end of a coin flight).
class CashHelper : public engine::Cloneable<CashHelper, RecordLabel> {
 public:
  CashHelper() : Cloneable(UIEvent::Default_Currency) {}

  void update_cash();

  [[nodiscard]] const char* type_name() const override { return "CashHelper"; }

 protected:
  void redraw() override { update_cash(); }
};

}  // namespace pondrix
