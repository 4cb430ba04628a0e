#pragma once

#include <cstdint>
#include <memory>
#include <unordered_map>

#include "engine/backends/sdl/gl.h"
#include "engine/render/mesh.h"
#include "engine/render/texture.h"

namespace engine {

// GL copies of meshes and textures, uploaded on first use and again when their revision changes.
// Entries watch their source weakly; sweep() frees the ones whose source is gone. Needs the GL
// context current whenever it is called or destroyed.
class GlResources {
 public:
  struct MeshBuffers {
    GLuint vao = 0, vbo = 0, ibo = 0;
    std::uint64_t revision = 0;
    std::weak_ptr<const Mesh> source;
  };

  GlResources() = default;
  GlResources(const GlResources&) = delete;
  GlResources& operator=(const GlResources&) = delete;
  ~GlResources();

  // Vertex layout: 0 position, 1 normal, 2 uv, 3 colour.
  const MeshBuffers& mesh(const std::shared_ptr<const Mesh>& mesh);
  // A 0 name for an empty texture.
  GLuint texture(const std::shared_ptr<const Texture>& texture);
  void sweep();

  [[nodiscard]] std::size_t mesh_count() const { return meshes_.size(); }

 private:
  struct TextureEntry {
    GLuint id = 0;
    std::uint64_t revision = 0;
    int width = 0, height = 0;
    std::weak_ptr<const Texture> source;
  };
  std::unordered_map<std::uint64_t, MeshBuffers> meshes_;
  std::unordered_map<const Texture*, TextureEntry> textures_;
};

}  // namespace engine
