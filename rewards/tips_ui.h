#pragma once

#include <string>

#include "engine/core/math.h"
#include "engine/core/object.h"
#include "rewards/reward_panels.h"

namespace engine {
class CanvasGroup;
class ContentSizeFitter;
class RectTransform;
class Text;
}  // namespace engine

namespace pondrix {

// A floating tip, copied from its template for each message: it shows its text for two seconds
// (game time) and then destroys itself. Invisible until shown.
class TipsUI : public engine::Cloneable<TipsUI, TipsPanel> {
 public:
  static constexpr double kSeconds = 2;

  engine::Handle<engine::Text> textUI;
  engine::Handle<engine::RectTransform> bgRect;
  engine::Handle<engine::ContentSizeFitter> csFitter;

  void Show(const std::string& text) override;
  // Beside the canvas point `p` (canvas units, origin bottom left), kept inside `screen`.
  void SetPosition(engine::Vec2 p, engine::Vec2 screen = {750, 1334});
  void Close();

  [[nodiscard]] const char* type_name() const override { return "TipsUI"; }

 protected:
  void on_create() override;
};

}  // namespace pondrix
