// Tests of the GL calls of the real game's start-up and of one frame, counted by name through
// the GL table.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <memory>
#include <string>

#include "app/Renderer.h"
#include "game/AssetManifest.h"
#include "game/Game.h"
#include "gl/GLFunctions.h"
#include "support/GlCallCounter.h"
#include "support/GlContext.h"
#include "support/GlTestFunctions.h"

using namespace GLFunctions;
using namespace GLTestFunctions;

namespace {

// Instances of one group within the drawing radius, decided as the render decides it.
template <typename Positions>
long drawnWithin(const Positions& positions, const Vector2& offset, float radius) {
    long drawn = 0;
    for (const Vector3& p : positions) {
        const float x = p.x - offset.x;
        const float y = p.y - offset.y;
        drawn += x * x + y * y < radius * radius ? 1 : 0;
    }
    return drawn;
}

long grassTilesWithin(const Vector2& offset, float radius) {
    long drawn = 0;
    for (int i = -40; i < 40; ++i) {
        for (int j = -40; j < 40; ++j) {
            const float x = 0.0f - offset.x + static_cast<float>(i);
            const float y = 0.0f - offset.y + static_cast<float>(j);
            drawn += x * x + y * y < radius * radius ? 1 : 0;
        }
    }
    return drawn;
}

bool environmentHas(const char* name, const char* text) {
    const char* value = std::getenv(name);
    return value != nullptr && std::strstr(value, text) != nullptr;
}

}  // namespace

// Run by ctest on the GL 3.0 context and again on the GL 2.1 fallback, with and without
// vertex array objects (tests/CMakeLists.txt sets Mesa's overrides for those runs).
TEST(FrameCalls, StartUpFrameDrawsEachInstanceWithAHandfulOfBinds) {
    GlContext::get().useFramebuffer(1280, 720);
    const bool legacy = environmentHas("MESA_GL_VERSION_OVERRIDE", "2.1");
    const bool withoutVertexArrays =
        environmentHas("MESA_EXTENSION_OVERRIDE", "-GL_ARB_vertex_array_object");
    // Without these the runs could all take the same path and prove one of them only.
    if (legacy) {
        ASSERT_EQ(renderer.getGLVersion(), 21);
    } else {
        ASSERT_GE(renderer.getGLVersion(), 30);
    }
    ASSERT_EQ(renderer.hasVertexArrays(), !withoutVertexArrays);

    auto game = std::make_unique<Game>();
    ASSERT_TRUE(game->init());
    game->resize(1280, 720);
    game->render();  // the first frame also enables the attribute arrays once

    const Level& level = game->getLevel();
    const Vector2 offset = game->getCameraRig().getGroundOffset();
    const float radius = game->getCameraRig().getTerrainRay() + 15.0f;
    const long grass = grassTilesWithin(offset, radius);
    const long instances = drawnWithin(level.getTreePositions(), offset, radius) +
                           drawnWithin(level.getWallPositions(), offset, radius) +
                           drawnWithin(level.getTallWallPositions(), offset, radius) +
                           drawnWithin(level.getWoodPositions(), offset, radius) +
                           drawnWithin(level.getFloorWoodPositions(), offset, radius);
    const long draws = 1 + 1 + instances;  // the backdrop, the grass disc, the level
    ASSERT_GT(grass, 2000);
    ASSERT_GT(instances, 100);
    // The disc's cells are the ones the level's test keeps.
    EXPECT_EQ(static_cast<long>(game->getGrassField().getChosenCells().size()), grass);

    GlCallCounter counter;
    game->render();
    const std::string calls = counter.report();

    // Per drawn instance: its draw and its model-view matrix; the grass disc is one of them,
    // with its origin.
    EXPECT_EQ(counter.count("glDrawElements"), draws) << calls;
    EXPECT_EQ(counter.count("glUniformMatrix4fv"), draws + 2) << calls;  // + two "projMat"
    EXPECT_EQ(counter.count("glUniform2f"), 1) << calls;
    EXPECT_EQ(counter.count("glUniform1f"), 1) << calls;
    EXPECT_EQ(counter.count("glClear"), 1) << calls;
    EXPECT_EQ(counter.count("glDepthMask"), 2) << calls;

    // Binds when something changes: the backdrop's, the grass's and three level textures;
    // the terrain program and back; seven meshes (the backdrop, the grass disc and five).
    constexpr long meshes = 7;
    EXPECT_LE(counter.count("glBindTexture"), 5) << calls;
    EXPECT_LE(counter.count("glUseProgram"), 2) << calls;
    long binds = counter.count("glBindTexture") + counter.count("glUseProgram");
    if (renderer.hasVertexArrays()) {
        EXPECT_LE(counter.count("glBindVertexArray"), meshes) << calls;
        binds += counter.count("glBindVertexArray");
    } else {
        EXPECT_LE(counter.count("glBindBuffer"), meshes * 4) << calls;
        EXPECT_LE(counter.count("glVertexAttribPointer"), meshes * 3) << calls;
        binds += counter.count("glBindBuffer") + counter.count("glVertexAttribPointer");
    }
    // Nothing else: no location is asked for, no attribute array switched, no index
    // rewritten while the ground stands still.
    const long perInstance = counter.count("glDrawElements") + counter.count("glUniformMatrix4fv") +
                             counter.count("glUniform2f");
    const long perFrame =
        counter.count("glUniform1f") + counter.count("glClear") + counter.count("glDepthMask");
    EXPECT_EQ(counter.total(), perInstance + perFrame + binds) << calls;
    // About 350 in all: a draw and a matrix a level instance (their number varies with the
    // random trees), and some 70 more at most for the backdrop, the disc, the frame's own
    // calls and the binds (about 50 of them without vertex array objects).
    EXPECT_LE(counter.total(), 2 * instances + 70) << calls;
    std::printf("%s context, %s: %ld GL calls\n%s", legacy ? "GL 2.1" : "GL 3.0",
                renderer.hasVertexArrays() ? "vertex array objects" : "no vertex array objects",
                counter.total(), calls.c_str());

    // The ground moves under the camera: the disc's cells are chosen again and written once,
    // and drawn in the same one draw.
    const Vector2 shifted(offset.x + 0.25f, offset.y - 2.5f);
    game->setGroundOffset(shifted);
    const long still = counter.total();
    counter.reset();
    game->render();
    const std::string movedCalls = counter.report();
    const long movedInstances = drawnWithin(level.getTreePositions(), shifted, radius) +
                                drawnWithin(level.getWallPositions(), shifted, radius) +
                                drawnWithin(level.getTallWallPositions(), shifted, radius) +
                                drawnWithin(level.getWoodPositions(), shifted, radius) +
                                drawnWithin(level.getFloorWoodPositions(), shifted, radius);
    EXPECT_EQ(counter.count("glBufferSubData"), 1) << movedCalls;
    EXPECT_EQ(counter.count("glDrawElements"), 2 + movedInstances) << movedCalls;
    EXPECT_EQ(static_cast<long>(game->getGrassField().getChosenCells().size()),
              grassTilesWithin(shifted, radius));
    // The rewrite: the index buffer bound where no mesh's binding changes, its data, the
    // mesh bound again.
    EXPECT_LE(counter.total(), still + 2 * (movedInstances - instances) + 4) << movedCalls;
}

// A whole start-up, as the entry point runs it: every GL call from the fixed state to the last
// asset goes through the table, and each asset costs its own few calls, once. (Run on the
// three contexts, as above.)
TEST(FrameCalls, WholeStartUpIsCountedAndEachAssetCostsItsCalls) {
    GlContext::get().useFramebuffer(1280, 720);
    const long textures = static_cast<long>(std::size(AssetManifest::textures));
    const long meshes = static_cast<long>(std::size(AssetManifest::meshes));
    const long programs = static_cast<long>(std::size(AssetManifest::shaders));
    long animated = 0;  // meshes with keyframes get three pose buffers besides
    for (const MeshAsset& asset : AssetManifest::meshes) {
        Mesh mesh;
        mesh.load(asset.path);
        animated += mesh.getAnimation() != nullptr ? 1 : 0;
    }

    GlCallCounter counter;
    renderer.setViewport(0, 0, 1280, 720);
    ASSERT_TRUE(renderer.initRenderState());
    auto game = std::make_unique<Game>();
    ASSERT_TRUE(game->init());
    game->resize(1280, 720);
    const std::string calls = counter.report();

    // The fixed state, set once.
    EXPECT_EQ(counter.count("glEnable"), 3) << calls;
    EXPECT_EQ(counter.count("glClearColor"), 1) << calls;
    EXPECT_EQ(counter.count("glDepthFunc"), 1) << calls;
    EXPECT_EQ(counter.count("glBlendFunc"), 1) << calls;
    EXPECT_EQ(counter.count("glActiveTexture"), 1) << calls;
    EXPECT_EQ(counter.count("glViewport"), 2) << calls;  // before the assets, and at resize
    // What the context is, asked once: its version, and a legacy context's extensions.
    EXPECT_EQ(counter.count("glGetString"), renderer.getGLVersion() >= 30 ? 1 : 2) << calls;

    // Each texture: a name, one upload, its parameters.
    EXPECT_EQ(counter.count("glGenTextures"), textures) << calls;
    EXPECT_EQ(counter.count("glTexImage2D"), textures) << calls;
    EXPECT_LE(counter.count("glTexParameteri"), 8 * textures) << calls;
    // Each mesh, and the grass disc's: three vertex buffers and an index buffer, filled once.
    EXPECT_EQ(counter.count("glBufferData"), 4 * (meshes + 1) + 3 * animated) << calls;
    EXPECT_EQ(counter.count("glBufferSubData"), 0) << calls;
    EXPECT_EQ(counter.count("glGenVertexArrays"), renderer.hasVertexArrays() ? meshes + 1 : 0)
        << calls;
    // Each program: two stages compiled, one link; one made current.
    EXPECT_EQ(counter.count("glCreateProgram"), programs) << calls;
    EXPECT_EQ(counter.count("glCompileShader"), 2 * programs) << calls;
    EXPECT_EQ(counter.count("glLinkProgram"), programs) << calls;
    EXPECT_EQ(counter.count("glUseProgram"), 1) << calls;
    // Nothing is drawn before the first frame.
    EXPECT_EQ(counter.count("glDrawElements"), 0) << calls;
    EXPECT_LE(counter.total(), 400) << calls;
    std::printf("start-up: %ld GL calls\n%s", counter.total(), calls.c_str());
}
