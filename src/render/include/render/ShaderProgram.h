// ShaderProgram: a GLSL program from a ".vert"/".frag" pair with its attribute and uniform tables.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "app/Renderer.h"
#include "math/Matrix4.h"
#include "math/Vector2.h"

// One row of an attribute or uniform table. For attributes, size is the number of float
// components fed to the attribute; for uniforms it is only the caller's declaration.
struct ShaderVariable {
    std::string name;
    int location = 0;  // GL's location, resolved once the program links
    std::uint16_t size = 0;
    bool absenceReported = false;  // a uniform set by the game that the program lacks
};

// GL object names.
struct ShaderHandles {
    unsigned program = 0;
    unsigned vertexShader = 0;  // 0 once a failed compile with a log has deleted it
    unsigned fragmentShader = 0;
};

// NOTE: the GL shader and program objects live until the context ends: the destructor only
// detaches the shaders, as the game builds its three programs once and leaves the context to
// process exit.
class ShaderProgram {
public:
    ShaderProgram() = default;
    ~ShaderProgram();
    ShaderProgram(const ShaderProgram&) = delete;
    ShaderProgram& operator=(const ShaderProgram&) = delete;

    // Creates the shaders and the program and hands GL baseName + ".vert" and baseName + ".frag".
    // A file that cannot be read: one line "Could not load shader: <path> (<reason>)" on
    // standard error, an empty source, and false.
    bool load(const std::string& baseName);
    // Installs the fixed attribute table ("inVertex" 3, "inTexCoord" 2, "inNormal" 3) and a
    // copy of the given uniform rows.
    void setVariables(const ShaderVariable* uniformRows, unsigned uniformCount);
    // The same for a whole table, counted by the compiler.
    template <unsigned count>
    void setVariables(const ShaderVariable (&uniformRows)[count]) {
        setVariables(uniformRows, count);
    }
    // Compile failures and link failures are reported on standard output; false if either.
    // The attributes are bound to locations 0, 1, 2 in table order before linking, so that
    // programs read a mesh's buffers from the same places, unless the vertex source says
    // "layout" (it places attributes itself, and a binding could alias one of its locations).
    // Once linked, every location is resolved, here and only here, and a mesh feeds each
    // attribute at the location the program has for it. A program that links without one of
    // the attributes is reported on standard error as "<name>: the linked program has no
    // active attribute ..."; one whose attributes a mesh cannot feed (not a float vector,
    // two at one location) as "<name>: <why>; the program is not used", and it is refused:
    // false, as for a link failure.
    bool compileAndLink();
    // Makes this program current (GL is told only when another program was in use) and
    // leaves exactly its active attribute arrays enabled on the default vertex array. A
    // program that did not build (a stage that did not compile, a failed link, a refusal) is
    // never made GL's current program: it becomes ShaderProgram::current, and draws and
    // uniform writes through it do nothing.
    void use();
    void disableAttributes();
    // The location of the first uniform row with this exact name; -1 (which GL ignores) when
    // none has it.
    int uniformLocation(const char* uniformName) const;
    // The setters write to the current GL program. A row of the table that the linked program
    // lacks is reported once, on the first write to it, as "<name>: the linked program has no
    // active uniform ..." on standard error: the game draws wrong, and GL would say nothing.
    void setUniformMatrix4(const char* name, const Matrix4& m);
    void setUniform1f(const char* name, float v);
    void setUniform2f(const char* name, const Vector2& v);

    // Whether a draw with this program is issued: it built (isUsable) and has an active
    // attribute, any, not only the mesh's (a program may position its vertices from
    // inTexCoord alone). A program without any would have nothing to place its vertices by.
    bool isDrawable() const { return usable && activeAttributes > 0; }
    // Whether both stages compiled, the program linked and a mesh can feed its attributes.
    bool isUsable() const { return usable; }
    // Where the program reads a mesh's buffers (app/Renderer.h).
    AttributeLayout getAttributeLayout() const { return attributeLayout; }
    const ShaderHandles& getHandles() const { return handles; }
    const std::vector<ShaderVariable>& getAttributes() const { return attributes; }
    const std::vector<ShaderVariable>& getUniforms() const { return uniforms; }

    // The program most recently made current by use(); null at start.
    static ShaderProgram* current;
    // Forgets the current program, as when a new GL context starts with none in use, or
    // after a program was put in use behind ShaderProgram's back.
    static void clearCurrent();

    // The lines put in front of a source that names no #version: "#version 120" on desktop
    // GL (2.1 and later all compile it), "#version 100" with a default float precision for a
    // fragment stage on OpenGL ES; then a "#line" that numbers the source's first line 1, so
    // that a compile log names the file's own lines. The sources under data/shaders are
    // written in the subset of GLSL 1.20 and GLSL ES 1.00 that both accept.
    static const char* versionPrelude(bool fragmentStage, bool openGLES);
    // Whether a source names its version: "#version" after nothing but white space and
    // comments. Such a source is handed to GL as it is.
    static bool namesVersion(const std::string& text);

private:
    // Locations past this are not fed (the attribute mask has one bit a location); GL gives
    // 16 at least and 32 at most on every context the game meets.
    static constexpr int maxFedLocation = 32;

    void resolveLocations();
    void reportMissingAttributes() const;
    // Why a mesh cannot feed the linked program's attributes; empty when it can.
    std::string attributeProblem() const;
    int locationToSet(const char* uniformName);

    std::string name;               // base path given to load, for messages
    bool linked = false;            // both stages compiled and the program linked
    bool usable = false;            // linked, and a mesh can feed its attributes
    bool placesAttributes = false;  // the vertex source says "layout": no bindings of ours

    bool linkedAtAll = false;    // GL linked it (locations can be asked)
    int activeAttributes = 0;    // GL's count, the program's own and built-in ones alike
    unsigned attributeMask = 0;  // bit i: a mesh feeds location i
    AttributeLayout attributeLayout = 0;
    ShaderHandles handles;
    std::vector<ShaderVariable> attributes;
    std::vector<ShaderVariable> uniforms;
};
