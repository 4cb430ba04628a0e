#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <unordered_map>
#include <vector>

#include "engine/core/math.h"
#include "engine/core/scene.h"
#include "engine/render/material.h"

namespace engine {

// Copies of materials that many renderers draw alike, made once and shared instead of one per
// renderer: a board's tiles of one type all show their sources in that type's colour, and every
// tile painted at one time shows the same paint. A renderer given such a set holds it as shared
// materials, so MeshRenderer::material() copies before anyone recolours it (copy on write).
//
// A set is made anew when one of its sources has changed since it was made (its revision), so
// that it always shows what a fresh copy would, and when one of its copies has changed, which
// only a holder that wrote into a shared material does; the old set stays with its holders.
class MaterialVariants : public SceneService {
 public:
  using SceneService::SceneService;

  // Copies of the first `most` of `sources` (null ones left out), their "_HColor" and then
  // "_Color" set to `color` when it is given, the sources' own colours otherwise. The same
  // vector for every request with the same sources and colour until it is made anew, so that a
  // holder can tell by a comparison that it has it already.
  [[nodiscard]] const std::vector<MaterialPtr>& set_of(const std::vector<MaterialPtr>& sources,
                                                       std::size_t most,
                                                       const std::optional<Vec4>& color);

  // How many sets are kept (for tests).
  [[nodiscard]] std::size_t size() const { return sets_.size(); }

 private:
  struct Key {
    std::vector<const Material*> sources;
    bool recoloured = false;
    // The colour's bits: a colour is found again exactly, NaNs included.
    std::array<std::uint32_t, 4> color{};
    friend bool operator==(const Key&, const Key&) = default;
  };
  struct KeyHash {
    [[nodiscard]] std::size_t operator()(const Key& key) const noexcept;
  };
  struct Set {
    // Held, so that no other material takes a source's address while its set is kept.
    std::vector<MaterialPtr> sources;
    std::vector<std::uint64_t> source_revisions;
    std::vector<MaterialPtr> copies;
    std::vector<std::uint64_t> copy_revisions;
  };

  [[nodiscard]] static bool current(const Set& set);

  std::unordered_map<Key, Set, KeyHash> sets_;
  // The key of a request, kept to look up without allocating.
  Key probe_;
};

}  // namespace engine
