// GlTestFunctions: the GL entry points that tests, tools and benchmarks call and the game never
// does (read-back, framebuffer objects, state queries), fetched as the game fetches its own.
#pragma once

#include "gl/GLFunctions.h"

// clang-format off
#define GL_BACK                           0x0405
#define GL_INVALID_ENUM                   0x0500
#define GL_INVALID_VALUE                  0x0501
#define GL_INVALID_OPERATION              0x0502
#define GL_CCW                            0x0901
#define GL_CULL_FACE_MODE                 0x0B45
#define GL_FRONT_FACE                     0x0B46
#define GL_DEPTH_WRITEMASK                0x0B72
#define GL_DEPTH_FUNC                     0x0B74
#define GL_VIEWPORT                       0x0BA2
#define GL_PACK_ALIGNMENT                 0x0D05
#define GL_TEXTURE_WIDTH                  0x1000
#define GL_TEXTURE_HEIGHT                 0x1001
#define GL_DEPTH_COMPONENT                0x1902
#define GL_RENDERER                       0x1F01
#define GL_RGBA8                          0x8058
#define GL_TEXTURE_BINDING_2D             0x8069
#define GL_BLEND_DST_RGB                  0x80C8
#define GL_BLEND_SRC_RGB                  0x80C9
#define GL_DEPTH_COMPONENT16              0x81A5
#define GL_MAJOR_VERSION                  0x821B
#define GL_ACTIVE_TEXTURE                 0x84E0
#define GL_VERTEX_ARRAY_BINDING           0x85B5
#define GL_VERTEX_ATTRIB_ARRAY_ENABLED    0x8622
#define GL_BUFFER_SIZE                    0x8764
#define GL_ARRAY_BUFFER_BINDING           0x8894
#define GL_ELEMENT_ARRAY_BUFFER_BINDING   0x8895
#define GL_SHADING_LANGUAGE_VERSION       0x8B8C
#define GL_CURRENT_PROGRAM                0x8B8D
#define GL_COLOR_ATTACHMENT0              0x8CE0
#define GL_DEPTH_ATTACHMENT               0x8D00
#define GL_FRAMEBUFFER                    0x8D40
#define GL_RENDERBUFFER                   0x8D41
// clang-format on

// Columns as the game's table (gl/GLFunctions.h); every entry here is required.
// clang-format off
#define VOLK_GL_TEST_FUNCTIONS(X)                                                                  \
    X(true, 11, void, glDeleteTextures, (GLsizei, const GLuint*))                                  \
    X(true, 11, void, glDisable, (GLenum))                                                         \
    X(true, 11, void, glFinish, ())                                                                \
    X(true, 11, void, glGetBooleanv, (GLenum, GLboolean*))                                         \
    X(true, 11, void, glGetTexImage, (GLenum, GLint, GLenum, GLenum, void*))                       \
    X(true, 11, void, glGetTexLevelParameteriv, (GLenum, GLint, GLenum, GLint*))                   \
    X(true, 11, void, glGetTexParameteriv, (GLenum, GLenum, GLint*))                               \
    X(true, 11, GLboolean, glIsEnabled, (GLenum))                                                  \
    X(true, 11, void, glPixelStorei, (GLenum, GLint))                                              \
    X(true, 11, void, glReadPixels, (GLint, GLint, GLsizei, GLsizei, GLenum, GLenum, void*))       \
    X(true, 15, void, glGetBufferParameteriv, (GLenum, GLenum, GLint*))                            \
    X(true, 15, void, glGetBufferSubData, (GLenum, GLintptr, GLsizeiptr, void*))                   \
    X(true, 15, GLboolean, glIsBuffer, (GLuint))                                                   \
    X(true, 20, void, glGetUniformfv, (GLuint, GLint, GLfloat*))                                   \
    X(true, 20, void, glGetVertexAttribiv, (GLuint, GLenum, GLint*))                               \
    X(true, 30, void, glGenFramebuffers, (GLsizei, GLuint*))                                       \
    X(true, 30, void, glBindFramebuffer, (GLenum, GLuint))                                         \
    X(true, 30, void, glFramebufferRenderbuffer, (GLenum, GLenum, GLenum, GLuint))                 \
    X(true, 30, void, glGenRenderbuffers, (GLsizei, GLuint*))                                      \
    X(true, 30, void, glBindRenderbuffer, (GLenum, GLuint))                                        \
    X(true, 30, void, glRenderbufferStorage, (GLenum, GLenum, GLsizei, GLsizei))                   \
    X(true, 30, void, glDeleteFramebuffers, (GLsizei, const GLuint*))                              \
    X(true, 30, void, glDeleteRenderbuffers, (GLsizei, const GLuint*))
// clang-format on

// Callers say `using namespace GLTestFunctions;` (with `using namespace GLFunctions;` for the
// game's own entries) and call them by their GL names.
namespace GLTestFunctions {
#define VOLK_GL_TEST_DECLARE(used, version, result, name, parameters) \
    extern result(VOLK_GL_APIENTRY* name) parameters;
VOLK_GL_TEST_FUNCTIONS(VOLK_GL_TEST_DECLARE)
#undef VOLK_GL_TEST_DECLARE
}  // namespace GLTestFunctions

// Fills them from the current context; the name of the first one it lacks, or null.
// NOTE: framebuffer objects are core since GL 3.0 and come with the GL 2.1 contexts of Mesa too.
const char* loadGLTestFunctions();
