#pragma once

#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/ui/text.h"
#include "framework/lang_text.h"

namespace pondrix {

// Shows `ChineseStr` or `EnglishStr` on its own text control, by the system language itself
// (not the hub's choice).
class LanguageText : public engine::Cloneable<LanguageText> {
 public:
  std::string ChineseStr;
  std::string EnglishStr;

  // Shows the chosen string with its placeholders filled from `strs`.
  void UpdateText(const std::vector<std::string>& strs);

  [[nodiscard]] const char* type_name() const override { return "LanguageText"; }

 protected:
  void on_create() override;

 private:
  engine::Handle<engine::Text> text_;
};

}  // namespace pondrix
