// GrassField: the grass disc drawn in one call: a mesh of a tile in every cell of the ground
// grid, uploaded once, of which a frame draws the cells within the drawing radius.
#pragma once

#include <cstdint>
#include <vector>

#include "assets/Mesh.h"
#include "math/Matrix4.h"
#include "math/Vector2.h"

class ShaderProgram;

class GrassField {
public:
    static constexpr int cellsPerSide = 80;  // cells -40 ... 39 in x and in y
    static constexpr int firstCell = -cellsPerSide / 2;
    static constexpr int cellCount = cellsPerSide * cellsPerSide;

    GrassField() = default;
    GrassField(const GrassField&) = delete;
    GrassField& operator=(const GrassField&) = delete;

    // Builds the field from a tile mesh's arrays (its CPU half) and the tile's pivot: cell
    // (i, j) holds a copy of the tile moved by (i - pivot.x, j - pivot.y), so that every vertex
    // is given relative to the grid's origin, and the copies are uploaded as one mesh (GL
    // context required). NOTE: 16-bit indices address 65,536 vertices, ten per cell; a tile
    // with more is drawn cell by cell from the tile mesh itself, as the same picture.
    void build(Mesh& tileMesh, const Vector2& tilePivot);
    // Chooses the cells whose centre p = origin + (i, j) has p.x * p.x + p.y * p.y below
    // radius * radius, in float, i outer and j inner, and hands the mesh their triangles. The
    // choice is remade only when origin or radius changed, and the mesh's index buffer is
    // rewritten only when the cells did.
    void choose(const Vector2& newOrigin, float radius);
    // Draws the chosen cells with the current program, which reads "origin" (where the
    // field's (0, 0) lies) and "mvMat" (view): one draw, or one a cell for a large tile.
    void draw(ShaderProgram& program, const Matrix4& view);

    // The cells chosen last, as numbers (i - firstCell) * cellsPerSide + (j - firstCell).
    const std::vector<std::uint16_t>& getChosenCells() const { return chosenCells; }
    bool isOneMesh() const { return tile == nullptr; }
    const Mesh& getMesh() const { return mesh; }
    const Vector2& getOrigin() const { return origin; }

private:
    Mesh mesh;                               // every cell's tile; empty when drawn cell by cell
    Mesh* tile = nullptr;                    // the tile, when too large for one mesh of every cell
    Vector2 pivot;                           // the tile's own point that sits at a cell's centre
    std::vector<std::uint16_t> tileIndices;  // the tile's whole triangles, copied into each cell
    std::uint16_t tileVertexCount = 0;
    std::vector<std::uint16_t> chosenCells;
    std::vector<std::uint16_t> nextCells;  // the choice being made, swapped in when new
    std::vector<std::uint16_t> indices;    // the chosen cells' triangles
    Vector2 origin;
    float radiusSquared = 0.0f;
    bool chosen = false;  // a choice was made since build
};
