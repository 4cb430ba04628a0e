#include "engine/render/material_variants.h"

#include <algorithm>
#include <bit>
#include <memory>
#include <utility>

namespace engine {

std::size_t MaterialVariants::KeyHash::operator()(const Key& key) const noexcept {
  std::size_t h = key.recoloured ? 0x9e3779b97f4a7c15u : 0;
  const auto mix = [&h](std::size_t v) { h ^= v + 0x9e3779b97f4a7c15u + (h << 6) + (h >> 2); };
  for (const Material* source : key.sources) mix(std::hash<const Material*>{}(source));
  for (const std::uint32_t bits : key.color) mix(bits);
  return h;
}

bool MaterialVariants::current(const Set& set) {
  for (std::size_t i = 0; i < set.sources.size(); ++i) {
    if (set.sources[i]->revision() != set.source_revisions[i]) return false;
  }
  for (std::size_t i = 0; i < set.copies.size(); ++i) {
    if (set.copies[i]->revision() != set.copy_revisions[i]) return false;
  }
  return true;
}

const std::vector<MaterialPtr>& MaterialVariants::set_of(const std::vector<MaterialPtr>& sources,
                                                         std::size_t most,
                                                         const std::optional<Vec4>& color) {
  const std::size_t count = std::min(most, sources.size());
  probe_.sources.clear();
  for (std::size_t i = 0; i < count; ++i) {
    if (sources[i]) probe_.sources.push_back(sources[i].get());
  }
  probe_.recoloured = color.has_value();
  probe_.color = {};
  if (color) {
    for (int i = 0; i < 4; ++i) {
      probe_.color[static_cast<std::size_t>(i)] = std::bit_cast<std::uint32_t>((*color)[i]);
    }
  }
  auto found = sets_.find(probe_);
  if (found != sets_.end() && current(found->second)) return found->second.copies;

  Set made;
  for (std::size_t i = 0; i < count; ++i) {
    const MaterialPtr& source = sources[i];
    if (!source) continue;
    auto copy = std::make_shared<Material>(*source);
    if (color) {
      copy->set_color(Material::kHighlightColor, *color);
      copy->set_color(Material::kColor, *color);
    }
    made.source_revisions.push_back(source->revision());
    made.sources.push_back(source);
    made.copy_revisions.push_back(copy->revision());
    made.copies.push_back(std::move(copy));
  }
  if (found == sets_.end()) found = sets_.emplace(probe_, Set{}).first;
  found->second = std::move(made);
  return found->second.copies;
}

}  // namespace engine
