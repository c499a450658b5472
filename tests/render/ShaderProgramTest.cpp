// Tests of ShaderProgram on real GL: messages, locations, attribute arrays and uniforms.
#include <gtest/gtest.h>

#include <string>

#include "gl/GLFunctions.h"
#include "render/ShaderProgram.h"
#include "support/CapturedStream.h"
#include "support/Fifo.h"
#include "support/GlContext.h"
#include "support/GlQueries.h"
#include "support/ScratchDir.h"
#include "support/TestImages.h"
#include "support/TestShaders.h"

using namespace GLFunctions;

namespace {

// The tests below rely on this pair linking against terrainUniforms, with inVertex, inTexCoord and
// inNormal as attributes and with mvMat, projMat, pos and terrainRay in use but finalMatrix
// unused.
const char* const vertexSource = TestShaders::vertex;
const char* const fragmentSource = TestShaders::fragment;

// The same program without inTexCoord: the linker has no such attribute.
const char* const vertexWithoutUvs = R"(#version 130
in vec3 inVertex;
in vec3 inNormal;
uniform mat4 mvMat;
uniform mat4 projMat;
out vec3 colour;
void main() {
    colour = inNormal;
    gl_Position = projMat * mvMat * vec4(inVertex, 1.0);
}
)";

// Each row holds a name, a location starting at 0 that the tests later read back as GL's own, and
// a float count: 16 for the matrices, 2 for pos, 1 for terrainRay.
const ShaderVariable terrainUniforms[] = {
    {"finalMatrix", 0, 16}, {"mvMat", 0, 16},     {"projMat", 0, 16},
    {"pos", 0, 2},          {"terrainRay", 0, 1},
};

// The two matrices every vertex source in these tests declares; callers pass 2 as the count.
const ShaderVariable basicUniforms[] = {{"mvMat", 0, 16}, {"projMat", 0, 16}};

// A null source writes no file for that stage, so a test can leave one file missing. The result is
// the base path without extension, which load takes and to which the error messages append ".vert"
// or ".frag".
std::string writePair(const ScratchDir& dir, const std::string& name, const char* vertex,
                      const char* fragment) {
    if (vertex != nullptr) {
        writeFile(dir.path(name + ".vert"), std::string(vertex));
    }
    if (fragment != nullptr) {
        writeFile(dir.path(name + ".frag"), std::string(fragment));
    }
    return dir.path(name);
}

// loaded is load's result and linked is compileAndLink's. out and err hold everything both calls
// wrote to standard output and standard error.
struct Output {
    std::string out;
    std::string err;
    bool loaded = false;
    bool linked = false;
};

// load, setVariables and compileAndLink with both streams captured.
Output build(ShaderProgram& program, const std::string& base, const ShaderVariable* uniforms,
             unsigned count) {
    Output result;
    // Descriptors 1 and 2 are standard output and standard error. Both are captured before load,
    // so a load failure's message lands in err.
    CapturedStream out(1);
    CapturedStream err(2);
    result.loaded = program.load(base);
    // This runs even when load failed, so compileAndLink's messages after a missing file are
    // captured too, as MissingFileCompileAndLinkFailuresArePrinted expects.
    program.setVariables(uniforms, count);
    result.linked = program.compileAndLink();
    result.err = err.finish();
    result.out = out.finish();
    return result;
}

// build with the basic uniforms, for a vertex source beside the usual fragment shader.
Output buildVertex(ShaderProgram& program, const ScratchDir& dir, const std::string& name,
                   const char* vertex) {
    // The fragment source and basicUniforms are fixed here, so only the vertex stage varies
    // between callers.
    return build(program, writePair(dir, name, vertex, fragmentSource), basicUniforms, 2);
}

}  // namespace

TEST(ShaderProgram, UseResolvesLocationsAndEnablesAttributeArrays) {
    GlContext::get();
    ScratchDir dir;
    ShaderProgram program;
    const Output built =
        build(program, writePair(dir, "terrain", vertexSource, fragmentSource), terrainUniforms, 5);
    EXPECT_TRUE(built.loaded);
    EXPECT_TRUE(built.linked);
    EXPECT_EQ(built.out, "");
    EXPECT_EQ(built.err, "");

    // The attribute table lists inVertex, inTexCoord and inNormal in that order, whatever order
    // the linker gives them; index 1 is inTexCoord with 2 components.
    const auto& attributes = program.getAttributes();
    ASSERT_EQ(attributes.size(), 3u);
    EXPECT_EQ(attributes[0].name, "inVertex");
    EXPECT_EQ(attributes[1].size, 2);
    EXPECT_EQ(attributes[2].name, "inNormal");

    program.use();
    EXPECT_EQ(ShaderProgram::current, &program);
    GLint inUse = 0;
    glGetIntegerv(GL_CURRENT_PROGRAM, &inUse);
    const GLuint name = program.getHandles().program;
    EXPECT_EQ(static_cast<GLuint>(inUse), name);
    for (const ShaderVariable& row : attributes) {
        // The location must equal GL's own before it is checked to be non-negative. A -1 would
        // pass the first check in a program lacking the attribute, so the second one catches it.
        EXPECT_EQ(row.location, glGetAttribLocation(name, row.name.c_str())) << row.name;
        ASSERT_GE(row.location, 0) << row.name;
        EXPECT_TRUE(GlQueries::isAttribArrayEnabled(static_cast<GLuint>(row.location)));
    }
    // finalMatrix is declared but unused, so GL gives -1; so does a name not in the table.
    EXPECT_EQ(program.uniformLocation("finalMatrix"), -1);
    EXPECT_EQ(program.uniformLocation("mvMat"), glGetUniformLocation(name, "mvMat"));
    EXPECT_GE(program.uniformLocation("terrainRay"), 0);
    EXPECT_EQ(program.uniformLocation("nothing"), -1);
    // Lookup is by exact, case-sensitive name.
    EXPECT_EQ(program.uniformLocation("MVMAT"), -1);

    // Using it again while current re-enables its arrays and keeps the same locations.
    program.use();
    for (const ShaderVariable& row : attributes) {
        EXPECT_TRUE(GlQueries::isAttribArrayEnabled(static_cast<GLuint>(row.location)));
    }

    // Uniforms land untransposed, in the matrix's storage order.
    Matrix4 m;
    // Each value is distinct, 0.5 through 15.5, so a transposed upload would show: element 1 would
    // read 4.5 instead of 1.5.
    for (int i = 0; i < 16; ++i) {
        m[i] = static_cast<float>(i) + 0.5f;
    }
    program.setUniformMatrix4("projMat", m);
    program.setUniform1f("terrainRay", 42.25f);
    program.setUniform2f("pos", Vector2(-3.0f, 7.5f));
    EXPECT_EQ(GlQueries::uniformFloats(name, program.uniformLocation("projMat"), 16),
              std::vector<float>(m.m, m.m + 16));
    EXPECT_EQ(GlQueries::uniformFloats(name, program.uniformLocation("terrainRay"), 1),
              std::vector<float>{42.25f});
    EXPECT_EQ(GlQueries::uniformFloats(name, program.uniformLocation("pos"), 2),
              (std::vector<float>{-3.0f, 7.5f}));
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

// The full program enables three arrays. Using partial afterwards must disable the one it does not
// read, not just enable its own.
TEST(ShaderProgram, SwitchingProgramsHandsOverTheAttributeArrays) {
    GlContext::get();
    ScratchDir dir;
    ShaderProgram full;
    ShaderProgram partial;
    buildVertex(full, dir, "full", vertexSource);
    const std::string partialBase = writePair(dir, "partial", vertexWithoutUvs, fragmentSource);
    const Output partialBuilt = build(partial, partialBase, basicUniforms, 2);
    // Linked, but the mesh's uvs have nowhere to go: said once, at link time.
    EXPECT_TRUE(partialBuilt.linked);
    EXPECT_EQ(partialBuilt.err,
              partialBase + ": the linked program has no active attribute \"inTexCoord\"\n");

    full.use();
    partial.use();
    EXPECT_EQ(ShaderProgram::current, &partial);
    // Row 1 stays in the table as inTexCoord even though this program lacks it, with location -1.
    EXPECT_EQ(partial.getAttributes()[1].location, -1);  // no inTexCoord in this program
    int enabled = 0;
    // Only inVertex and inNormal may be left enabled among the first 8 indices.
    for (GLuint index = 0; index < 8; ++index) {
        enabled += GlQueries::isAttribArrayEnabled(index) ? 1 : 0;
    }
    EXPECT_EQ(enabled, 2);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

TEST(ShaderProgram, MissingFileCompileAndLinkFailuresArePrinted) {
    GlContext::get();
    ScratchDir dir;

    // No fragment file: the path on standard error, the compile failure on standard output.
    ShaderProgram noFragment;
    // The null fragment leaves nofrag.frag unwritten, so load fails on that file alone.
    const std::string base = writePair(dir, "nofrag", vertexSource, nullptr);
    const Output missing = build(noFragment, base, basicUniforms, 2);
    EXPECT_FALSE(missing.loaded);
    EXPECT_FALSE(missing.linked);
    // One problem, one line: the game's words, then the reason.
    EXPECT_EQ(missing.err, "Could not load shader: " + base +
                               ".frag (cannot open: No such file or directory)\n");
    EXPECT_EQ(missing.out.rfind("Could not compile fragmentShader 35632:\n", 0), 0u) << missing.out;
    // The vertex stage is still compiled and keeps its handle, and the missing stage's handle
    // stays 0.
    EXPECT_EQ(noFragment.getHandles().fragmentShader, 0u);
    EXPECT_NE(noFragment.getHandles().vertexShader, 0u);

    // A vertex shader that does not compile: its log after the header line, then the link.
    ShaderProgram broken;
    const Output syntax =
        buildVertex(broken, dir, "broken", "#version 130\nvoid main() { oops }\n");
    EXPECT_TRUE(syntax.loaded);
    EXPECT_FALSE(syntax.linked);
    EXPECT_EQ(syntax.out.rfind("Could not compile vertexShader 35633:\n", 0), 0u) << syntax.out;
    EXPECT_NE(syntax.out.find("error"), std::string::npos);
    // A stage that fails to compile leaves its handle at 0.
    EXPECT_EQ(broken.getHandles().vertexShader, 0u);

    // Both compile, but the vertex stage has no main().
    ShaderProgram unlinked;
    const Output link = buildVertex(unlinked, dir, "unlinked", "#version 130\nvoid helper() {}\n");
    EXPECT_TRUE(link.loaded);
    EXPECT_FALSE(link.linked);
    // A link failure prints exactly this one line on standard output and nothing on standard
    // error.
    EXPECT_EQ(link.out, "programme non linke\n");
    EXPECT_EQ(link.err, "");
}

// Destroying the program that is in use must clear both ShaderProgram::current and GL's current
// program, so no later call reaches a deleted program.
TEST(ShaderProgram, DestroyedCurrentProgramIsNoLongerCurrent) {
    GlContext::get();
    ScratchDir dir;
    const std::string base = writePair(dir, "p", vertexSource, fragmentSource);
    {
        ShaderProgram temporary;
        build(temporary, base, basicUniforms, 2);
        temporary.use();
        EXPECT_EQ(ShaderProgram::current, &temporary);
    }
    EXPECT_EQ(ShaderProgram::current, nullptr);
    GLint inUse = -1;
    glGetIntegerv(GL_CURRENT_PROGRAM, &inUse);
    EXPECT_EQ(inUse, 0);

    ShaderProgram next;
    build(next, base, basicUniforms, 2);
    next.use();  // must not touch the destroyed program's table
    EXPECT_EQ(ShaderProgram::current, &next);
}

TEST(ShaderProgram, SettersForAnUnknownNameChangeNoUniform) {
    GlContext::get();
    ScratchDir dir;
    ShaderProgram program;
    build(program, writePair(dir, "terrain", vertexSource, fragmentSource), terrainUniforms, 5);
    program.use();
    const GLuint name = program.getHandles().program;

    // Give every live uniform a known value, then write through names the table lacks, once
    // with each setter so that whatever type sits at location 0 would be hit.
    Matrix4 projection;
    Matrix4 modelView;
    for (int i = 0; i < 16; ++i) {
        projection[i] = static_cast<float>(i) + 0.25f;
        modelView[i] = static_cast<float>(i) - 0.75f;
    }
    program.setUniformMatrix4("projMat", projection);
    program.setUniformMatrix4("mvMat", modelView);
    program.setUniform1f("terrainRay", 42.25f);
    program.setUniform2f("pos", Vector2(-3.0f, 7.5f));
    ASSERT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    // Unless some table uniform sits at location 0, a setter that wrote an unknown name to
    // location 0 would go unnoticed.
    bool locationZeroUsed = false;
    for (const ShaderVariable& row : program.getUniforms()) {
        locationZeroUsed = locationZeroUsed || row.location == 0;
    }
    ASSERT_TRUE(locationZeroUsed) << "no table uniform at location 0: the test would prove nothing";

    // Zero differs from every value set above: 0.25 up, -0.75 up, 42.25, -3 and 7.5. Any write
    // that landed would therefore change a read-back.
    Matrix4 zero;
    for (int i = 0; i < 16; ++i) {
        zero[i] = 0.0f;
    }
    // These names differ from table names only in case, or not at all like them. Since lookup is
    // exact, none of them may reach a uniform.
    program.setUniformMatrix4("projmat", zero);
    program.setUniform1f("terrainray", 0.0f);
    program.setUniform2f("position", Vector2(0.0f, 0.0f));
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));

    // Locations come from GL directly rather than from the program's table, so the check does not
    // depend on the lookup under test.
    EXPECT_EQ(GlQueries::uniformFloats(name, glGetUniformLocation(name, "projMat"), 16),
              std::vector<float>(projection.m, projection.m + 16));
    EXPECT_EQ(GlQueries::uniformFloats(name, glGetUniformLocation(name, "mvMat"), 16),
              std::vector<float>(modelView.m, modelView.m + 16));
    EXPECT_EQ(GlQueries::uniformFloats(name, glGetUniformLocation(name, "terrainRay"), 1),
              std::vector<float>{42.25f});
    EXPECT_EQ(GlQueries::uniformFloats(name, glGetUniformLocation(name, "pos"), 2),
              (std::vector<float>{-3.0f, 7.5f}));
}

TEST(ShaderProgram, UnreadableSourcesNameTheFileAndTheReason) {
    GlContext::get();
    ScratchDir files;
    const std::string vertex(vertexSource);
    struct Case {
        const char* what;
        std::string base;
        std::string reason;  // in brackets after "Could not load shader: <base>.vert"
    };
    // Each base path gets a .vert that exists but cannot be read as shader text: a directory, a
    // link to an endless device, a FIFO, and NUL bytes.
    files.makeDirectory("dir.vert");
    files.makeSymlink("zero.vert", "/dev/zero");
    makeFifo(files, "fifo.vert");
    files.write("nul.vert", std::string(64, '\0'));
    // The NUL follows the whole source, so its offset equals vertex.size(). For a source of 300
    // bytes, the message would say offset 300.
    files.write("late.vert", vertex + std::string(1, '\0') + "garbage");
    const std::vector<Case> cases = {
        {"directory", files.path("dir"), "not a regular file (a directory)"},
        {"endless device", files.path("zero"), "not a regular file (a character device)"},
        {"FIFO", files.path("fifo"), "not a regular file (a FIFO)"},
        {"only NUL bytes", files.path("nul"),
         "holds a NUL byte at offset 0; a shader source is text"},
        {"NUL after the source", files.path("late"),
         "holds a NUL byte at offset " + std::to_string(vertex.size()) +
             "; a shader source is text"},
    };
    for (const Case& c : cases) {
        // The last path component, such as "dir", gets a real .frag beside it, so only the vertex
        // file fails to load.
        files.write(c.base.substr(c.base.rfind('/') + 1) + ".frag", fragmentSource);
        ShaderProgram program;
        const Output result = build(program, c.base, basicUniforms, 2);
        EXPECT_FALSE(result.loaded) << c.what;
        // One line per file: the path with ".vert", then the reason in brackets.
        EXPECT_EQ(result.err, "Could not load shader: " + c.base + ".vert (" + c.reason + ")\n")
            << c.what;
    }
}

TEST(ShaderProgram, AUniformTheProgramLacksIsReportedOnceOnItsFirstWrite) {
    GlContext::get();
    ScratchDir dir;
    ShaderProgram program;
    const std::string base = writePair(dir, "flat", vertexWithoutUvs, fragmentSource);
    // The table names pos and finalMatrix, but this program declares neither.
    build(program, base, terrainUniforms, 5);  // the table names pos, the program has none
    program.use();

    CapturedStream err(2);
    // Three frames write pos each time, yet the message must appear once, on its first write;
    // mvMat exists, so it says nothing.
    for (int frame = 0; frame < 3; ++frame) {
        program.setUniformMatrix4("mvMat", Matrix4());
        program.setUniform2f("pos", Vector2(1.0f, 2.0f));
        program.setUniform1f("unknown", 1.0f);  // not in the table: nothing to report
    }
    // finalMatrix is missing too, but nothing sets it, so nothing is said of it.
    EXPECT_EQ(err.finish(), base + ": the linked program has no active uniform \"pos\"\n");
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}
