// Mesh (GPU half): putting a mesh's arrays into the renderer's buffers, drawing it, and the
// destructor that releases them; the class and its CPU half are assets/Mesh.h and
// assets/Mesh.cpp.
#include <algorithm>
#include <cstdint>
#include <vector>

#include "app/Renderer.h"
#include "assets/Mesh.h"
#include "render/ShaderProgram.h"

namespace {

// The first `wanted` floats of `source` when it holds that many; otherwise a zero-padded
// copy in `padded`, so GL never reads past the end of a CPU array.
const float* atLeast(const std::vector<float>& source, std::size_t wanted,
                     std::vector<float>& padded) {
    if (source.size() >= wanted) {
        return source.data();
    }
    padded.assign(wanted, 0.0f);
    std::copy(source.begin(), source.end(), padded.begin());
    return padded.data();
}

// A count clamped to what the array really holds.
std::int64_t heldCount(int count, std::size_t held) {
    return std::min<std::int64_t>(std::max(count, 0), static_cast<std::int64_t>(held));
}

}  // namespace

// NOTE: here, not with the readers: destroying a mesh releases its GL buffers, so the CPU half
// (assets/) needs nothing of the layers above it.
Mesh::~Mesh() { release(); }

void Mesh::upload(bool rewrittenIndices) {
    // Uploading again replaces the previous buffers instead of leaking them.
    release();

    const auto vertexCount =
        static_cast<unsigned>(heldCount(vertexFloatCount, vertices.size()) / 3);
    std::vector<float> paddedUvs;
    std::vector<float> paddedColors;
    const std::uint8_t components[3] = {3, 2, 3};
    const float* arrays[3] = {
        vertices.data(),
        atLeast(uvs, std::size_t{vertexCount} * 2, paddedUvs),
        atLeast(colors, std::size_t{vertexCount} * 3, paddedColors),
    };
    bufferSet = renderer.createBufferSet(vertexCount, components, arrays, 3);
    uploadedVertexCount = static_cast<int>(vertexCount);
    uploadedIndexCount = static_cast<int>(heldCount(indexCount, indices.size()));
    indexBuffer = renderer.createIndexBuffer(uploadedIndexCount, indices.data(), rewrittenIndices);
    // The locations every program of the game reads at; others get theirs on first use.
    renderer.createVertexArray(bufferSet, indexBuffer, defaultAttributeLayout);

    if (animation) {
        poseVertexBuffer = renderer.createBuffer();
        renderer.uploadArrayBuffer(poseVertexBuffer, vertices.data(),
                                   heldCount(vertexFloatCount, vertices.size()));
        poseColorBuffer = renderer.createBuffer();
        renderer.uploadArrayBuffer(poseColorBuffer, colors.data(),
                                   heldCount(colorFloatCount, colors.size()));
        poseUvBuffer = renderer.createBuffer();
        renderer.uploadArrayBuffer(poseUvBuffer, uvs.data(), heldCount(uvFloatCount, uvs.size()));
    }
}

void Mesh::release() {
    // Handles are -1 until upload, so a mesh that was never uploaded deletes nothing.
    renderer.deleteBufferSet(bufferSet);
    renderer.deleteBuffer(indexBuffer);
    renderer.deleteBuffer(poseVertexBuffer);
    renderer.deleteBuffer(poseColorBuffer);
    renderer.deleteBuffer(poseUvBuffer);
    bufferSet = -1;
    indexBuffer = -1;
    poseVertexBuffer = -1;
    poseColorBuffer = -1;
    poseUvBuffer = -1;
    uploadedVertexCount = 0;
    uploadedIndexCount = 0;
    chosenIndexCount = -1;
}

bool Mesh::drawOnly(const std::uint16_t* list, std::size_t count) {
    if (!isUploaded() || count > static_cast<std::size_t>(uploadedIndexCount)) {
        return false;
    }
    // NOTE: GL would read past the vertex buffers for such an index (WebGL refuses the draw).
    for (std::size_t i = 0; i < count; ++i) {
        if (list[i] >= uploadedVertexCount) {
            return false;
        }
    }
    renderer.rewriteIndexBuffer(indexBuffer, static_cast<int>(count), list);
    chosenIndexCount = static_cast<int>(count);
    return true;
}

int Mesh::getDrawnIndexCount() const {
    if (chosenIndexCount >= 0) {
        return chosenIndexCount;
    }
    return std::max(0, std::min(indexCount, uploadedIndexCount));
}

void Mesh::draw(const Matrix4& modelView) {
    ShaderProgram* program = ShaderProgram::current;
    if (program == nullptr || !isUploaded()) {
        return;
    }
    program->setUniformMatrix4("mvMat", modelView);
    const int count = getDrawnIndexCount();
    // NOTE: a program with no active attribute at all makes no vertices (see
    // ShaderProgram::isDrawable).
    if (!program->isDrawable() || renderer.getBuffer(indexBuffer) == 0 || count <= 0) {
        return;
    }
    renderer.bindMesh(bufferSet, indexBuffer, program->getAttributeLayout());
    renderer.drawTriangles(count);
}
