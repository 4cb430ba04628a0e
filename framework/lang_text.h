#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "engine/core/component.h"
#include "engine/ui/text.h"

namespace pondrix {

// Replaces each placeholder {n} with args[n]; "{{" and "}}" stand for braces. Alignment and
// format parts ("{0,5}", "{0:N2}") are accepted and ignored. A placeholder without a matching
// argument stays as written and is logged.
[[nodiscard]] std::string format_indexed(std::string_view pattern,
                                         const std::vector<std::string>& args);

// Shows `ChineseStr` or `EnglishStr` on its own text control, by the system language itself
// (not the hub's choice).
class LangText : public engine::Cloneable<LangText> {
 public:
  std::string ChineseStr;
  std::string EnglishStr;

  // Shows the chosen string with its placeholders filled from `strs`.
  void UpdateText(const std::vector<std::string>& strs);

  [[nodiscard]] const char* type_name() const override { return "LangText"; }

 protected:
  void on_create() override;

 private:
  engine::Handle<engine::Text> text_;
};

}  // namespace pondrix
