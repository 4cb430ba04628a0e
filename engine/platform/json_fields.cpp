/*
 * Reads JSON objects into plain fields and reports the first thing wrong. A typed read fetches its
 * value through get, checks type and range, and only then writes the caller's field, so a refused
 * value leaves the field as it was. Nested readers share one fault, and once it holds a message
 * later reads stop at get. Each reader keeps its own set of keys asked for, which finish compares
 * with the keys present, so finish must come after the reads. read_strict runs the whole sequence:
 * parse, root reader, callback, finish.
 */
#include "engine/platform/json_fields.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <sstream>

namespace engine::json {
namespace {

std::string in_quotes(std::string_view key) {
  return "\"" + std::string(key) + "\"";
}

// Bounds are floats in code: write them in their shortest float form ("0.001", not the
// double that the float rounds to).
std::string bound(double value) {
  // Narrowing undoes the widening at the call: 0.001f arrives as 0.00100000004749..., and to_chars
  // on the float gives "0.001" again.
  const auto f = static_cast<float>(value);
  // Whole bounds take the integer form, since the shortest form of 100000 would be "1e+05".
  if (f == std::floor(f)) return describe_number(f);
  char buffer[32];
  const auto result = std::to_chars(buffer, buffer + sizeof buffer, f);
  return std::string(buffer, result.ptr);
}

std::string range(double min, double max) {
  return bound(min) + ".." + bound(max);
}

int hex_digit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// "#rrggbb" or "#rrggbbaa".
bool parse_hex_color(std::string_view text, Vec4& out) {
  if ((text.size() != 7 && text.size() != 9) || text[0] != '#') return false;
  float channels[4] = {0, 0, 0, 1};
  // Digit pairs start at 1, 3, 5 and, with nine characters, 7, so i stays inside channels; with
  // seven characters alpha keeps its 1.
  for (std::size_t i = 0; i * 2 + 1 < text.size(); ++i) {
    const int hi = hex_digit(text[1 + i * 2]);
    const int lo = hex_digit(text[2 + i * 2]);
    if (hi < 0 || lo < 0) return false;
    channels[i] = static_cast<float>(hi * 16 + lo) / 255.0f;
  }
  out = {channels[0], channels[1], channels[2], channels[3]};
  return true;
}

}  // namespace

std::string describe_number(double value) {
  // The finite test and the limit keep the cast within long long. 250.0 becomes "250", while 0.25
  // goes to to_chars below.
  if (std::isfinite(value) && value == std::floor(value) && std::fabs(value) < 1e15) {
    return std::to_string(static_cast<long long>(value));
  }
  char buffer[32];
  const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
  return std::string(buffer, result.ptr);
}

// Keeps pointers to the JSON value and the fault, so both must outlive the reader.
FieldReader::FieldReader(const Json& object, std::string context, FieldFault& fault)
    : object_(&object), context_(std::move(context)), fault_(&fault) {
  if (!object.is_object()) fail("expected an object");
}

bool FieldReader::fail(std::string_view message) {
  if (!fault_->failed()) {
    fault_->message =
        context_.empty() ? std::string(message) : context_ + ": " + std::string(message);
  }
  return false;
}

// Does not mark the key as read, so finish still reports it unless a read or take follows.
bool FieldReader::has(const char* key) const {
  return object_->is_object() && object_->contains(key);
}

// Null means an earlier fault, an absent optional key, or an absent required key, which records
// its fault here. Callers return ok() on null, which is true only for the absent optional key.
const Json* FieldReader::get(const char* key, bool required) {
  if (!ok() || !object_->is_object()) return nullptr;
  const auto it = object_->find(key);
  if (it == object_->end()) {
    if (required) fail("missing field " + in_quotes(key));
    return nullptr;
  }
  taken_.insert(key);
  return &*it;
}

bool FieldReader::wrong(const char* key, std::string_view expected) {
  return fail("field " + in_quotes(key) + ": expected " + std::string(expected));
}

bool FieldReader::boolean(const char* key, bool& field, bool required) {
  const Json* value = get(key, required);
  if (!value) return ok();
  if (!value->is_boolean()) return wrong(key, "true or false");
  field = value->get<bool>();
  return true;
}

bool FieldReader::integer(const char* key, int& field, int min, int max, bool required) {
  const Json* value = get(key, required);
  if (!value) return ok();
  if (!value->is_number_integer()) return wrong(key, "a whole number");
  // Checked before get<int>, because with a 32-bit int a value such as 3000000000 would wrap to a
  // negative number that might pass the range test.
  if (!fits<int>(*value))
    return fail("field " + in_quotes(key) + ": out of range " + range(min, max));
  const int v = value->get<int>();
  if (v < min || v > max) {
    return fail("field " + in_quotes(key) + ": " + std::to_string(v) + " is out of range " +
                range(min, max));
  }
  field = v;
  return true;
}

bool FieldReader::number(const char* key, float& field, float min, float max, bool required) {
  const Json* value = get(key, required);
  if (!value) return ok();
  if (!value->is_number()) return wrong(key, "a number");
  const double v = value->get<double>();
  // Negating the "inside" test refuses NaN too, since NaN fails both comparisons.
  if (!(v >= min && v <= max)) {
    return fail("field " + in_quotes(key) + ": " + describe_number(v) + " is out of range " +
                range(min, max));
  }
  field = static_cast<float>(v);
  return true;
}

bool FieldReader::string(const char* key, std::string& field, bool required) {
  const Json* value = get(key, required);
  if (!value) return ok();
  if (!value->is_string()) return wrong(key, "a string");
  field = value->get<std::string>();
  return true;
}

bool FieldReader::vec2(const char* key, Vec2& field, float min, float max, bool required) {
  const Json* value = get(key, required);
  if (!value) return ok();
  double xy[2];
  if (value->is_number()) {
    xy[0] = xy[1] = value->get<double>();
  } else if (value->is_array() && value->size() == 2 && (*value)[0].is_number() &&
             (*value)[1].is_number()) {
    xy[0] = (*value)[0].get<double>();
    xy[1] = (*value)[1].get<double>();
  } else {
    return wrong(key, "[x, y]");
  }
  // Both numbers are checked before the field is written, so a bad y does not leave a new x
  // behind.
  for (const double v : xy) {
    if (!(v >= min && v <= max)) {
      return fail("field " + in_quotes(key) + ": " + describe_number(v) + " is out of range " +
                  range(min, max));
    }
  }
  field = {static_cast<float>(xy[0]), static_cast<float>(xy[1])};
  return true;
}

bool FieldReader::color(const char* key, Vec4& field, bool required) {
  const Json* value = get(key, required);
  if (!value) return ok();
  constexpr const char* kExpected = "a colour \"#rrggbb\", \"#rrggbbaa\" or [r, g, b, a] in 0..1";
  // A three-element array leaves the last channel alone, so alpha stays 1.
  Vec4 out{0, 0, 0, 1};
  if (value->is_string()) {
    if (!parse_hex_color(value->get<std::string>(), out)) return wrong(key, kExpected);
  } else if (value->is_array() && (value->size() == 3 || value->size() == 4)) {
    for (std::size_t i = 0; i < value->size(); ++i) {
      const Json& c = (*value)[i];
      if (!c.is_number()) return wrong(key, kExpected);
      const double v = c.get<double>();
      if (!(v >= 0 && v <= 1)) {
        return fail("field " + in_quotes(key) + ": " + describe_number(v) +
                    " is out of range 0..1");
      }
      out[static_cast<int>(i)] = static_cast<float>(v);
    }
  } else {
    return wrong(key, kExpected);
  }
  field = out;
  return true;
}

// The result is the position in names, so their order must match the meaning the caller gives the
// number: with "left", "right", the text "right" stores 1. The match is case-sensitive.
bool FieldReader::choice(const char* key, int& field, std::initializer_list<std::string_view> names,
                         bool required) {
  const Json* value = get(key, required);
  if (!value) return ok();
  std::string list;
  for (const std::string_view name : names) list += (list.empty() ? "" : ", ") + std::string(name);
  if (!value->is_string()) return wrong(key, "one of " + list);
  const std::string text = value->get<std::string>();
  int index = 0;
  for (const std::string_view name : names) {
    if (name == text) {
      field = index;
      return true;
    }
    ++index;
  }
  return fail("field " + in_quotes(key) + ": unknown value " + in_quotes(text) + " (one of " +
              list + ")");
}

// The nested reader is finished here, so the callback need not do it, and ok() then reports any
// fault from inside. Under context "Canvas", key "size" appears as "Canvas: size".
bool FieldReader::object(const char* key, const std::function<void(FieldReader&)>& read,
                         bool required) {
  const Json* value = get(key, required);
  if (!value) return ok();
  if (!value->is_object()) return wrong(key, "an object");
  FieldReader inner(*value, context_.empty() ? key : context_ + ": " + key, *fault_);
  read(inner);
  inner.finish();
  return ok();
}

bool FieldReader::objects(const char* key,
                          const std::function<void(FieldReader&, std::size_t)>& read,
                          bool required) {
  const Json* value = get(key, required);
  if (!value) return ok();
  if (!value->is_array()) return wrong(key, "a list of objects");
  // Stops at the first faulty element; an empty list succeeds without calling read, even when
  // required.
  for (std::size_t i = 0; i < value->size() && ok(); ++i) {
    const std::string name = std::string(key) + "[" + std::to_string(i) + "]";
    FieldReader inner((*value)[i], context_.empty() ? name : context_ + ": " + name, *fault_);
    // The constructor has already recorded an element that is not an object, as in "items[2]:
    // expected an object".
    if (!inner.ok()) break;
    read(inner, i);
    inner.finish();
  }
  return ok();
}

bool FieldReader::numbers(const char* key, std::vector<float>& field, float min, float max,
                          bool required) {
  const Json* value = get(key, required);
  if (!value) return ok();
  if (!value->is_array()) return wrong(key, "a list of numbers");
  // Collected apart so that one bad element leaves the old list whole; an empty array does replace
  // it.
  std::vector<float> out;
  for (const Json& element : *value) {
    if (!element.is_number()) return wrong(key, "a list of numbers");
    const double v = element.get<double>();
    if (!(v >= min && v <= max)) {
      return fail("field " + in_quotes(key) + ": " + describe_number(v) + " is out of range " +
                  range(min, max));
    }
    out.push_back(static_cast<float>(v));
  }
  field = std::move(out);
  return true;
}

bool FieldReader::finish() {
  // After a fault, keys not yet read would look unknown, so the check is skipped.
  if (!ok() || !object_->is_object()) return ok();
  for (const auto& [key, value] : object_->items()) {
    if (!taken_.contains(key)) return fail("unknown field " + in_quotes(key));
  }
  return true;
}

std::optional<std::string> read_file(const std::filesystem::path& file, std::string* error) {
  // Binary mode keeps the bytes free of line-ending conversion. An empty file gives an empty
  // string, not nothing.
  std::ifstream in(file, std::ios::binary);
  if (!in) {
    if (error) *error = file.string() + ": cannot read the file";
    return std::nullopt;
  }
  std::ostringstream text;
  text << in.rdbuf();
  return std::move(text).str();
}

// The callback returns nothing, so the shared fault alone decides the result. Fields read before a
// fault already hold their new values when this returns false; a caller that needs all or nothing
// should read into a temporary record.
bool read_strict(std::string_view text, const std::string& label,
                 const std::function<void(FieldReader&)>& read, std::string* error) {
  std::string reason;
  const std::optional<Json> value = parse(text, &reason);
  if (!value) {
    if (error) *error = label + ": " + reason;
    return false;
  }
  FieldFault fault;
  FieldReader reader(*value, "", fault);
  if (reader.ok()) read(reader);
  reader.finish();
  if (fault.failed()) {
    if (error) *error = label + ": " + fault.message;
    return false;
  }
  return true;
}

}  // namespace engine::json
