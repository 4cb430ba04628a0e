/*
 * Shows a short message that removes itself. Creation fills in the handles left unset and hides
 * the tip through its canvas group; Show reveals it and starts the timer that ends in Close.
 */
#include "rewards/tips_ui.h"

#include "engine/core/game_object.h"
#include "engine/core/scene.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/content_size_fitter.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"

namespace pondrix {

void TipsUI::on_create() {
  engine::GameObject& self = game_object();
  if (!textUI) {
    if (auto* t = self.get_component_in_children<engine::Text>(true)) textUI = engine::Handle(*t);
  }
  if (!csFitter) {
    if (auto* f = self.get_component<engine::ContentSizeFitter>()) csFitter = engine::Handle(*f);
  }
  if (!bgRect && self.child_count() > 0) {
    if (auto* r = self.child(0)->get_component<engine::RectTransform>())
      bgRect = engine::Handle(*r);
  }
  if (auto* group = self.get_component<engine::CanvasGroup>()) group->alpha = 0;
}

void TipsUI::Show(const std::string& text) {
  if (engine::Text* t = textUI.get()) t->text = text;
  if (auto* group = game_object().get_component<engine::CanvasGroup>()) group->alpha = 1;
  // Fitted after the text is set, so that the size follows the new message.
  if (engine::ContentSizeFitter* fitter = csFitter.get()) fitter->fit();
  invoke(kSeconds, [self = engine::Handle<TipsUI>(*this)] {
    if (self) self->Close();
  });
}

void TipsUI::SetPosition(engine::Vec2 p, engine::Vec2 screen) {
  auto* rect = game_object().get_component<engine::RectTransform>();
  if (!rect) return;
  const engine::Vec2 size = rect->size_delta;
  // The tip's lower left corner sits at p until the far edge stops it: 200 wide on a 750 screen,
  // p.x = 100 gives a centre of 200, and p.x = 700 gives 650.
  const float x = p.x < screen.x - size.x ? p.x + size.x / 2 : screen.x - size.x / 2;
  const float y = p.y < screen.y - size.y ? p.y + size.y / 2 : screen.y - size.y / 2;
  rect->anchor_min = rect->anchor_max = {0, 0};
  rect->pivot = {0.5f, 0.5f};
  rect->anchored_position = {x, y};
  game_object().transform().set_local_position({0, 0, 0});
}

void TipsUI::Close() {
  engine::destroy(game_object());
}

}  // namespace pondrix
