// Tests of shader pairs as a player or modder writes them, drawn on real GL: attributes placed
// by the source, a program that positions from inTexCoord alone, comments before #version,
// compile logs that name the file's own lines, and a pair that does not build.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "app/Renderer.h"
#include "assets/Mesh.h"
#include "gl/GLFunctions.h"
#include "render/ShaderProgram.h"
#include "support/CapturedStream.h"
#include "support/GlContext.h"
#include "support/GlTestFunctions.h"
#include "support/ScratchDir.h"
#include "support/TestImages.h"

using namespace GLFunctions;
using namespace GLTestFunctions;

namespace {

constexpr std::uint32_t white = 0xffffffffu;
constexpr std::uint32_t red = 0xff0000ffu;
constexpr std::uint32_t blue = 0x0000ffffu;

const ShaderVariable uniforms[] = {{"mvMat", 0, 16}, {"projMat", 0, 16}};

// The colour of the vertices, from inNormal, as the game's own programs take it.
const char* const colourFragment = R"(varying vec3 colour;
void main() { gl_FragColor = vec4(colour, 1.0); }
)";

struct Built {
    std::string out;
    std::string err;
    bool ok = false;
};

// Writes the pair under dir and builds it as the game does, both streams captured.
Built build(ShaderProgram& program, const ScratchDir& dir, const std::string& name,
            const std::string& vertex, const std::string& fragment) {
    writeFile(dir.path(name + ".vert"), vertex);
    writeFile(dir.path(name + ".frag"), fragment);
    Built built;
    CapturedStream out(1);
    CapturedStream err(2);
    program.load(dir.path(name));
    program.setVariables(uniforms, 2);
    built.ok = program.compileAndLink();
    built.err = err.finish();
    built.out = out.finish();
    return built;
}

// The left half of the viewport, red, as positions; the uvs map the right half, the colours
// are red. A program fed the wrong buffer draws somewhere else, or nothing.
void makeLeftHalf(Mesh& mesh) {
    const float corners[4][2] = {{-1, -1}, {0, -1}, {0, 1}, {-1, 1}};
    const float uvs[4][2] = {{0, -1}, {1, -1}, {1, 1}, {0, 1}};
    for (int k = 0; k < 4; ++k) {
        mesh.addVertex(corners[k][0], corners[k][1], 0.0f);
        mesh.addUv(uvs[k][0], uvs[k][1]);
        mesh.addColor(1.0f, 0.0f, 0.0f);
    }
    mesh.addTriangle(0, 1, 2);
    mesh.addTriangle(0, 2, 3);
    mesh.updateCounts();
    mesh.upload();
}

Matrix4 identity() {
    Matrix4 m;
    setIdentity(m);
    return m;
}

// One frame: cleared to white, the mesh drawn with the program.
void drawFrame(ShaderProgram& program, Mesh& mesh) {
    renderer.clear();
    program.use();
    program.setUniformMatrix4("projMat", identity());
    mesh.draw(identity());
}

bool glslAtLeast(int major, int minor) {
    const char* text = reinterpret_cast<const char*>(glGetString(GL_SHADING_LANGUAGE_VERSION));
    int ma = 0;
    int mi = 0;
    return text != nullptr && std::sscanf(text, "%d.%d", &ma, &mi) == 2 &&
           ma * 100 + mi >= major * 100 + minor;
}

class ModdedShaders : public ::testing::Test {
protected:
    void SetUp() override {
        GlContext::get().useFramebuffer(32, 32);
        makeLeftHalf(mesh);
    }
    void TearDown() override {
        glUseProgram(0);
        ShaderProgram::clearCurrent();
        EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    }
    std::uint32_t pixel(int x, int y) const { return GlContext::get().pixel(x, y); }

    ScratchDir dir;
    Mesh mesh;
};

}  // namespace

// The source's own "layout(location = ...)" wins over the game's bindings: the mesh feeds the
// locations the linked program has, in any order, whether the source places one attribute or
// all three.
TEST_F(ModdedShaders, AttributesPlacedByTheSourceAreFedWhereTheyAre) {
    if (!glslAtLeast(3, 30)) {
        GTEST_SKIP() << "no GLSL 3.30 on this context";
    }
    const std::string fragment =
        "#version 330\nin vec3 colour;\nout vec4 fragColour;\n"
        "void main() { fragColour = vec4(colour, 1.0); }\n";
    const std::string body =
        "uniform mat4 mvMat;\nuniform mat4 projMat;\nout vec3 colour;\n"
        "void main() {\n"
        "    colour = inNormal + vec3(inTexCoord * 0.001, 0.0);\n"
        "    gl_Position = projMat * mvMat * vec4(inVertex, 1.0);\n"
        "}\n";
    const struct {
        const char* what;
        std::string declarations;
    } cases[] = {
        {"inVertex alone placed, at 2",
         "layout(location = 2) in vec3 inVertex;\nin vec2 inTexCoord;\nin vec3 inNormal;\n"},
        {"all three placed, in another order",
         "layout(location = 1) in vec3 inNormal;\nlayout(location = 0) in vec2 inTexCoord;\n"
         "layout(location = 2) in vec3 inVertex;\n"},
        {"far locations",
         "layout(location = 7) in vec3 inVertex;\nlayout(location = 5) in vec2 inTexCoord;\n"
         "layout(location = 3) in vec3 inNormal;\n"},
    };
    for (const auto& c : cases) {
        ShaderProgram program;
        const Built built =
            build(program, dir, "placed", "#version 330\n" + c.declarations + body, fragment);
        EXPECT_TRUE(built.ok) << c.what << built.out << built.err;
        EXPECT_EQ(built.out + built.err, "") << c.what;
        drawFrame(program, mesh);
        EXPECT_EQ(pixel(4, 16), red) << c.what;
        EXPECT_EQ(pixel(12, 4), red) << c.what;
        EXPECT_EQ(pixel(28, 16), white) << c.what;
        EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR)) << c.what;
    }

    // Two attributes at one location cannot both be fed: refused, in one line, and never
    // drawn with.
    ShaderProgram aliased;
    const Built built = build(aliased, dir, "aliased",
                              "#version 330\nlayout(location = 1) in vec3 inVertex;\n"
                              "in vec2 inTexCoord;\nlayout(location = 1) in vec3 inNormal;\n" +
                                  body,
                              fragment);
    EXPECT_FALSE(built.ok);
    EXPECT_EQ(built.err, dir.path("aliased") +
                             ": the attributes \"inVertex\" and \"inNormal\" share location 1; "
                             "the program is not used\n");
    drawFrame(aliased, mesh);
    EXPECT_EQ(pixel(4, 16), white);
}

// A program that reads no inVertex at all, placing its vertices by inTexCoord: it is drawn
// with, and says once which of the mesh's attributes it leaves unread.
TEST_F(ModdedShaders, AProgramPositioningFromTexCoordAloneDraws) {
    const std::string vertex =
        "attribute vec2 inTexCoord;\nuniform mat4 mvMat;\nuniform mat4 projMat;\n"
        "void main() { gl_Position = projMat * mvMat * vec4(inTexCoord, 0.0, 1.0); }\n";
    const std::string fragment = "void main() { gl_FragColor = vec4(0.0, 0.0, 1.0, 1.0); }\n";
    ShaderProgram program;
    const Built built = build(program, dir, "uvs", vertex, fragment);
    EXPECT_TRUE(built.ok) << built.out;
    EXPECT_EQ(built.err, dir.path("uvs") +
                             ": the linked program has no active attribute \"inVertex\", "
                             "\"inNormal\"\n");
    for (int frame = 0; frame < 2; ++frame) {
        drawFrame(program, mesh);
        EXPECT_EQ(pixel(20, 16), blue);  // the uvs' right half
        EXPECT_EQ(pixel(4, 16), white);  // not the positions' left half
    }
}

// Whether a source names its version, as the GLSL specifications allow it to: after white
// space and comments only.
TEST(ShaderVersionLine, NamedAfterCommentsAndBlankLinesOnly) {
    const struct {
        const char* source;
        bool names;
    } cases[] = {
        {"#version 120\nvoid main() {}\n", true},
        {"\n\n   #version 330\n", true},
        {"// a note\n#version 330 core\n", true},
        {"/* a note\n   over lines */ #version 100\n", true},
        {"\t# \tversion 300 es\n", true},
        {"#version", true},
        {"", false},
        {"void main() {}\n#version 120\n", false},
        {"// #version 330\nvoid main() {}\n", false},
        {"/* #version 330 */ void main() {}\n", false},
        {"/* never closed #version 330\n", false},
        {"// only a comment", false},
        {"#versions 120\n", false},
        {"#define X 1\n#version 120\n", false},
        {"#\nversion 120\n", false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ShaderProgram::namesVersion(c.source), c.names) << '"' << c.source << '"';
    }
}

// A file with comments and blank lines before its #version compiles as written, with no
// second version line in front; one without gets the version line, and both draw.
TEST_F(ModdedShaders, CommentsBeforeTheVersionLineAreTheFilesOwn) {
    const std::string vertex =
        "// A modder's note on line 1.\n"
        "/* More of it,\n   over two lines. */\n"
        "\n"
        "#version 120\n"
        "attribute vec3 inVertex;\nattribute vec2 inTexCoord;\nattribute vec3 inNormal;\n"
        "uniform mat4 mvMat;\nuniform mat4 projMat;\nvarying vec3 colour;\n"
        "void main() {\n"
        "    colour = inNormal + vec3(inTexCoord * 0.001, 0.0);\n"
        "    gl_Position = projMat * mvMat * vec4(inVertex, 1.0);\n"
        "}\n";
    ShaderProgram program;
    const Built built = build(program, dir, "noted", vertex, colourFragment);
    EXPECT_TRUE(built.ok);
    EXPECT_EQ(built.out + built.err, "");
    drawFrame(program, mesh);
    EXPECT_EQ(pixel(4, 16), red);
    EXPECT_EQ(pixel(28, 16), white);
}

// A compile log names the line of the file, whether or not the game put a version line in
// front of it; on desktop GL and with the GLSL ES lines a browser's context gets alike.
TEST_F(ModdedShaders, ACompileLogNamesTheFilesOwnLine) {
    // "undeclared" is on line 5 of each file.
    const std::string unversioned =
        "// line 1\nattribute vec3 inVertex;\nvoid main() {\n"
        "    float x = 1.0;\n    undeclared = x;\n"
        "    gl_Position = vec4(inVertex, 1.0);\n}\n";
    const std::string versioned =
        "// line 1\n\n#version 120\nvoid main() {\n    undeclared = 1.0;\n"
        "    gl_Position = vec4(0.0);\n}\n";
    for (const std::string* vertex : {&unversioned, &versioned}) {
        ShaderProgram program;
        const Built built = build(program, dir, "wrong", *vertex, colourFragment);
        EXPECT_FALSE(built.ok);
        EXPECT_EQ(built.out.rfind("Could not compile vertexShader 35633:\n", 0), 0u) << built.out;
        // Mesa's "source:line(column)".
        EXPECT_NE(built.out.find("0:5("), std::string::npos) << built.out;
        EXPECT_EQ(built.out.find("0:6("), std::string::npos) << built.out;
    }

    // The GLSL ES lines, which Mesa compiles on a desktop context too: the vertex stage's and
    // the fragment stage's, whose precision line is one more.
    for (const bool fragmentStage : {false, true}) {
        const GLuint shader = glCreateShader(fragmentStage ? GL_FRAGMENT_SHADER : GL_VERTEX_SHADER);
        const GLchar* sources[2] = {ShaderProgram::versionPrelude(fragmentStage, true),
                                    "// line 1\nvoid main() {\n\n    undeclared = 1.0;\n}\n"};
        glShaderSource(shader, 2, sources, nullptr);
        glCompileShader(shader);
        char log[1024] = "";
        glGetShaderInfoLog(shader, sizeof log, nullptr, log);
        glDeleteShader(shader);
        EXPECT_NE(std::string(log).find("0:4("), std::string::npos) << fragmentStage << log;
    }
}

// A fragment stage that does not compile: its log and nothing more, once; the pair is never
// made GL's current program, frame after frame, and nothing is drawn with it.
TEST_F(ModdedShaders, APairThatDoesNotBuildIsNeverMadeCurrent) {
    const std::string vertex =
        "attribute vec3 inVertex;\nattribute vec2 inTexCoord;\nattribute vec3 inNormal;\n"
        "uniform mat4 mvMat;\nuniform mat4 projMat;\nvarying vec3 colour;\n"
        "void main() {\n    colour = inNormal + vec3(inTexCoord * 0.001, 0.0);\n"
        "    gl_Position = projMat * mvMat * vec4(inVertex, 1.0);\n}\n";
    ShaderProgram working;
    ASSERT_TRUE(build(working, dir, "working", vertex, colourFragment).ok);
    ShaderProgram broken;
    const Built built =
        build(broken, dir, "broken", vertex, "void main() { gl_FragColor = oops; }\n");
    EXPECT_FALSE(built.ok);
    EXPECT_FALSE(broken.isUsable());
    EXPECT_EQ(built.out.rfind("Could not compile fragmentShader 35632:\n", 0), 0u) << built.out;
    EXPECT_EQ(built.err, "");

    drawFrame(working, mesh);
    ASSERT_EQ(pixel(4, 16), red);
    CapturedStream out(1);
    CapturedStream err(2);
    for (int frame = 0; frame < 3; ++frame) {
        drawFrame(broken, mesh);
        EXPECT_EQ(ShaderProgram::current, &broken);
        GLint inUse = 0;
        glGetIntegerv(GL_CURRENT_PROGRAM, &inUse);
        EXPECT_EQ(static_cast<GLuint>(inUse), working.getHandles().program);
        EXPECT_EQ(pixel(4, 16), white);
        EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    }
    EXPECT_EQ(out.finish() + err.finish(), "");

    // Back to the working one, which draws as before.
    drawFrame(working, mesh);
    EXPECT_EQ(pixel(4, 16), red);
}
