#include "engine/render/mesh_renderer.h"

namespace engine {

MeshRenderer::MeshRenderer(const MeshRenderer& other)
    : Cloneable<MeshRenderer>(other),
      cast_shadows(other.cast_shadows),
      sorting_order(other.sorting_order),
      outline_width(other.outline_width),
      rim_light(other.rim_light),
      materials_(other.materials_) {}

void MeshRenderer::set_shared_materials(std::vector<MaterialPtr> materials) {
  materials_ = std::move(materials);
  owned_ = 0;
}

MaterialPtr MeshRenderer::shared_material() const {
  return materials_.empty() ? nullptr : materials_.front();
}

void MeshRenderer::set_shared_material(MaterialPtr material) {
  if (materials_.empty()) {
    materials_.push_back(std::move(material));
  } else {
    materials_.front() = std::move(material);
  }
  owned_ &= ~std::uint64_t{1};
}

MaterialPtr MeshRenderer::own(std::size_t index) {
  MaterialPtr& slot = materials_[index];
  if (!owned(index) && slot) {
    auto copy = std::make_shared<Material>(*slot);
    copy->name = slot->name + " (Instance)";
    slot = std::move(copy);
  }
  if (index < kOwnedBits) owned_ |= std::uint64_t{1} << index;
  return slot;
}

MaterialPtr MeshRenderer::material() {
  return materials_.empty() ? nullptr : own(0);
}

std::vector<MaterialPtr> MeshRenderer::materials() {
  for (std::size_t i = 0; i < materials_.size(); ++i) own(i);
  return materials_;
}

void MeshRenderer::set_materials(std::vector<MaterialPtr> materials) {
  materials_ = std::move(materials);
  owned_ = materials_.size() >= kOwnedBits ? ~std::uint64_t{0}
                                           : (std::uint64_t{1} << materials_.size()) - 1;
}

}  // namespace engine
