#pragma once

// The one GL dialect of the backend: OpenGL ES 3.0, shaders in "#version 300 es".
#include <GLES3/gl3.h>

#include <string>

namespace engine::gl {

// Compiles and links a program from vertex and fragment sources (without the version line,
// which is added here). Returns 0 and fills `error` when either fails.
[[nodiscard]] GLuint build_program(const char* name, const char* vertex, const char* fragment,
                                   std::string& error);

// Deletes a GL name if it is set and clears it.
void delete_buffer(GLuint& id);
void delete_vertex_array(GLuint& id);
void delete_texture(GLuint& id);
void delete_framebuffer(GLuint& id);
void delete_renderbuffer(GLuint& id);
void delete_program(GLuint& id);

}  // namespace engine::gl
