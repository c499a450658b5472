// Tests of the grass disc's mesh: the cells it chooses, the triangles it hands GL, and the
// same picture from the one mesh as from a tile drawn cell by cell.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <limits>
#include <utility>
#include <vector>

#include "app/Renderer.h"
#include "game/AssetManifest.h"
#include "game/GameAssets.h"
#include "game/GrassField.h"
#include "gl/GLFunctions.h"
#include "math/Camera.h"
#include "render/ShaderProgram.h"
#include "support/GlCallCounter.h"
#include "support/GlContext.h"
#include "support/GlQueries.h"
#include "support/GlTestFunctions.h"

using namespace GLFunctions;
using namespace GLTestFunctions;
using AssetManifest::pathOf;

namespace {

// The cells the level's test keeps, by the float steps the game has always taken.
std::vector<std::uint16_t> cellsWithin(const Vector2& origin, float radius) {
    std::vector<std::uint16_t> cells;
    std::uint16_t cell = 0;
    for (int i = -40; i < 40; ++i) {
        for (int j = -40; j < 40; ++j, ++cell) {
            const float x = origin.x + static_cast<float>(i);
            const float y = origin.y + static_cast<float>(j);
            if (x * x + y * y < radius * radius) {
                cells.push_back(cell);
            }
        }
    }
    return cells;
}

// The game's quad tile with unused vertices after its own four: the same triangles, too many
// vertices for one mesh of every cell.
void makeLargeTile(const Mesh& quad, Mesh& large, int extraVertices) {
    const std::vector<float>& v = quad.getVertices();
    for (std::size_t k = 0; k + 2 < v.size(); k += 3) {
        large.addVertex(v[k], v[k + 1], v[k + 2]);
    }
    for (std::size_t k = 0; k + 1 < quad.getUvs().size(); k += 2) {
        large.addUv(quad.getUvs()[k], quad.getUvs()[k + 1]);
    }
    for (std::size_t k = 0; k + 2 < quad.getColors().size(); k += 3) {
        large.addColor(quad.getColors()[k], quad.getColors()[k + 1], quad.getColors()[k + 2]);
    }
    for (int e = 0; e < extraVertices; ++e) {
        large.addVertex(0.0f, 0.0f, 0.0f);
        large.addUv(0.0f, 0.0f);
        large.addColor(0.0f, 0.0f, 0.0f);
    }
    const std::vector<std::uint16_t>& i = quad.getIndices();
    for (std::size_t k = 0; k + 2 < i.size(); k += 3) {
        large.addTriangle(i[k], i[k + 1], i[k + 2]);
    }
    large.updateCounts();
    large.upload();
}

class GrassDisc : public ::testing::Test {
protected:
    void SetUp() override {
        GlContext::get().useFramebuffer(size, size);
        ASSERT_TRUE(quad.load(pathOf<&GameAssets::quadMesh>));
        quad.upload();
    }
    static constexpr int size = 256;
    Mesh quad;
};

}  // namespace

TEST_F(GrassDisc, ChoosesTheCellsTheLevelsTestKeeps) {
    GrassField field;
    field.build(quad, Vector2(0.5f, 0.5f));
    ASSERT_TRUE(field.isOneMesh());
    const Vector2 nan(std::numeric_limits<float>::quiet_NaN(), 0.0f);
    const struct {
        Vector2 origin;
        float radius;
    } cases[] = {
        {{0.0f, 0.0f}, 30.0f},      // the start-up view's disc
        {{0.37f, -12.9f}, 30.0f},   // a ground moved by a fraction
        {{0.0f, 0.0f}, 0.0f},       // no disc at all
        {{-3.25f, 7.5f}, 1.0f},     // one cell's centre exactly on the rim: not kept
        {{0.5f, 0.5f}, 1000.0f},    // every cell
        {{100.0f, 100.0f}, 20.0f},  // the grid far off the disc
        {nan, 30.0f},               // nothing compares below a NaN
    };
    for (const auto& c : cases) {
        field.choose(c.origin, c.radius);
        EXPECT_EQ(field.getChosenCells(), cellsWithin(c.origin, c.radius))
            << c.origin.x << ", " << c.origin.y << " r " << c.radius;
        EXPECT_EQ(field.getMesh().getDrawnIndexCount(),
                  static_cast<int>(6 * cellsWithin(c.origin, c.radius).size()));
    }
    field.choose(Vector2(0.5f, 0.5f), 1000.0f);
    EXPECT_EQ(field.getChosenCells().size(), 6400u);
}

// The mesh: cell (i, j)'s copy of the tile moved by (i - 0.5, j - 0.5), and in the index
// buffer exactly the chosen cells' triangles, rewritten only when the cells change.
TEST_F(GrassDisc, HandsGLTheChosenCellsTrianglesOnlyWhenTheyChange) {
    GrassField field;
    field.build(quad, Vector2(0.5f, 0.5f));
    const Mesh& mesh = field.getMesh();
    ASSERT_EQ(mesh.getVertexFloatCount(), 6400 * 4 * 3);
    ASSERT_EQ(mesh.getIndexCount(), 6400 * 6);
    // Cell number (i + 40) * 80 + (j + 40); the quad's vertex 2 is its corner (1, 1).
    const int cell = (3 + 40) * 80 + (-7 + 40);
    const float* corner = &mesh.getVertices()[static_cast<std::size_t>(cell * 4 + 2) * 3];
    EXPECT_EQ(corner[0], 3.5f);
    EXPECT_EQ(corner[1], -6.5f);
    EXPECT_EQ(corner[2], 0.0f);

    const Vector2 origin(0.25f, -0.75f);
    GlCallCounter counter;
    field.choose(origin, 20.0f);
    EXPECT_EQ(counter.count("glBufferSubData"), 1);
    field.choose(origin, 20.0f);  // the same place: nothing to do
    EXPECT_EQ(counter.count("glBufferSubData"), 1);
    field.choose(Vector2(0.25f, -0.7500001f), 20.0f);  // moved, but the same cells
    EXPECT_EQ(counter.count("glBufferSubData"), 1);

    std::vector<std::uint16_t> expected;
    for (const std::uint16_t c : cellsWithin(origin, 20.0f)) {
        for (const std::uint16_t k : quad.getIndices()) {
            expected.push_back(static_cast<std::uint16_t>(c * 4 + k));
        }
    }
    const std::vector<std::uint16_t> held =
        GlQueries::bufferShorts(renderer.getBuffer(mesh.getIndexBuffer()));
    ASSERT_GE(held.size(), expected.size());
    EXPECT_EQ(std::vector<std::uint16_t>(held.begin(), held.begin() + expected.size()), expected);
    EXPECT_EQ(mesh.getDrawnIndexCount(), static_cast<int>(expected.size()));
}

// The same tiles from one mesh in one draw as from a tile too large for one mesh, drawn cell
// by cell: each lands in the same place, bent the same way over the horizon.
TEST_F(GrassDisc, OneMeshDrawsWhatTheTileDrawsCellByCell) {
    GameAssets assets;
    for (const ShaderAsset& asset : AssetManifest::shaders) {
        if (asset.member == &GameAssets::terrainShader) {
            ASSERT_TRUE(GameAssets::buildShader(assets.terrainShader, asset));
        }
    }
    Mesh large;
    makeLargeTile(quad, large, 7);
    GrassField oneMesh;
    oneMesh.build(quad, Vector2(0.5f, 0.5f));
    GrassField cellByCell;
    cellByCell.build(large, Vector2(0.5f, 0.5f));
    ASSERT_TRUE(oneMesh.isOneMesh());
    ASSERT_FALSE(cellByCell.isOneMesh());

    Camera camera;
    camera.setProjectionIdentity();
    camera.ortho(-20.0f, 20.0f, -20.0f, 20.0f, -100.0f, 100.0f);
    camera.lookAt(12.0f, -30.0f, 10.0f, 0.0f, 0.0f, -4.0f, 0.0f, 0.0f, 1.0f);
    ShaderProgram& terrain = assets.terrainShader;
    const Vector2 origin(0.3f, -1.6f);
    const float radius = 27.0f;

    auto frame = [&](::GrassField& field) {
        renderer.clear();
        terrain.use();
        terrain.setUniformMatrix4("projMat", camera.projection());
        terrain.setUniform1f("terrainRay", 12.0f);
        field.choose(origin, radius);
        GlCallCounter counter;
        field.draw(terrain, camera.view());
        const long draws = counter.count("glDrawElements");
        return std::make_pair(draws, GlContext::get().readPixels(0, 0, size, size));
    };
    const auto [oneDraw, onePicture] = frame(oneMesh);
    const auto [cellDraws, cellPicture] = frame(cellByCell);
    EXPECT_EQ(oneDraw, 1);
    EXPECT_EQ(cellDraws, static_cast<long>(cellsWithin(origin, radius).size()));

    // No texture is bound: the tiles come out black on the white clear colour.
    long covered = 0;
    long differing = 0;
    for (std::size_t k = 0; k < onePicture.size(); k += 4) {
        const bool a = onePicture[k] != 255 || onePicture[k + 1] != 255;
        covered += a ? 1 : 0;
        differing += onePicture[k] != cellPicture[k] || onePicture[k + 1] != cellPicture[k + 1] ||
                             onePicture[k + 2] != cellPicture[k + 2]
                         ? 1
                         : 0;
    }
    EXPECT_GT(covered, size * size / 5);
    EXPECT_LE(differing, size * size / 1000) << covered;
    std::printf("%ld covered, %ld differ\n", covered, differing);
    glEnable(GL_CULL_FACE);
    glUseProgram(0);
    ShaderProgram::clearCurrent();
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}
