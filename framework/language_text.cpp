/*
 * Shows one of two strings by system language, first as written in on_create, with placeholders
 * unfilled, and then through format_indexed on each UpdateText. If on_create found no text
 * control, UpdateText returns without effect.
 */
#include "framework/language_text.h"

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "framework/language.h"

namespace pondrix {

void LanguageText::on_create() {
  text_ = game_object().get_component<engine::Text>();
  if (!text_) {
    engine::log_error("LanguageText on '" + game_object().name() + "': no text control");
    return;
  }
  text_->text = system_language_is_chinese() ? ChineseStr : EnglishStr;
}

void LanguageText::UpdateText(const std::vector<std::string>& strs) {
  if (!text_) return;
  text_->text = format_indexed(system_language_is_chinese() ? ChineseStr : EnglishStr, strs);
}

}  // namespace pondrix
