/*
 * Uploads meshes and textures to OpenGL the first time they are asked for and hands back the
 * cached GL objects until the source's revision changes. Each cache entry holds only a weak
 * reference to its source, so caching does not keep a mesh or texture alive. Once a source has
 * died, its GL objects stay until the sweep or the destructor deletes them. All of this needs the
 * GL context current, destruction included.
 */
#include "engine/backends/sdl/gl_resources.h"

#include <vector>

namespace engine {

GlResources::~GlResources() {
  for (auto& [id, m] : meshes_) {
    gl::delete_vertex_array(m.vao);
    gl::delete_buffer(m.vbo);
    gl::delete_buffer(m.ibo);
  }
  for (auto& [key, t] : textures_) gl::delete_texture(t.id);
}

const GlResources::MeshBuffers& GlResources::mesh(const std::shared_ptr<const Mesh>& mesh) {
  // Creates an empty entry on first sight, whose zero vao forces the upload below.
  MeshBuffers& m = meshes_[mesh->id()];
  if (m.vao && m.revision == mesh->revision()) return m;
  if (!m.vao) {
    glGenVertexArrays(1, &m.vao);
    glGenBuffers(1, &m.vbo);
    glGenBuffers(1, &m.ibo);
  }
  m.revision = mesh->revision();
  m.source = mesh;

  // Interleaved: position 3, normal 3, uv 2, colour 4. Missing arrays get up, 0 and white.
  constexpr int kFloats = 12;
  const std::size_t n = mesh->positions.size();
  std::vector<float> data(n * kFloats);
  // An attribute array counts only if its length equals the position count: with 4 positions and 3
  // normals, all four vertices get the up normal.
  const bool has_n = mesh->normals.size() == n;
  const bool has_uv = mesh->uvs.size() == n;
  const bool has_c = mesh->colors.size() == n;
  for (std::size_t i = 0; i < n; ++i) {
    float* v = &data[i * kFloats];
    const Vec3& p = mesh->positions[i];
    const Vec3 nn = has_n ? mesh->normals[i] : Vec3{0, 1, 0};
    const Vec2 uv = has_uv ? mesh->uvs[i] : Vec2{0};
    const Vec4 c = has_c ? mesh->colors[i] : Vec4{1};
    v[0] = p.x, v[1] = p.y, v[2] = p.z;
    v[3] = nn.x, v[4] = nn.y, v[5] = nn.z;
    v[6] = uv.x, v[7] = uv.y;
    v[8] = c.r, v[9] = c.g, v[10] = c.b, v[11] = c.a;
  }
  // Indices out of range would read past the buffer on some drivers: clamp them to vertex 0.
  std::vector<std::uint32_t> indices = mesh->indices;
  // With 4 vertices, index 7 becomes 0. The clamp works on a copy, so the mesh keeps its own
  // indices.
  for (std::uint32_t& index : indices) {
    if (index >= n) index = 0;
  }
  glBindVertexArray(m.vao);
  glBindBuffer(GL_ARRAY_BUFFER, m.vbo);
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(data.size() * sizeof(float)), data.data(),
               GL_STATIC_DRAW);
  // The vertex array records this binding, so it must be bound first.
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, m.ibo);
  glBufferData(GL_ELEMENT_ARRAY_BUFFER,
               static_cast<GLsizeiptr>(indices.size() * sizeof(std::uint32_t)), indices.data(),
               GL_STATIC_DRAW);
  constexpr GLsizei stride = kFloats * sizeof(float);
  const int sizes[] = {3, 3, 2, 4};
  std::size_t offset = 0;
  // Each pointer call captures the bound vertex buffer. The stride is 48 bytes and the attributes
  // start at bytes 0, 12, 24 and 32.
  for (GLuint a = 0; a < 4; ++a) {
    glEnableVertexAttribArray(a);
    glVertexAttribPointer(a, sizes[a], GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<const void*>(offset * sizeof(float)));
    offset += static_cast<std::size_t>(sizes[a]);
  }
  // Unbinding keeps later index buffer binds from altering this mesh's vertex array.
  glBindVertexArray(0);
  return m;
}

// Returns 0 for a null, empty or short picture; 2 x 2 needs at least 16 bytes. A cache hit binds
// nothing, while an upload leaves the texture bound, so callers must bind the result themselves.
GLuint GlResources::texture(const std::shared_ptr<const Texture>& texture) {
  if (!texture || texture->empty() ||
      texture->pixels.size() < static_cast<std::size_t>(texture->width) *
                                   static_cast<std::size_t>(texture->height) * 4) {
    return 0;
  }
  TextureEntry& t = textures_[texture.get()];
  // The key is an address, which a new texture can reuse after the old one dies, perhaps with the
  // same revision. Comparing owners catches that.
  const bool stale = t.source.expired() || t.source.lock() != texture;
  if (t.id && !stale && t.revision == texture->revision()) return t.id;
  if (!t.id) glGenTextures(1, &t.id);
  glBindTexture(GL_TEXTURE_2D, t.id);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  // Rows go up top first, so texture coordinate v counts from the picture's top.
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, texture->width, texture->height, 0, GL_RGBA,
               GL_UNSIGNED_BYTE, texture->pixels.data());
  // Only level 0 is uploaded, and the default minifying filter would need mipmaps.
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  t.revision = texture->revision();
  t.width = texture->width;
  t.height = texture->height;
  t.source = texture;
  return t.id;
}

// Deletes GL objects before erasing their entry, which holds the only names for them here. Erasing
// yields the next iterator, so the loop advances only past live entries.
void GlResources::sweep() {
  for (auto it = meshes_.begin(); it != meshes_.end();) {
    if (it->second.source.expired()) {
      gl::delete_vertex_array(it->second.vao);
      gl::delete_buffer(it->second.vbo);
      gl::delete_buffer(it->second.ibo);
      it = meshes_.erase(it);
    } else {
      ++it;
    }
  }
  for (auto it = textures_.begin(); it != textures_.end();) {
    if (it->second.source.expired()) {
      gl::delete_texture(it->second.id);
      it = textures_.erase(it);
    } else {
      ++it;
    }
  }
}

}  // namespace engine
