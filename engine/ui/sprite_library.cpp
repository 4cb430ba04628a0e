/*
 * Turns JSON text into a map of named, shared, immutable sprites. Entries are read into a library
 * that grows as it goes, and references to other sprites are looked up in that same library, so a
 * sprite can build only on those above it and no cycle can form. An entry starts from the defaults
 * or from a copy of another sprite, then its own fields are laid over it. If the reading fails,
 * the whole library is dropped.
 */
#include "engine/ui/sprite_library.h"

#include <charconv>
#include <string>
#include <vector>

#include "engine/platform/json_fields.h"

namespace engine {
namespace {

using json::FieldReader;

// The icon font's glyphs live in Unicode's private use area.
constexpr char32_t kIconFirst = 0xE000;
constexpr char32_t kIconLast = 0xF8FF;

// "f00d": a code point of the icon font, in hex.
bool read_icon(FieldReader& r, SpriteData& data) {
  std::string hex;
  if (!r.has("icon")) return true;
  if (!r.string("icon", hex)) return false;
  unsigned value = 0;
  const auto [end, ec] = std::from_chars(hex.data(), hex.data() + hex.size(), value, 16);
  // from_chars stops at the first character that is not hex, so the end check rejects text such as
  // "f00dx".
  if (ec != std::errc{} || end != hex.data() + hex.size() || hex.empty()) {
    return r.fail("field \"icon\": expected a code point in hex, such as \"f00d\"");
  }
  if (value < kIconFirst || value > kIconLast) {
    return r.fail("field \"icon\": " + hex + " is not an icon-font code point (e000..f8ff)");
  }
  data.icon = static_cast<char32_t>(value);
  return true;
}

// The shapes a file may name, in SpriteShape's order; "texture" is made by code only.
SpriteShape shape_of(int index) {
  // The order must match the names given to choice() in read_sprite, and index_of's limit of 5 the
  // length of this table.
  constexpr SpriteShape kShapes[] = {SpriteShape::rounded_rect, SpriteShape::ellipse,
                                     SpriteShape::ring, SpriteShape::icon, SpriteShape::none};
  return kShapes[index];
}
int index_of(SpriteShape shape) {
  for (int i = 0; i < 5; ++i) {
    if (shape_of(i) == shape) return i;
  }
  // A texture shape is not in the table and falls back to rounded_rect.
  return 0;
}

void read_layer(FieldReader& r, const SpriteLibrary& library, SpriteLayer& layer) {
  std::string name;
  if (!r.string("sprite", name, true)) return;
  layer.sprite = library.find(name);
  if (!layer.sprite) {
    r.fail("field \"sprite\": unknown sprite \"" + name +
           "\" (only sprites above it can be named)");
    return;
  }
  // Starts from the layer's own rect, so the four reads below have values when the file gives
  // none.
  std::vector<float> rect{layer.rect.x, layer.rect.y, layer.rect.z, layer.rect.w};
  if (r.numbers("rect", rect, -1, 2) && rect.size() != 4) {
    r.fail("field \"rect\": expected [x0, y0, x1, y1] as fractions of the element");
    return;
  }
  layer.rect = {rect[0], rect[1], rect[2], rect[3]};
  r.color("color", layer.color);
  r.boolean("keep_color", layer.keep_color);
}

void read_sprite(FieldReader& r, const SpriteLibrary& library, SpriteData& data) {
  int shape = index_of(data.shape);
  r.choice("shape", shape, {"rounded_rect", "ellipse", "ring", "icon", "none"});
  data.shape = shape_of(shape);
  constexpr float kMaxSize = 4096;
  r.vec2("size", data.size, 0, kMaxSize);
  r.number("corner_radius", data.corner_radius, 0, kMaxSize);
  r.number("outline_width", data.outline_width, 0, kMaxSize);
  r.color("outline_color", data.outline_color);
  Vec4 fill = data.gradient_top;
  if (r.has("fill")) {
    // Both ends are set before the gradient fields are read, so a fill with a gradient_bottom
    // keeps the fill at the top only.
    if (r.color("fill", fill)) data.gradient_top = data.gradient_bottom = fill;
  }
  r.color("gradient_top", data.gradient_top);
  r.color("gradient_bottom", data.gradient_bottom);
  r.number("shadow", data.shadow, 0, kMaxSize);
  r.color("shadow_color", data.shadow_color);
  r.number("lip_height", data.lip_height, 0, kMaxSize);
  r.color("lip_color", data.lip_color);
  r.number("gloss", data.gloss, 0, 1);
  r.number("gloss_height", data.gloss_height, 0, 1);
  r.number("gloss_inset", data.gloss_inset, 0, kMaxSize);
  r.number("ring_width", data.ring_width, 0, kMaxSize);
  read_icon(r, data);
  if (r.has("layers")) {
    // Layers taken over through "like" are replaced as a whole, not added to.
    data.layers.clear();
    r.objects("layers", [&](FieldReader& entry, std::size_t) {
      SpriteLayer layer;
      read_layer(entry, library, layer);
      data.layers.push_back(std::move(layer));
    });
  }
  // Checked on the final data, so an icon taken over through "like" counts. An earlier error skips
  // this check.
  if (r.ok() && data.shape == SpriteShape::icon && data.icon == 0) {
    r.fail("an icon sprite needs \"icon\"");
  }
}

}  // namespace

Sprite SpriteLibrary::find(std::string_view name) const {
  const auto it = sprites_.find(name);
  return it == sprites_.end() ? Sprite{} : it->second;
}

void SpriteLibrary::add(Sprite sprite) {
  if (!sprite) return;
  // The name is still readable here: std::move only casts, and the pointer is moved by the
  // assignment, after the key was looked up.
  sprites_[sprite->name] = std::move(sprite);
}

std::optional<SpriteLibrary> SpriteLibrary::parse(std::string_view text, const std::string& label,
                                                  std::string* error) {
  SpriteLibrary library;
  const bool read = json::read_strict(
      text, label,
      [&library](FieldReader& file) {
        file.objects(
            "sprites",
            [&library](FieldReader& entry, std::size_t) {
              std::string name;
              if (!entry.string("name", name, true)) return;
              FieldReader& r = entry;
              // Set before the checks below, so that their errors name the sprite.
              if (!name.empty()) r.rename("sprite \"" + name + "\"");
              if (name.empty()) {
                r.fail("field \"name\": a sprite needs a name");
                return;
              }
              if (library.find(name)) {
                r.fail("duplicate sprite name \"" + name + "\"");
                return;
              }
              SpriteData data;
              std::string like;
              if (r.string("like", like) && !like.empty()) {
                const Sprite base = library.find(like);
                if (!base) {
                  r.fail("field \"like\": unknown sprite \"" + like +
                         "\" (only sprites above it can be named)");
                  return;
                }
                // Copies the fields; the layers' sprites stay shared with the base.
                data = *base;
              }
              // The copy brought the base's name along; left so, add() would replace the base.
              data.name = name;
              read_sprite(r, library, data);
              if (r.ok()) library.add(make_sprite(std::move(data)));
            },
            true);
      },
      error);
  if (!read) return std::nullopt;
  return library;
}

std::optional<SpriteLibrary> SpriteLibrary::load(const std::filesystem::path& file,
                                                 std::string* error) {
  const std::optional<std::string> text = json::read_file(file, error);
  if (!text) return std::nullopt;
  return parse(*text, file.string(), error);
}

}  // namespace engine
