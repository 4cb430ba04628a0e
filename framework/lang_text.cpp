/*
 * Fills numbered placeholders in a string and shows the Chinese or English string on a text
 * control. on_create looks the control up once; if there is none, UpdateText does nothing. The
 * system language is asked for again on each call, and UpdateText starts from the stored pattern
 * rather than the text on screen, so it can be called repeatedly.
 */
#include "framework/lang_text.h"

#include <charconv>

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "framework/language.h"

namespace pondrix {

std::string format_indexed(std::string_view pattern, const std::vector<std::string>& args) {
  std::string out;
  out.reserve(pattern.size());
  bool bad = false;
  for (std::size_t i = 0; i < pattern.size(); ++i) {
    const char c = pattern[i];
    // Doubled braces are tested before placeholders, so "{{0}}" gives "{0}" and is not looked up
    // in `args`.
    if ((c == '{' || c == '}') && i + 1 < pattern.size() && pattern[i + 1] == c) {
      out += c;
      ++i;
      continue;
    }
    if (c != '{') {
      out += c;
      continue;
    }
    const std::size_t close = pattern.find('}', i);
    std::size_t index = 0;
    const char* first = pattern.data() + i + 1;
    // Without a closing brace the range is empty, so from_chars fails instead of parsing digits
    // that were never closed.
    const char* last = close == std::string_view::npos ? first : pattern.data() + close;
    const auto [end, ec] = std::from_chars(first, last, index);
    const bool well_formed = close != std::string_view::npos && ec == std::errc() && end != first &&
                             (end == last || *end == ',' || *end == ':');
    // Just the brace is copied here and the loop copies the rest, so "{3}" with one argument comes
    // out whole.
    if (!well_formed || index >= args.size()) {
      bad = true;
      out += c;
      continue;
    }
    out += args[index];
    i = close;
  }
  if (bad) {
    engine::log_warning("format: \"" + std::string(pattern) +
                        "\" has a placeholder without an "
                        "argument (" +
                        std::to_string(args.size()) + " given); left as written");
  }
  return out;
}

void LangText::on_create() {
  text_ = game_object().get_component<engine::Text>();
  if (!text_) {
    engine::log_error("LangText on '" + game_object().name() + "': no text control");
    return;
  }
  text_->text = system_language_is_chinese() ? ChineseStr : EnglishStr;
}

void LangText::UpdateText(const std::vector<std::string>& strs) {
  if (!text_) return;
  text_->text = format_indexed(system_language_is_chinese() ? ChineseStr : EnglishStr, strs);
}

}  // namespace pondrix
