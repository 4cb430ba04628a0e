#include "engine/backends/sdl/gl.h"

#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <functional>
#include <iterator>
#include <system_error>
#include <vector>

#include "engine/core/log.h"

namespace engine::gl {

namespace {

std::filesystem::path program_cache;

// A cached program: this tag, the driver's binary format, then the binary.
constexpr char kBinaryTag[4] = {'P', 'X', 'P', 'B'};

// GLSL wants the version line before anything else, so this goes in as the first of two source
// strings.
constexpr const char* kPrelude =
    "#version 300 es\n"
    "precision highp float;\n"
    "precision highp int;\n";

GLuint compile(GLenum kind, const char* body, const char* name, std::string& error) {
  const GLuint shader = glCreateShader(kind);
  const char* parts[] = {kPrelude, body};
  glShaderSource(shader, 2, parts, nullptr);
  glCompileShader(shader);
  GLint ok = GL_FALSE;
  glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
  if (ok == GL_TRUE) return shader;
  GLint length = 0;
  glGetShaderiv(shader, GL_INFO_LOG_LENGTH, &length);
  // The reported length includes the closing zero. At least one zero byte is kept, so that an
  // absent log reads as an empty string.
  std::vector<char> log(static_cast<std::size_t>(length > 1 ? length : 1), '\0');
  glGetShaderInfoLog(shader, length, nullptr, log.data());
  error = std::string(name) + (kind == GL_VERTEX_SHADER ? " vertex" : " fragment") +
          " shader: " + log.data();
  glDeleteShader(shader);
  return 0;
}

std::string gl_string(GLenum which) {
  const auto* text = reinterpret_cast<const char*>(glGetString(which));
  return text ? text : "";
}

// Named after the program and a hash of its sources and of the driver that links it, so an
// edited shader or another driver never picks up a stale binary by name.
std::filesystem::path cached_file(const char* name, const char* vertex, const char* fragment) {
  if (program_cache.empty()) return {};
  const std::string all = std::string(kPrelude) + vertex + '\0' + fragment + '\0' +
                          gl_string(GL_RENDERER) + '\0' + gl_string(GL_VERSION);
  char hex[17];
  std::snprintf(hex, sizeof hex, "%016llx",
                static_cast<unsigned long long>(std::hash<std::string>{}(all)));
  return program_cache / (std::string(name) + "-" + hex + ".bin");
}

GLuint load_binary(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  if (!in) return 0;  // not cached yet
  const std::vector<char> bytes{std::istreambuf_iterator<char>(in), {}};
  GLenum format = 0;
  if (bytes.size() <= sizeof kBinaryTag + sizeof format ||
      std::memcmp(bytes.data(), kBinaryTag, sizeof kBinaryTag) != 0) {
    log("program cache: " + file.string() + " is damaged; compiling again");
    return 0;
  }
  std::memcpy(&format, bytes.data() + sizeof kBinaryTag, sizeof format);
  const std::size_t head = sizeof kBinaryTag + sizeof format;
  const GLuint program = glCreateProgram();
  glProgramBinary(program, format, bytes.data() + head, static_cast<GLsizei>(bytes.size() - head));
  GLint ok = GL_FALSE;
  glGetProgramiv(program, GL_LINK_STATUS, &ok);
  if (ok == GL_TRUE) return program;
  while (glGetError() != GL_NO_ERROR) {
  }
  glDeleteProgram(program);
  log("program cache: " + file.string() + " does not fit this driver; compiling again");
  return 0;
}

// Written beside its place and renamed into it, so a reader never sees half a file.
void save_binary(GLuint program, const std::filesystem::path& file) {
  GLint length = 0;
  glGetProgramiv(program, GL_PROGRAM_BINARY_LENGTH, &length);
  if (length <= 0) return;
  std::vector<char> binary(static_cast<std::size_t>(length));
  GLenum format = 0;
  glGetProgramBinary(program, length, &length, &format, binary.data());
  std::error_code ec;
  std::filesystem::create_directories(file.parent_path(), ec);
  const std::filesystem::path part = file.string() + "." + std::to_string(getpid());
  {
    std::ofstream out(part, std::ios::binary | std::ios::trunc);
    out.write(kBinaryTag, sizeof kBinaryTag);
    out.write(reinterpret_cast<const char*>(&format), sizeof format);
    out.write(binary.data(), length);
    if (!out) ec = std::make_error_code(std::errc::io_error);
  }
  if (!ec) std::filesystem::rename(part, file, ec);
  if (ec) {
    std::filesystem::remove(part, ec);
    static bool told = false;
    if (!told) log("program cache: cannot write " + file.string() + "; compiling each run");
    told = true;
    return;
  }
  // Older builds of the same program (other sources, another driver) are of no more use.
  const auto program_of = [](const std::filesystem::path& path) {
    const std::string stem = path.stem().string();
    return stem.substr(0, stem.rfind('-'));
  };
  for (auto it = std::filesystem::directory_iterator(file.parent_path(), ec);
       !ec && it != std::filesystem::directory_iterator(); it.increment(ec)) {
    const std::filesystem::path& other = it->path();
    if (other != file && other.extension() == ".bin" && program_of(other) == program_of(file)) {
      std::error_code ignored;
      std::filesystem::remove(other, ignored);
    }
  }
}

}  // namespace

void set_program_cache(std::filesystem::path folder) {
  program_cache = std::move(folder);
}

GLuint build_program(const char* name, const char* vertex, const char* fragment,
                     std::string& error) {
  const std::filesystem::path cached = cached_file(name, vertex, fragment);
  if (!cached.empty()) {
    if (const GLuint program = load_binary(cached)) return program;
  }
  const GLuint vs = compile(GL_VERTEX_SHADER, vertex, name, error);
  if (!vs) return 0;
  const GLuint fs = compile(GL_FRAGMENT_SHADER, fragment, name, error);
  if (!fs) {
    glDeleteShader(vs);
    return 0;
  }
  const GLuint program = glCreateProgram();
  glAttachShader(program, vs);
  glAttachShader(program, fs);
  if (!cached.empty()) glProgramParameteri(program, GL_PROGRAM_BINARY_RETRIEVABLE_HINT, GL_TRUE);
  glLinkProgram(program);
  glDeleteShader(vs);
  glDeleteShader(fs);
  GLint ok = GL_FALSE;
  glGetProgramiv(program, GL_LINK_STATUS, &ok);
  if (ok == GL_TRUE) {
    if (!cached.empty()) save_binary(program, cached);
    return program;
  }
  GLint length = 0;
  glGetProgramiv(program, GL_INFO_LOG_LENGTH, &length);
  std::vector<char> log(static_cast<std::size_t>(length > 1 ? length : 1), '\0');
  glGetProgramInfoLog(program, length, nullptr, log.data());
  error = std::string(name) + " program: " + log.data();
  glDeleteProgram(program);
  return 0;
}

// The id is taken by reference and zeroed, so a second call does nothing.
void delete_buffer(GLuint& id) {
  if (id) glDeleteBuffers(1, &id);
  id = 0;
}
void delete_vertex_array(GLuint& id) {
  if (id) glDeleteVertexArrays(1, &id);
  id = 0;
}
void delete_texture(GLuint& id) {
  if (id) glDeleteTextures(1, &id);
  id = 0;
}
void delete_framebuffer(GLuint& id) {
  if (id) glDeleteFramebuffers(1, &id);
  id = 0;
}
void delete_renderbuffer(GLuint& id) {
  if (id) glDeleteRenderbuffers(1, &id);
  id = 0;
}
void delete_program(GLuint& id) {
  if (id) glDeleteProgram(id);
  id = 0;
}

}  // namespace engine::gl
