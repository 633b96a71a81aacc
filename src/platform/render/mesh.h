#pragma once

#include <cstdint>
#include <vector>

#include "platform/math/vec2.h"
#include "platform/render/pod_vector.h"

namespace khv::platform {

class Texture;

// One vertex of the frame's geometry, in screen pixels. The layout (two floats, four colour bytes in
// R, G, B, A order, two floats) is the one SDL_RenderGeometry reads, so backends pass it as is.
struct Vertex {
    Vec2 position;
    uint32_t color = 0;  // packed as Color::to_rgba8, straight (not premultiplied) alpha
    Vec2 uv;
};

// A run of triangles drawn with one texture (nullptr: untextured, the vertex colour only). Its
// indices count from its first vertex, so they fit in 16 bits: a batch holds at most
// Mesh::MAX_BATCH_VERTICES vertices.
struct MeshBatch {
    const Texture* texture = nullptr;
    uint32_t vertex_start = 0;
    uint32_t index_start = 0;
    uint32_t index_count = 0;
};

// Triangles in screen pixels, in drawing order, cut into batches where the texture changes.
class Mesh {
public:
    static constexpr size_t MAX_BATCH_VERTICES = 65536;

    PodVector<Vertex> vertices;
    PodVector<uint16_t> indices;  // relative to their batch's vertex_start
    std::vector<MeshBatch> batches;

    // A promise about the mesh's first triangles, from whoever built it: the first
    // `index_count` / 3 triangles are the same, vertex for vertex and texture for texture, as those of
    // every earlier mesh that carried the same nonzero `key`. A backend may then keep the picture it
    // drew of them and draw only the triangles after them. A key of 0 promises nothing.
    struct Retained {
        uint64_t key = 0;
        size_t index_count = 0;
    };
    Retained retained;

    void clear() {
        vertices.clear();
        indices.clear();
        batches.clear();
        retained = {};
        _texture = nullptr;
    }
    // Makes room for a primitive of up to `count` vertices drawn with `texture`, starting a new batch
    // when the texture changes or the batch would outgrow 16-bit indices. Returns the index, within
    // the batch, that the next vertex added will have.
    uint32_t begin(const Texture* texture, size_t count) {
        if (batches.empty() || _texture != texture ||
            vertices.size() + count - batches.back().vertex_start > MAX_BATCH_VERTICES) {
            close_batch();
            _texture = texture;
            batches.push_back(
                {texture, static_cast<uint32_t>(vertices.size()), static_cast<uint32_t>(indices.size()), 0});
        }
        return static_cast<uint32_t>(vertices.size()) - batches.back().vertex_start;
    }
    // Brings the last batch's index count up to date; call before reading `batches`.
    void close_batch() {
        if (!batches.empty())
            batches.back().index_count = static_cast<uint32_t>(indices.size()) - batches.back().index_start;
    }
    // The vertex (absolute) that index `i` of the mesh names.
    size_t vertex_of(size_t i) const {
        for (size_t b = batches.size(); b-- > 0;)
            if (batches[b].index_start <= i) return batches[b].vertex_start + indices[i];
        return indices[i];
    }
    // Vertices in batch `b`.
    size_t batch_vertex_count(size_t b) const {
        const size_t end = b + 1 < batches.size() ? batches[b + 1].vertex_start : vertices.size();
        return end - batches[b].vertex_start;
    }
    size_t triangle_count() const { return indices.size() / 3; }
    // Drops everything added after the mesh held `vertex_count` vertices, `index_count` indices and
    // `batch_count` batches (a mark taken earlier), so that geometry can be added again from there.
    void truncate(size_t vertex_count, size_t index_count, size_t batch_count) {
        vertices.resize(vertex_count);
        indices.resize(index_count);
        batches.resize(batch_count);
        if (retained.index_count > index_count) retained = {};
        _texture = batches.empty() ? nullptr : batches.back().texture;
    }

private:
    const Texture* _texture = nullptr;
};

}  // namespace khv::platform
