// Renderer (state half): the fixed render state, what the context is, and the bindings a
// frame changes; the buffer store is in render/RendererBuffers.cpp.
#include "app/Renderer.h"

#include <cstdio>
#include <utility>

#include "app/Diagnostics.h"
#include "gl/GLFunctions.h"

using namespace GLFunctions;

Renderer renderer;

namespace {

const char* glText(GLenum name) {
    return glGetString != nullptr ? reinterpret_cast<const char*>(glGetString(name)) : nullptr;
}

}  // namespace

bool Renderer::initRenderState() {
    loadGLFunctions();
    const char* version = glText(GL_VERSION);
    glVersion = parseGLVersion(version);
    openGLES = isOpenGLESVersion(version);
    missingFunction = missingGLFunction(glVersion);
    if (missingFunction != nullptr) {
        return false;
    }
    if (pendingViewport.pending) {
        glViewport(pendingViewport.x, pendingViewport.y, pendingViewport.width,
                   pendingViewport.height);
        pendingViewport.pending = false;
    }
    glEnable(GL_DEPTH_TEST);
    // Back faces culled, counter-clockwise front faces: GL's defaults.
    glEnable(GL_CULL_FACE);
    glClearColor(1.0f, 1.0f, 1.0f, 1.0f);
    glDepthFunc(GL_LEQUAL);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glActiveTexture(GL_TEXTURE0);
    vertexArrays = findVertexArrays();
    forgetBindings();
    return true;
}

bool Renderer::findVertexArrays() const {
    if (glGenVertexArrays == nullptr || glBindVertexArray == nullptr ||
        glDeleteVertexArrays == nullptr) {
        return false;
    }
    if (openGLES) {
        return glVersion >= 30;
    }
    // NOTE: GL_EXTENSIONS may not be asked of a core context; a 3.0 one needs no asking.
    return glVersion >= 30 || hasExtension(glText(GL_EXTENSIONS), "GL_ARB_vertex_array_object");
}

void Renderer::clear() { glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT); }

void Renderer::setDepthMask(bool write) { glDepthMask(write ? GL_TRUE : GL_FALSE); }

// NOTE: the entry point sets the first viewport before initRenderState has fetched the table;
// the call is kept until then.
void Renderer::setViewport(int x, int y, int width, int height) {
    if (glViewport == nullptr) {
        pendingViewport = {x, y, width, height, true};
        return;
    }
    glViewport(x, y, width, height);
}

unsigned Renderer::genTexture() {
    GLuint name = 0;
    glGenTextures(1, &name);
    // A name handed out again was deleted, and GL unbound it then.
    if (name == boundTexture) {
        boundTexture = unknownBinding;
    }
    return name;
}

std::vector<std::uint8_t> swapRedAndBlue(const std::uint8_t* pixels, int width, int height,
                                         int channels) {
    const std::size_t rowBytes =
        (static_cast<std::size_t>(width) * static_cast<std::size_t>(channels) + 3) &
        ~std::size_t{3};
    std::vector<std::uint8_t> out(pixels, pixels + rowBytes * static_cast<std::size_t>(height));
    for (std::size_t row = 0; row < static_cast<std::size_t>(height); ++row) {
        std::uint8_t* pixel = out.data() + row * rowBytes;
        for (int x = 0; x < width; ++x, pixel += channels) {
            std::swap(pixel[0], pixel[2]);
        }
    }
    return out;
}

void Renderer::uploadTexture(int internalFormat, int width, int height, unsigned format,
                             const std::uint8_t* pixels) {
    if ((format == GL_BGR || format == GL_BGRA) && openGLES) {
        const int channels = format == GL_BGR ? 3 : 4;
        const std::vector<std::uint8_t> swapped = swapRedAndBlue(pixels, width, height, channels);
        glTexImage2D(GL_TEXTURE_2D, 0, internalFormat, width, height, 0,
                     channels == 3 ? GL_RGB : GL_RGBA, GL_UNSIGNED_BYTE, swapped.data());
        return;
    }
    glTexImage2D(GL_TEXTURE_2D, 0, internalFormat, width, height, 0, format, GL_UNSIGNED_BYTE,
                 pixels);
}

int Renderer::wrapMode(int mode) const {
    return mode == GL_CLAMP_TO_BORDER && openGLES ? GL_CLAMP_TO_EDGE : mode;
}

void Renderer::useProgram(unsigned program) {
    if (boundProgram != program) {
        glUseProgram(program);
        boundProgram = program;
    }
}

void Renderer::bindTexture(unsigned texture) {
    if (boundTexture != texture) {
        glBindTexture(GL_TEXTURE_2D, texture);
        boundTexture = texture;
    }
}

void Renderer::bindVertexArray(unsigned vertexArray) {
    if (boundVertexArray != vertexArray) {
        glBindVertexArray(vertexArray);
        boundVertexArray = vertexArray;
        boundMesh = -1;
    }
}

void Renderer::setAttributeArrays(unsigned mask) {
    if (enabledArrays == mask) {
        return;
    }
    // NOTE: enabling is vertex array state: a mesh's own vertex array object must keep its
    // arrays enabled whatever program draws from it. (Only a core profile, which the game
    // never asks for, lacks the default vertex array; WebGL 2 has one.)
    if (vertexArrays) {
        bindVertexArray(0);
    }
    // Unknown: locations 0 to 2, which every program of the game reads, are set either way.
    const unsigned changed = enabledArrays == unknownArrays ? (mask | 7u) : (mask ^ enabledArrays);
    for (GLuint location = 0; location < 32; ++location) {
        const unsigned bit = 1u << location;
        if ((changed & bit) == 0) {
            continue;
        }
        if ((mask & bit) != 0) {
            glEnableVertexAttribArray(location);
        } else {
            glDisableVertexAttribArray(location);
        }
    }
    enabledArrays = mask;
}

void Renderer::drawTriangles(int indexCount) {
    glDrawElements(GL_TRIANGLES, indexCount, GL_UNSIGNED_SHORT, nullptr);
}

void Renderer::forgetBindings() {
    boundProgram = unknownBinding;
    boundTexture = unknownBinding;
    boundVertexArray = vertexArrays ? unknownBinding : 0;
    boundMesh = -1;
    boundLayout = 0;
    enabledArrays = unknownArrays;
}

bool Renderer::checkErrors() {
    const GLenum first = glGetError();
    if (first == GL_NO_ERROR) {
        return false;
    }
    // Errors queue up one per kind; drain them so the next check sees only new ones.
    for (int i = 0; i < 16 && glGetError() != GL_NO_ERROR; ++i) {
    }
    if (!errorReported) {
        errorReported = true;
        writeDiagnostic(stderr, "GL error 0x%04X during a frame", static_cast<unsigned>(first));
    }
    return true;
}
