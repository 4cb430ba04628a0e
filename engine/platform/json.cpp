#include "engine/platform/json.h"

#include <algorithm>
#include <cstddef>

namespace engine::json {

namespace {

// Calls `visit(index, byte)` for each byte of `text` from `start` that lies outside strings,
// until it returns false. Exact for well-formed JSON, which is all a parser accepts after it.
template <typename Visit>
void scan_outside_strings(std::string_view text, std::size_t start, Visit visit) {
  bool in_string = false;
  for (std::size_t i = start; i < text.size(); ++i) {
    const char c = text[i];
    if (in_string) {
      if (c == '\\') {
        ++i;
      } else if (c == '"') {
        in_string = false;
      }
    } else if (c == '"') {
      in_string = true;
    } else if (!visit(i, c)) {
      return;
    }
  }
}

// The deepest nesting of `text`, stopping once it passes `limit`.
int nesting_depth(std::string_view text, int limit) {
  int depth = 0;
  int deepest = 0;
  scan_outside_strings(text, 0, [&](std::size_t, char c) {
    if (c == '[' || c == '{') {
      deepest = std::max(deepest, ++depth);
    } else if ((c == ']' || c == '}') && depth > 0) {
      --depth;
    }
    return deepest <= limit;
  });
  return deepest;
}

std::string_view trimmed(std::string_view s) {
  const auto space = [](char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; };
  while (!s.empty() && space(s.front())) s.remove_prefix(1);
  while (!s.empty() && space(s.back())) s.remove_suffix(1);
  return s;
}

// The start of a piece of damaged text for a log line, bytes outside printable ASCII shown as '?'
// (the damage is often an ill-formed byte).
std::string excerpt(std::string_view s) {
  constexpr std::size_t kShown = 40;
  std::string out;
  for (const char c : s.substr(0, kShown)) {
    const auto b = static_cast<unsigned char>(c);
    out += b < 0x20 || b >= 0x7f ? '?' : c;
  }
  return s.size() <= kShown ? out : out + "...";
}

}  // namespace

std::optional<Json> parse(std::string_view text, std::string* error) {
  if (nesting_depth(text, kMaxDepth) > kMaxDepth) {
    if (error)
      *error = "not valid JSON: nested deeper than " + std::to_string(kMaxDepth) + " levels";
    return std::nullopt;
  }
  try {
    return Json::parse(text.begin(), text.end());
  } catch (const nlohmann::json::exception& e) {
    // The parser's own reason names the byte where reading stopped.
    if (error) *error = std::string("not valid JSON: ") + e.what();
    return std::nullopt;
  }
}

std::string dump(const Json& value) {
  return value.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

Salvage salvage_members(std::string_view text) {
  Salvage out;
  text = trimmed(text);
  if (text.empty() || text.front() != '{') return out;
  // Splits the members at the commas of the outer object, outside strings and nested values,
  // without recursion so that any nesting is only a count.
  const auto take = [&out](std::string_view member) {
    member = trimmed(member);
    if (member.empty()) return;
    const std::optional<Json> one = parse("{" + std::string(member) + "}");
    if (one && one->size() == 1) {
      out.members[one->begin().key()] = one->begin().value();
    } else {
      out.lost.push_back(excerpt(member));
    }
  };
  std::size_t start = 1;
  long depth = 0;
  bool closed = false;
  scan_outside_strings(text, 1, [&](std::size_t i, char c) {
    if (c == '[' || c == '{') {
      ++depth;
    } else if ((c == ']' || c == '}') && depth > 0) {
      --depth;
    } else if (c == '}' || c == ']' || (c == ',' && depth == 0)) {
      take(text.substr(start, i - start));
      start = i + 1;
      closed = c != ',';
    }
    return !closed;
  });
  if (closed) {
    if (!trimmed(text.substr(start)).empty()) out.lost.push_back("text after the object");
    return out;
  }
  // Cut off before the object's end: the last member is complete only if it parses.
  take(text.substr(std::min(start, text.size())));
  return out;
}

}  // namespace engine::json
