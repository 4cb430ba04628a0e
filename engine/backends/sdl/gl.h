#pragma once

// The one GL dialect of the backend: OpenGL ES 3.0, shaders in "#version 300 es".
#include <GLES3/gl3.h>

#include <filesystem>
#include <string>

namespace engine::gl {

// Compiles and links a program from vertex and fragment sources (without the version line,
// which is added here). Returns 0 and fills `error` when either fails. With a program cache, a
// program linked once is kept there as the driver's binary and taken from it in later runs.
[[nodiscard]] GLuint build_program(const char* name, const char* vertex, const char* fragment,
                                   std::string& error);

// The folder of linked programs (created when the first is written); empty, the default, keeps
// none. Loading a binary skips the driver's shader compiler, which Mesa starts up at the first
// compile of a run even when its own cache knows the shader (4 ms under the software rasteriser,
// against a tenth of a millisecond for a binary). A file that is unreadable or made for another
// driver is compiled again and replaced.
void set_program_cache(std::filesystem::path folder);

// Deletes a GL name if it is set and clears it.
void delete_buffer(GLuint& id);
void delete_vertex_array(GLuint& id);
void delete_texture(GLuint& id);
void delete_framebuffer(GLuint& id);
void delete_renderbuffer(GLuint& id);
void delete_program(GLuint& id);

}  // namespace engine::gl
