#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/core/math.h"
#include "engine/render/texture.h"

namespace engine {

// Shader names the renderers know. Unknown names draw as `lit`.
namespace shaders {
// Soft lit surface: "_Color" everywhere, blended toward "_HColor" on faces turned up.
inline constexpr std::string_view lit = "Pondrix/Lit";
// Flat colour (and texture), no light.
inline constexpr std::string_view unlit = "Pondrix/Unlit";
// Vertical gradient from "_Color" at the top to "_HColor" at the bottom, no light.
inline constexpr std::string_view gradient = "Pondrix/Gradient";
// Additive, for particles and trails; "_Color" tints.
inline constexpr std::string_view additive = "Pondrix/Additive";
}  // namespace shaders

enum class BlendMode { opaque, alpha, additive };

// Shared surface settings. A material is shared by every renderer that points at it, so a change
// shows on all of them; MeshRenderer::material() gives one renderer its own copy first.
class Material {
 public:
  static constexpr std::string_view kColor = "_Color";
  static constexpr std::string_view kHighlightColor = "_HColor";

  explicit Material(std::string_view shader_name = shaders::lit, std::string material_name = {});

  std::string name;
  std::string shader;
  BlendMode blend = BlendMode::opaque;
  bool double_sided = false;
  // Drawn after everything with a lower queue; transparent surfaces default higher.
  int render_queue = 2000;
  TexturePtr main_texture;

  // Named colours. Reading one that was never set gives white.
  void set_color(std::string_view property, const Vec4& rgba);
  [[nodiscard]] Vec4 get_color(std::string_view property) const;
  [[nodiscard]] bool has_color(std::string_view property) const;
  // The main colour, "_Color".
  [[nodiscard]] Vec4 color() const { return get_color(kColor); }
  void set_color(const Vec4& rgba) { set_color(kColor, rgba); }

  // Named numbers. Reading one that was never set gives `fallback`.
  void set_float(std::string_view property, float value);
  [[nodiscard]] float get_float(std::string_view property, float fallback = 0) const;

  [[nodiscard]] const std::vector<std::pair<std::string, Vec4>>& colors() const { return colors_; }
  // Bumped by every change, so renderers can tell a material changed without comparing it.
  [[nodiscard]] std::uint64_t revision() const { return revision_; }

 private:
  std::vector<std::pair<std::string, Vec4>> colors_;
  std::vector<std::pair<std::string, float>> floats_;
  std::uint64_t revision_ = 0;
};

using MaterialPtr = std::shared_ptr<Material>;

[[nodiscard]] inline MaterialPtr make_material(const Vec4& color,
                                               std::string_view shader = shaders::lit) {
  auto m = std::make_shared<Material>(shader);
  m->set_color(Material::kColor, color);
  m->set_color(Material::kHighlightColor, color);
  return m;
}

}  // namespace engine
