#pragma once

#include <cstdint>
#include <vector>

#include "platform/render/pod_vector.h"

#include "platform/math/vec2.h"

namespace khv::platform {

class Texture;

// One vertex of the frame's geometry, in screen pixels. The layout (two floats, four colour bytes in
// R, G, B, A order, two floats) is the one SDL_RenderGeometry reads, so backends pass it as is.
struct Vertex {
    Vec2 position;
    uint32_t color = 0;  // packed as Color::to_rgba8, straight (not premultiplied) alpha
    Vec2 uv;
};

// A run of triangles drawn with one texture (nullptr: untextured, the vertex colour only).
struct MeshBatch {
    const Texture* texture = nullptr;
    uint32_t index_start = 0;
    uint32_t index_count = 0;
};

// Triangles in screen pixels, in drawing order, cut into batches where the texture changes.
class Mesh {
public:
    PodVector<Vertex> vertices;
    PodVector<int> indices;
    std::vector<MeshBatch> batches;

    void clear() {
        vertices.clear();
        indices.clear();
        batches.clear();
        _texture = nullptr;
    }
    // Makes the triangles added next use `texture`; starts a new batch only when the texture changes.
    void use_texture(const Texture* texture) {
        if (!batches.empty() && _texture == texture) return;
        close_batch();
        _texture = texture;
        batches.push_back({texture, static_cast<uint32_t>(indices.size()), 0});
    }
    // Brings the last batch's index count up to date; call before reading `batches`.
    void close_batch() {
        if (!batches.empty()) batches.back().index_count = static_cast<uint32_t>(indices.size()) - batches.back().index_start;
    }
    size_t triangle_count() const { return indices.size() / 3; }

private:
    const Texture* _texture = nullptr;
};

}  // namespace khv::platform
