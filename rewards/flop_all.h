#pragma once

#include "rewards/flop_cards.h"

namespace pondrix {

// The card flop of every third opening: after two free flips the cards can no longer be
// touched; Next plays a video and turns the last card, then the panel closes by itself, and
// Close leaves at once (with an extra capped video).
class FlopAll : public engine::Cloneable<FlopAll, FlopCards> {
 public:
  engine::Handle<engine::Button> ButtonClose;

  void Show(PanelAction _next, PanelGrant _action) override;
  void on_click_next();
  void on_click_close();

  void remap_references(const engine::CloneMap& map) override;
  [[nodiscard]] const char* type_name() const override { return "FlopAll"; }

 protected:
  void after_second_flip() override;
  void finish_opening() override;

 private:
  void set_leave_buttons(bool interactable) const;

  PanelAction _nextAction;
};

}  // namespace pondrix
