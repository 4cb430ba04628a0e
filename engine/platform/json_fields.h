#pragma once

// Strict reading of hand-written JSON (layouts, sprite sheets, designer values): every read
// checks the value's type and range, and `finish` names the first key that nobody asked for, so
// a misspelt field is an error instead of a silently kept default. The first fault wins: later
// reads do nothing and return false, so a reader can run straight through and look at `ok()`
// once. Messages are one line: "<context>: <what is wrong>".

#include <filesystem>
#include <functional>
#include <initializer_list>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/core/math.h"
#include "engine/platform/json.h"

namespace engine::json {

// Where a fault is reported; shared by a reader and the readers of its nested objects, so the
// first fault of a whole file is the one kept.
struct FieldFault {
  std::string message;
  [[nodiscard]] bool failed() const { return !message.empty(); }
};

class FieldReader {
 public:
  // `context` names the object in messages ("Canvas/Head/BtnStart: Button"); may be empty.
  FieldReader(const Json& object, std::string context, FieldFault& fault);

  [[nodiscard]] bool ok() const { return !fault_->failed(); }
  [[nodiscard]] const std::string& context() const { return context_; }
  // Names the object differently from here on (a list entry by its own name, once read).
  void rename(std::string context) { context_ = std::move(context); }
  // Records a fault in this object's context (only the first fault is kept). Returns false.
  bool fail(std::string_view message);
  [[nodiscard]] bool has(const char* key) const;
  // Marks `key` as read without reading it (the caller handles it in its own way).
  void take(const char* key) { taken_.insert(key); }

  // Each read leaves `field` as it is when the key is absent (true, or false with a fault when
  // `required`); a present key of the wrong type or out of range is a fault.
  bool boolean(const char* key, bool& field, bool required = false);
  bool integer(const char* key, int& field, int min, int max, bool required = false);
  bool number(const char* key, float& field, float min, float max, bool required = false);
  bool string(const char* key, std::string& field, bool required = false);
  // [x, y]; a lone number means both.
  bool vec2(const char* key, Vec2& field, float min, float max, bool required = false);
  // "#rrggbb", "#rrggbbaa", or [r, g, b] / [r, g, b, a] in 0..1.
  bool color(const char* key, Vec4& field, bool required = false);
  // One of `names`; `field` gets the name's index.
  bool choice(const char* key, int& field, std::initializer_list<std::string_view> names,
              bool required = false);

  // A nested object: `read` gets a reader whose context adds `key`.
  bool object(const char* key, const std::function<void(FieldReader&)>& read,
              bool required = false);
  // An array of objects: `read` gets each element's reader ("key[i]") and its index.
  bool objects(const char* key, const std::function<void(FieldReader&, std::size_t)>& read,
               bool required = false);
  // An array of numbers in min..max.
  bool numbers(const char* key, std::vector<float>& field, float min, float max,
               bool required = false);

  // Fails on the first key of the object that no read asked for.
  bool finish();

 private:
  // The value of `key` when present (and marks it read); null when absent, with a fault when
  // `required`.
  const Json* get(const char* key, bool required);
  bool wrong(const char* key, std::string_view expected);

  const Json* object_;
  std::string context_;
  FieldFault* fault_;
  std::set<std::string, std::less<>> taken_;
};

// A number for messages: integers without a fraction, others as written by the shortest form.
[[nodiscard]] std::string describe_number(double value);

// A whole file's text, or nothing (with "<file>: cannot read the file" in `error`).
[[nodiscard]] std::optional<std::string> read_file(const std::filesystem::path& file,
                                                   std::string* error);

// Parses `text` and reads its top-level object with `read`. The one-line error, when there is
// one, is "<label>: <message>" (label: the file's name as the user knows it).
[[nodiscard]] bool read_strict(std::string_view text, const std::string& label,
                               const std::function<void(FieldReader&)>& read, std::string* error);

}  // namespace engine::json
