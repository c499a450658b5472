// GLFunctions: the one door to OpenGL. The GL types and values the program uses, and the
// table of every GL entry point it calls, fetched by name once a context is current.
//
// Only the renderer's state operations (app/Renderer.cpp) and the render layer include this:
// the build gives its folder to those two alone (src/CMakeLists.txt), so the rest of the
// program cannot call GL at all.
#pragma once

#include <cstddef>

// NOTE: no system GL header. Those declare GL 1.1's functions, which a call could then reach
// around the table (and around the tests' call counter). The types and values below are
// OpenGL's own, spelled as the Khronos headers spell them; a test compiles them against the
// system's headers (tests/render/GLDeclarationsTest.cpp).
using GLenum = unsigned int;
using GLboolean = unsigned char;
using GLbitfield = unsigned int;
using GLint = int;
using GLuint = unsigned int;
using GLsizei = int;
using GLfloat = float;
using GLchar = char;
using GLubyte = unsigned char;
using GLsizeiptr = std::ptrdiff_t;
using GLintptr = std::ptrdiff_t;

// NOTE: the one place the system's name matters: 32-bit Windows' GL uses the stdcall
// convention. Every other target has one calling convention.
#if defined(_WIN32) && !defined(_WIN64)
#define VOLK_GL_APIENTRY __stdcall
#else
#define VOLK_GL_APIENTRY
#endif

// clang-format off
#define GL_FALSE                          0
#define GL_TRUE                           1
#define GL_NO_ERROR                       0
#define GL_TRIANGLES                      0x0004
#define GL_LEQUAL                         0x0203
#define GL_SRC_ALPHA                      0x0302
#define GL_ONE_MINUS_SRC_ALPHA            0x0303
#define GL_CULL_FACE                      0x0B44
#define GL_DEPTH_TEST                     0x0B71
#define GL_BLEND                          0x0BE2
#define GL_MAX_TEXTURE_SIZE               0x0D33
#define GL_TEXTURE_2D                     0x0DE1
#define GL_UNSIGNED_BYTE                  0x1401
#define GL_UNSIGNED_SHORT                 0x1403
#define GL_FLOAT                          0x1406
#define GL_RGB                            0x1907
#define GL_RGBA                           0x1908
#define GL_VERSION                        0x1F02
#define GL_EXTENSIONS                     0x1F03
#define GL_NEAREST                        0x2600
#define GL_LINEAR                         0x2601
#define GL_TEXTURE_MAG_FILTER             0x2800
#define GL_TEXTURE_MIN_FILTER             0x2801
#define GL_TEXTURE_WRAP_S                 0x2802
#define GL_TEXTURE_WRAP_T                 0x2803
#define GL_REPEAT                         0x2901
#define GL_DEPTH_BUFFER_BIT               0x00000100
#define GL_COLOR_BUFFER_BIT               0x00004000
#define GL_BGR                            0x80E0
#define GL_BGRA                           0x80E1
#define GL_CLAMP_TO_BORDER                0x812D
#define GL_CLAMP_TO_EDGE                  0x812F
#define GL_MIRRORED_REPEAT                0x8370
#define GL_TEXTURE0                       0x84C0
#define GL_ARRAY_BUFFER                   0x8892
#define GL_ELEMENT_ARRAY_BUFFER           0x8893
#define GL_STATIC_DRAW                    0x88E4
#define GL_DYNAMIC_DRAW                   0x88E8
#define GL_FRAGMENT_SHADER                0x8B30
#define GL_VERTEX_SHADER                  0x8B31
#define GL_FLOAT_VEC2                     0x8B50
#define GL_FLOAT_VEC3                     0x8B51
#define GL_FLOAT_VEC4                     0x8B52
#define GL_COMPILE_STATUS                 0x8B81
#define GL_LINK_STATUS                    0x8B82
#define GL_INFO_LOG_LENGTH                0x8B84
#define GL_ACTIVE_ATTRIBUTES              0x8B89
#define GL_ACTIVE_ATTRIBUTE_MAX_LENGTH    0x8B8A
// clang-format on

// One list drives the pointer declarations, their lookup, the check for missing entries and
// the tests' call counter, so they cannot drift apart. Columns: whether the program calls it,
// the core GL version (major * 10 + minor) that has it, the result, the name and the
// parameters. The order is the order of the lookups: the entries beyond GL 1.1 first, then the
// GL 1.1 entries the program calls, then the optional vertex array entries (without them
// meshes are drawn from their buffers: Renderer::hasVertexArrays).
// clang-format off
#define VOLK_GL_FUNCTIONS(X)                                                                       \
    X(true, 15, void, glGenBuffers, (GLsizei, GLuint*))                                            \
    X(true, 15, void, glDeleteBuffers, (GLsizei, const GLuint*))                                   \
    X(true, 15, void, glBindBuffer, (GLenum, GLuint))                                              \
    X(true, 15, void, glBufferData, (GLenum, GLsizeiptr, const void*, GLenum))                     \
    X(true, 15, void, glBufferSubData, (GLenum, GLintptr, GLsizeiptr, const void*))               \
    X(true, 20, GLuint, glCreateShader, (GLenum))                                                  \
    X(true, 20, void, glDeleteShader, (GLuint))                                                    \
    X(true, 20, GLuint, glCreateProgram, ())                                                       \
    X(true, 20, void, glShaderSource, (GLuint, GLsizei, const GLchar* const*, const GLint*))       \
    X(true, 20, void, glCompileShader, (GLuint))                                                   \
    X(true, 20, void, glGetShaderiv, (GLuint, GLenum, GLint*))                                     \
    X(true, 20, void, glAttachShader, (GLuint, GLuint))                                            \
    X(true, 20, void, glDetachShader, (GLuint, GLuint))                                            \
    X(true, 20, void, glLinkProgram, (GLuint))                                                     \
    X(true, 20, void, glGetProgramiv, (GLuint, GLenum, GLint*))                                    \
    X(true, 20, void, glUseProgram, (GLuint))                                                      \
    X(false, 20, void, glGetProgramInfoLog, (GLuint, GLsizei, GLsizei*, GLchar*))                  \
    X(true, 20, void, glGetShaderInfoLog, (GLuint, GLsizei, GLsizei*, GLchar*))                    \
    X(true, 20, GLint, glGetUniformLocation, (GLuint, const GLchar*))                              \
    X(true, 20, void, glUniform1f, (GLint, GLfloat))                                               \
    X(true, 20, void, glUniform2f, (GLint, GLfloat, GLfloat))                                      \
    X(false, 20, void, glUniform3f, (GLint, GLfloat, GLfloat, GLfloat))                            \
    X(false, 20, void, glUniform4f, (GLint, GLfloat, GLfloat, GLfloat, GLfloat))                   \
    X(false, 20, void, glUniform1fv, (GLint, GLsizei, const GLfloat*))                             \
    X(false, 20, void, glUniform2fv, (GLint, GLsizei, const GLfloat*))                             \
    X(false, 20, void, glUniform3fv, (GLint, GLsizei, const GLfloat*))                             \
    X(false, 20, void, glUniform4fv, (GLint, GLsizei, const GLfloat*))                             \
    X(false, 20, void, glUniform1i, (GLint, GLint))                                                \
    X(false, 20, void, glUniform2i, (GLint, GLint, GLint))                                         \
    X(false, 20, void, glUniform3i, (GLint, GLint, GLint, GLint))                                  \
    X(false, 20, void, glUniform4i, (GLint, GLint, GLint, GLint, GLint))                           \
    X(false, 30, void, glUniform1ui, (GLint, GLuint))                                              \
    X(false, 30, void, glUniform2ui, (GLint, GLuint, GLuint))                                      \
    X(false, 30, void, glUniform3ui, (GLint, GLuint, GLuint, GLuint))                              \
    X(false, 30, void, glUniform4ui, (GLint, GLuint, GLuint, GLuint, GLuint))                      \
    X(false, 20, void, glUniformMatrix2fv, (GLint, GLsizei, GLboolean, const GLfloat*))            \
    X(false, 20, void, glUniformMatrix3fv, (GLint, GLsizei, GLboolean, const GLfloat*))            \
    X(true, 20, void, glUniformMatrix4fv, (GLint, GLsizei, GLboolean, const GLfloat*))             \
    X(true, 20, GLint, glGetAttribLocation, (GLuint, const GLchar*))                               \
    X(true, 20, void, glGetActiveAttrib,                                                           \
      (GLuint, GLuint, GLsizei, GLsizei*, GLint*, GLenum*, GLchar*))                               \
    X(true, 20, void, glBindAttribLocation, (GLuint, GLuint, const GLchar*))                       \
    X(true, 20, void, glVertexAttribPointer,                                                       \
      (GLuint, GLint, GLenum, GLboolean, GLsizei, const void*))                                    \
    X(true, 20, void, glEnableVertexAttribArray, (GLuint))                                         \
    X(true, 20, void, glDisableVertexAttribArray, (GLuint))                                        \
    X(true, 13, void, glActiveTexture, (GLenum))                                                   \
    X(true, 11, void, glBindTexture, (GLenum, GLuint))                                             \
    X(true, 11, void, glBlendFunc, (GLenum, GLenum))                                               \
    X(true, 11, void, glClear, (GLbitfield))                                                       \
    X(true, 11, void, glClearColor, (GLfloat, GLfloat, GLfloat, GLfloat))                          \
    X(true, 11, void, glDepthFunc, (GLenum))                                                       \
    X(true, 11, void, glDepthMask, (GLboolean))                                                    \
    X(true, 11, void, glDrawElements, (GLenum, GLsizei, GLenum, const void*))                      \
    X(true, 11, void, glEnable, (GLenum))                                                          \
    X(true, 11, void, glGenTextures, (GLsizei, GLuint*))                                           \
    X(true, 11, GLenum, glGetError, ())                                                            \
    X(true, 11, void, glGetIntegerv, (GLenum, GLint*))                                             \
    X(true, 11, const GLubyte*, glGetString, (GLenum))                                             \
    X(true, 11, void, glTexImage2D,                                                                \
      (GLenum, GLint, GLint, GLsizei, GLsizei, GLint, GLenum, GLenum, const void*))                \
    X(true, 11, void, glTexParameteri, (GLenum, GLenum, GLint))                                    \
    X(true, 11, void, glViewport, (GLint, GLint, GLsizei, GLsizei))                                \
    X(false, 30, void, glGenVertexArrays, (GLsizei, GLuint*))                                      \
    X(false, 30, void, glBindVertexArray, (GLuint))                                                \
    X(false, 30, void, glDeleteVertexArrays, (GLsizei, const GLuint*))
// clang-format on

// The pointers live in a namespace of their own: a global variable named like an exported
// libGL function would interpose that symbol for every library in the process. Code that
// calls them says `using namespace GLFunctions;` and calls them by their GL names.
namespace GLFunctions {
// NOLINTBEGIN(bugprone-macro-parentheses): a type and a declarator, not expressions
#define VOLK_GL_DECLARE(used, version, result, name, parameters) \
    extern result(VOLK_GL_APIENTRY* name) parameters;
// NOLINTEND(bugprone-macro-parentheses)
VOLK_GL_FUNCTIONS(VOLK_GL_DECLARE)
#undef VOLK_GL_DECLARE
}  // namespace GLFunctions

// Fills every pointer, in list order, from the current context.
void loadGLFunctions();
// Where loadGLFunctions looks each name up: SDL's lookup in the current context, unless a test
// puts its own in (the call counter hands out counting stand-ins). Null puts SDL's back.
using GLLookup = void* (*)(const char* name);
void setGLLookup(GLLookup lookup);

// The first entry the program calls that a context of that version (major * 10 + minor)
// cannot provide, or null when all are there. NOTE: Mesa hands out a non-null address even
// for names it does not know, so an entry counts as present only when the version also
// covers it.
const char* missingGLFunction(int contextVersion);

// A GL_VERSION text as major * 10 + minor: 30 for "3.0 Mesa ..." and for "OpenGL ES 3.0
// (WebGL 2.0 ...)"; 0 for null or anything else.
int parseGLVersion(const char* text);
// Whether a GL_VERSION text is OpenGL ES's (WebGL's in a browser).
bool isOpenGLESVersion(const char* text);
// Whether a space-separated GL_EXTENSIONS text names the extension as a whole word.
bool hasExtension(const char* extensions, const char* name);
