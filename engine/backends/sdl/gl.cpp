/*
 * Compiles and links shader programs and releases GL names, all on the current context.
 * build_program owns its pieces until the link succeeds; on failure it deletes them, returns 0 and
 * leaves the driver's log in `error`, led by the program's name.
 */
#include "engine/backends/sdl/gl.h"

#include <vector>

namespace engine::gl {

namespace {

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

}  // namespace

GLuint build_program(const char* name, const char* vertex, const char* fragment,
                     std::string& error) {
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
  glLinkProgram(program);
  // Attached shaders are merely marked here and go when the program does, so the program id is all
  // the caller has to keep.
  glDeleteShader(vs);
  glDeleteShader(fs);
  GLint ok = GL_FALSE;
  glGetProgramiv(program, GL_LINK_STATUS, &ok);
  if (ok == GL_TRUE) return program;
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
