#pragma once

#include "rewards/flop_cards.h"

namespace pondrix {

// The card flop of ordinary openings: two free flips, then Next (close and continue, with an
// extra capped video) and a video mark on the last card. Every third opening since the
// component was created hands over to the all-cards variant (PlanManager::_FlopAll).
class Flop : public engine::Cloneable<Flop, FlopCards> {
 public:
  // Openings since the component was created (not persisted).
  int ShowNum = 0;

  void Show(PanelAction _next, PanelGrant _action) override;
  void on_click_next();

  [[nodiscard]] const char* type_name() const override { return "Flop"; }

 protected:
  void after_second_flip() override;

 private:
  PanelAction next_;
};

}  // namespace pondrix
