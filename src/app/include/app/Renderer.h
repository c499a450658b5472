// Renderer: the global render state and its small operations (app/Renderer.cpp); the store
// of mesh buffer objects and their binding is the other half, in render/RendererBuffers.cpp.
#pragma once

#include <cstdint>
#include <vector>

// GL names and values travel as plain unsigned and int here (GLuint, GLenum and GLint are
// those types), so that what includes this needs no GL declarations.

// Where a program reads a mesh's vertex buffers: byte i holds 1 + the attribute location that
// buffer i of a set feeds, 0 where the program reads nothing from it. Programs bind the
// attribute rows to locations 0, 1 and 2 unless their source places them itself, so nearly
// every draw uses defaultAttributeLayout.
using AttributeLayout = std::uint32_t;
inline constexpr AttributeLayout defaultAttributeLayout = 0x030201u;
// The location buffer i feeds in a layout, or -1 where it feeds none.
inline int layoutLocation(AttributeLayout layout, unsigned i) {
    return static_cast<int>((layout >> (8 * i)) & 0xFFu) - 1;
}

// A vertex array object recording a set's buffers at the locations of one layout.
struct LayoutVertexArray {
    AttributeLayout layout;
    unsigned name;
};

// GL buffer names of one mesh's vertex buffers, one per attribute row, the floats per vertex
// of each, and the vertex array objects made for it so far, one per layout.
struct BufferSet {
    std::vector<unsigned> ids;
    std::vector<std::uint8_t> components;
    std::vector<LayoutVertexArray> vertexArrays;
};

class Renderer {
public:
    Renderer() = default;
    Renderer(const Renderer&) = delete;
    Renderer& operator=(const Renderer&) = delete;

    // State operations. initRenderState fetches the GL entry points, learns what the current
    // context is (its version, OpenGL ES or not, vertex array objects) and sets the fixed
    // state; it returns false, touching no state, when an entry the program calls is missing
    // (getMissingFunction names it).
    bool initRenderState();
    void clear();
    void setDepthMask(bool write);
    void setViewport(int x, int y, int width, int height);
    unsigned genTexture();
    // glTexImage2D of 8-bit pixels (GL's internal format and pixel format values), rows padded
    // to 4 bytes (GL's default unpack alignment).
    // NOTE: OpenGL ES (WebGL2) refuses GL_BGR and GL_BGRA; there the pixels go up as RGB or
    // RGBA from a copy with red and blue swapped, which draws the same picture.
    void uploadTexture(int internalFormat, int width, int height, unsigned format,
                       const std::uint8_t* pixels);
    // The wrap mode the context has for mode: GL_CLAMP_TO_BORDER, which OpenGL ES 3.0 lacks,
    // becomes GL_CLAMP_TO_EDGE there.
    int wrapMode(int mode) const;
    void beginFrame() {}
    void endFrame() {}
    // Drains glGetError; the first error of the run is written as one line on standard error.
    // Returns true when an error was pending. Debug builds call it once per frame.
    bool checkErrors();

    // The context initRenderState found: its version as major * 10 + minor (30 for "3.0 ..."
    // and for "OpenGL ES 3.0 ..."; 0 before), and whether it is OpenGL ES (WebGL in a
    // browser: no BGR uploads, no GL_CLAMP_TO_BORDER, GLSL ES shaders).
    int getGLVersion() const { return glVersion; }
    bool isOpenGLES() const { return openGLES; }
    // The entry the program calls that the context lacks, after a failed initRenderState;
    // null otherwise.
    const char* getMissingFunction() const { return missingFunction; }

    // Bindings. Each call skips GL when what it binds is bound already, so a frame binds a
    // program, a texture or a mesh only when it changes. NOTE: they trust that every bind
    // goes through them; after binding behind their back, call forgetBindings.
    void useProgram(unsigned program);
    void bindTexture(unsigned texture);
    // Makes a mesh the one drawn from, its buffers feeding the locations of layout: the
    // set's vertex array object for that layout where the context has them (made on first
    // use), otherwise its buffers, attribute pointers and index buffer, set on the default
    // vertex array.
    void bindMesh(int setHandle, int indexBufferHandle, AttributeLayout layout);
    // Leaves exactly the attribute arrays of mask (bit i: location i) enabled on the default
    // vertex array, the one meshes draw from where the context has no vertex array objects.
    void setAttributeArrays(unsigned mask);
    unsigned getAttributeArrays() const {
        return enabledArrays == unknownArrays ? 0u : enabledArrays;
    }
    void drawTriangles(int indexCount);
    void forgetBindings();
    void forgetProgram() { boundProgram = unknownBinding; }
    // Whether meshes get vertex array objects: desktop GL 3.0 or later, a GL 2.1 context with
    // GL_ARB_vertex_array_object, or OpenGL ES 3.0 or later (WebGL 2), with the three entries.
    bool hasVertexArrays() const { return vertexArrays; }

    // Buffer store. Handles are positions in the tables; entries are never removed or reused,
    // so deleting one mesh's buffers leaves every other handle valid.
    int createBufferSet(unsigned vertexCount, const std::uint8_t* components,
                        const float* const* arrays, unsigned bufferCount);
    // dynamic: the indices will be rewritten (rewriteIndexBuffer), a hint to GL.
    int createIndexBuffer(int indexCount, const std::uint16_t* indices, bool dynamic = false);
    // Writes indexCount indices over the start of an index buffer, which must hold at least
    // that many.
    void rewriteIndexBuffer(int handle, int indexCount, const std::uint16_t* indices);
    int createBuffer();
    void uploadArrayBuffer(int handle, const float* data, std::int64_t floatCount);
    void deleteBuffer(int handle);
    // Deletes the set's buffers and its vertex array objects.
    void deleteBufferSet(int handle);
    // The set's vertex array object for a layout, recording its buffers at the layout's
    // locations and the index buffer, made when the set has none for it yet; 0 when the
    // context has none (or the set is unknown).
    unsigned createVertexArray(int setHandle, int indexBufferHandle, AttributeLayout layout);
    // The set's vertex array object for a layout; 0 when none was made.
    unsigned getVertexArray(int setHandle, AttributeLayout layout) const;

    // Handles outside the tables name nothing: lookups answer 0 / null for them.
    unsigned getBuffer(int handle) const;
    const BufferSet* getBufferSet(int handle) const;
    std::size_t getBufferCount() const { return buffers.size(); }
    std::size_t getBufferSetCount() const { return bufferSets.size(); }

private:
    static constexpr std::int64_t unknownBinding = -1;
    static constexpr unsigned unknownArrays = ~0u;

    void bindVertexArray(unsigned vertexArray);
    // Binds an index buffer where no mesh's binding is changed by it (render/RendererBuffers).
    void bindIndexBufferAlone(unsigned name);
    bool findVertexArrays() const;

    // A viewport set before initRenderState fetched the table, set by it.
    struct PendingViewport {
        int x, y, width, height;
        bool pending;
    };
    PendingViewport pendingViewport{0, 0, 0, 0, false};
    bool errorReported = false;
    bool vertexArrays = false;
    bool openGLES = false;
    int glVersion = 0;
    const char* missingFunction = nullptr;
    // What GL has bound, as far as the calls above know; unknownBinding when it may differ.
    std::int64_t boundProgram = unknownBinding;
    std::int64_t boundTexture = unknownBinding;
    std::int64_t boundVertexArray = unknownBinding;
    int boundMesh = -1;                      // buffer-set handle of the bound mesh, -1 none known
    AttributeLayout boundLayout = 0;         // the locations the bound mesh feeds
    unsigned enabledArrays = unknownArrays;  // of the default vertex array

    std::vector<unsigned> buffers;      // index and pose buffers; position = handle
    std::vector<BufferSet> bufferSets;  // vertex buffer sets; position = handle
};

// A copy of BGR or BGRA rows (channels 3 or 4, each row padded to 4 bytes) as RGB or RGBA,
// padding kept.
std::vector<std::uint8_t> swapRedAndBlue(const std::uint8_t* pixels, int width, int height,
                                         int channels);

// The one renderer of the process, alive before main and until exit.
extern Renderer renderer;
