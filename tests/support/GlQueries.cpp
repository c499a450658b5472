// GlQueries: read-back through the tests' GL entries, made while the test context is current.
#include "support/GlQueries.h"

using namespace GLFunctions;
using namespace GLTestFunctions;

namespace GlQueries {

GLint bufferSize(GLuint buffer) {
    // -1 marks a query that wrote nothing. The bind leaves buffer bound to GL_ARRAY_BUFFER for the
    // caller.
    GLint size = -1;
    glBindBuffer(GL_ARRAY_BUFFER, buffer);
    glGetBufferParameteriv(GL_ARRAY_BUFFER, GL_BUFFER_SIZE, &size);
    return size;
}

std::vector<float> bufferFloats(GLuint buffer) {
    const GLint size = bufferSize(buffer);
    // A non-positive size gives an empty vector and no read. A size that is not a multiple of 4
    // drops its tail: 10 bytes give 2 floats, and only 8 bytes are read.
    std::vector<float> floats(static_cast<std::size_t>(size > 0 ? size : 0) / sizeof(float));
    glBindBuffer(GL_ARRAY_BUFFER, buffer);
    if (!floats.empty()) {
        glGetBufferSubData(GL_ARRAY_BUFFER, 0,
                           static_cast<GLsizeiptr>(floats.size() * sizeof(float)), floats.data());
    }
    return floats;
}

std::vector<std::uint16_t> bufferShorts(GLuint buffer) {
    const GLint size = bufferSize(buffer);
    // 6 bytes give 3 indices; an odd last byte is not read.
    std::vector<std::uint16_t> shorts(static_cast<std::size_t>(size > 0 ? size : 0) /
                                      sizeof(std::uint16_t));
    glBindBuffer(GL_ARRAY_BUFFER, buffer);
    if (!shorts.empty()) {
        glGetBufferSubData(GL_ARRAY_BUFFER, 0,
                           static_cast<GLsizeiptr>(shorts.size() * sizeof(std::uint16_t)),
                           shorts.data());
    }
    return shorts;
}

bool isBuffer(GLuint buffer) { return glIsBuffer(buffer) == GL_TRUE; }

std::vector<float> uniformFloats(GLuint program, GLint location, int count) {
    // -12345 fills every slot GL leaves unwritten. GL writes the whole uniform, so count must be
    // at least the uniform's component count.
    std::vector<float> values(static_cast<std::size_t>(count), -12345.0f);
    glGetUniformfv(program, location, values.data());
    return values;
}

bool isAttribArrayEnabled(GLuint index) {
    GLint enabled = 0;
    glGetVertexAttribiv(index, GL_VERTEX_ATTRIB_ARRAY_ENABLED, &enabled);
    return enabled != 0;
}

std::vector<std::uint8_t> texImage(GLenum format, int width, int height, int bytesPerPixel) {
    std::vector<std::uint8_t> bytes(static_cast<std::size_t>(width) * height * bytesPerPixel);
    // Alignment 1 keeps rows unpadded: a 3-pixel BGR row is 9 bytes rather than 12, which matches
    // the vector's size.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glGetTexImage(GL_TEXTURE_2D, 0, format, GL_UNSIGNED_BYTE, bytes.data());
    // 4 is GL's default pack alignment, which is put back for later reads.
    glPixelStorei(GL_PACK_ALIGNMENT, 4);
    return bytes;
}

GLint texParameter(GLenum name) {
    // -1 marks a query that wrote nothing.
    GLint value = -1;
    glGetTexParameteriv(GL_TEXTURE_2D, name, &value);
    return value;
}

}  // namespace GlQueries
