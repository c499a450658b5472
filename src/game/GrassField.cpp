// GrassField: building the mesh of every cell, choosing the cells within the drawing radius
// and drawing them.
#include "game/GrassField.h"

#include <algorithm>
#include <cstddef>

#include "render/ShaderProgram.h"

namespace {

// 16-bit indices reach vertices 0 to 65535, so the combined mesh may hold at most this many
// vertices. Past that, build falls back to drawing the tile mesh once per cell.
constexpr std::size_t maxMeshVertices = 65536;  // what 16-bit indices address

// Element k of a CPU array of `width` floats a vertex, 0 where the array stops short (as
// Mesh::upload pads it).
float elementOr0(const std::vector<float>& array, std::size_t k) {
    return k < array.size() ? array[k] : 0.0f;
}

}  // namespace

// The previous combined mesh is released and emptied first, so a second build starts from nothing.
// A null tile and a false chosen make the next choose recompute the cells.
void GrassField::build(Mesh& tileMesh, const Vector2& tilePivot) {
    pivot = tilePivot;
    mesh.release();
    mesh.clear();
    tile = nullptr;
    chosen = false;
    chosenCells.clear();
    indices.clear();

    const std::vector<float>& vertices = tileMesh.getVertices();
    // Only whole vertices that both the count and the array hold are used: a count of 14 floats
    // over a 12-float array gives 4 vertices.
    const std::size_t vertexCount =
        std::min(static_cast<std::size_t>(std::max(tileMesh.getVertexFloatCount(), 0)),
                 vertices.size()) /
        3;
    const std::vector<std::uint16_t>& tileList = tileMesh.getIndices();
    const std::size_t listed =
        std::min(static_cast<std::size_t>(std::max(tileMesh.getIndexCount(), 0)), tileList.size());
    tileIndices.clear();
    // Keeps only complete triangles whose three corners are among those vertices. A trailing
    // partial triangle or an out-of-range index drops its triangle, so no cell's copy can point
    // into a neighbour's vertices.
    for (std::size_t k = 0; k + 3 <= listed; k += 3) {
        if (tileList[k] < vertexCount && tileList[k + 1] < vertexCount &&
            tileList[k + 2] < vertexCount) {
            tileIndices.insert(tileIndices.end(), &tileList[k], &tileList[k] + 3);
        }
    }
    // Every later choice fits in these without allocating.
    chosenCells.reserve(cellCount);
    nextCells.reserve(cellCount);
    // The per-cell path keeps the chosen cells but builds and uploads no mesh of its own.
    if (vertexCount * cellCount > maxMeshVertices) {
        tile = &tileMesh;
        return;
    }
    tileVertexCount = static_cast<std::uint16_t>(vertexCount);
    indices.reserve(tileIndices.size() * cellCount);

    const std::vector<float>& uvs = tileMesh.getUvs();
    const std::vector<float>& colors = tileMesh.getColors();
    // Cells are laid out i outer, j inner, the same order choose numbers them in, so cell c's
    // vertices start at c times tileVertexCount. Each copy is shifted by its cell offset less the
    // pivot.
    for (int i = firstCell; i < firstCell + cellsPerSide; ++i) {
        for (int j = firstCell; j < firstCell + cellsPerSide; ++j) {
            const float dx = static_cast<float>(i) - pivot.x;
            const float dy = static_cast<float>(j) - pivot.y;
            for (std::size_t v = 0; v < vertexCount; ++v) {
                mesh.addVertex(vertices[3 * v] + dx, vertices[3 * v + 1] + dy, vertices[3 * v + 2]);
                mesh.addUv(elementOr0(uvs, 2 * v), elementOr0(uvs, 2 * v + 1));
                mesh.addColor(elementOr0(colors, 3 * v), elementOr0(colors, 3 * v + 1),
                              elementOr0(colors, 3 * v + 2));
            }
        }
    }
    // Every cell's triangles, so that the index buffer holds any choice.
    for (int cell = 0; cell < cellCount; ++cell) {
        // This fits 16 bits because the vertex total was checked against maxMeshVertices. For a
        // 4-vertex tile, cell 5 starts at vertex 20 and its tile index 2 becomes 22.
        const auto first = static_cast<std::uint16_t>(cell * tileVertexCount);
        for (std::size_t k = 0; k < tileIndices.size(); k += 3) {
            mesh.addTriangle(static_cast<std::uint16_t>(first + tileIndices[k]),
                             static_cast<std::uint16_t>(first + tileIndices[k + 1]),
                             static_cast<std::uint16_t>(first + tileIndices[k + 2]));
        }
    }
    mesh.updateCounts();
    mesh.upload(true);
    mesh.drawOnly(nullptr, 0);  // no cell until the first choice
}

void GrassField::choose(const Vector2& newOrigin, float radius) {
    const float newRadiusSquared = radius * radius;
    // Exact float equality: the cells are kept when neither origin nor radius moved. The first
    // call after build always computes, since chosen is false then.
    if (chosen && newOrigin.x == origin.x && newOrigin.y == origin.y &&
        newRadiusSquared == radiusSquared) {
        return;
    }
    chosen = true;
    origin = newOrigin;
    radiusSquared = newRadiusSquared;
    nextCells.clear();
    std::uint16_t cell = 0;
    for (int i = firstCell; i < firstCell + cellsPerSide; ++i) {
        for (int j = firstCell; j < firstCell + cellsPerSide; ++j, ++cell) {
            // NOTE: the same float steps as the level's instances take (Game::placeInstance).
            const Vector2 p(origin.x + static_cast<float>(i), origin.y + static_cast<float>(j));
            // A cell is chosen when its offset point lies strictly inside the radius, the same
            // strict test placeInstance uses to show an instance.
            if (p.x * p.x + p.y * p.y < radiusSquared) {
                nextCells.push_back(cell);
            }
        }
    }
    // An unchanged set leaves the written index buffer as it is.
    if (nextCells == chosenCells) {
        return;
    }
    // Swapping keeps both vectors' reserved capacity, so later choices still do not allocate.
    chosenCells.swap(nextCells);
    // The per-cell path draws straight from chosenCells and has no index list to write.
    if (tile != nullptr) {
        return;
    }
    indices.clear();
    for (const std::uint16_t chosenCell : chosenCells) {
        const auto first = static_cast<std::uint16_t>(chosenCell * tileVertexCount);
        for (const std::uint16_t index : tileIndices) {
            indices.push_back(static_cast<std::uint16_t>(first + index));
        }
    }
    // The list is written over the start of the uploaded index buffer; an empty choice draws
    // nothing.
    mesh.drawOnly(indices.data(), indices.size());
}

void GrassField::draw(ShaderProgram& program, const Matrix4& view) {
    if (tile == nullptr) {
        // One draw: the shader adds origin to vertices already shifted per cell in build.
        program.setUniform2f("origin", origin);
        mesh.draw(view);
        return;
    }
    for (const std::uint16_t cell : chosenCells) {
        // Decodes the number choose gave: cell = (i − firstCell) × cellsPerSide + (j − firstCell).
        const int i = firstCell + cell / cellsPerSide;
        const int j = firstCell + cell % cellsPerSide;
        const Vector2 p(origin.x + static_cast<float>(i), origin.y + static_cast<float>(j));
        // The tile's own vertices carry no cell offset, so the uniform carries both the cell's
        // place and the pivot, as build bakes them into the combined mesh.
        program.setUniform2f("origin", Vector2(p.x - pivot.x, p.y - pivot.y));
        tile->draw(view);
    }
}
