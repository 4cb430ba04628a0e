#include "engine/render/material.h"

#include <algorithm>

namespace engine {

namespace {

// Property names are a few characters long: compared in place rather than by a call into the C
// library for each one (a board sets some 600 colours as it is built).
bool same_name(const std::string& key, std::string_view name) {
  if (key.size() != name.size()) return false;
  for (std::size_t i = 0; i < name.size(); ++i) {
    if (key[i] != name[i]) return false;
  }
  return true;
}

}  // namespace

Material::Material(std::string_view shader_name, std::string material_name)
    : name(std::move(material_name)), shader(shader_name) {}

void Material::set_color(std::string_view property, const Vec4& rgba) {
  ++revision_;
  for (auto& [key, value] : colors_) {
    if (same_name(key, property)) {
      value = rgba;
      return;
    }
  }
  colors_.emplace_back(std::string(property), rgba);
}

Vec4 Material::get_color(std::string_view property) const {
  for (const auto& [key, value] : colors_) {
    if (same_name(key, property)) return value;
  }
  return Vec4{1};
}

bool Material::has_color(std::string_view property) const {
  return std::any_of(colors_.begin(), colors_.end(),
                     [&](const auto& entry) { return same_name(entry.first, property); });
}

void Material::set_float(std::string_view property, float value) {
  ++revision_;
  for (auto& [key, v] : floats_) {
    if (same_name(key, property)) {
      v = value;
      return;
    }
  }
  floats_.emplace_back(std::string(property), value);
}

float Material::get_float(std::string_view property, float fallback) const {
  for (const auto& [key, v] : floats_) {
    if (same_name(key, property)) return v;
  }
  return fallback;
}

}  // namespace engine
