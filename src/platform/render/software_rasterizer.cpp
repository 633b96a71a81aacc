#include "platform/render/software_rasterizer.h"

#include <algorithm>
#include <atomic>
#include <bit>
#include <cmath>
#include <thread>

#include "platform/render/raster_triangles.h"
#include "platform/render/texture.h"
#include "platform/render/thread_pool.h"

namespace khv::platform {

using namespace raster;

namespace {

// Draws prepared triangles into one band, rows [y0, y1), straight into the picture.
class BandPainter {
public:
    BandPainter(uint32_t* pixels, int width, int height, int y0, int y1)
        : _pixels(pixels), _width(width), _height(height), _y0(y0), _y1(y1) {}

    // A triangle that `store` holds (SPANS or WALK).
    void paint(const Prepared& p, const TriangleStore& store) const {
        const int y_first = std::max<int>(p.row0, _y0);
        const int y_last = std::min<int>(p.row1, _y1 - 1);
        if (y_first > y_last) return;
        const uint32_t color = p.color;
        switch (p.kind) {
            case FLAT_OPAQUE:
                rows(p, store, y_first, y_last,
                     [&](uint32_t* out, int, int, int n) { std::fill(out, out + n, color); });
                break;
            case FLAT_BLEND:
                rows(p, store, y_first, y_last,
                     [&](uint32_t* out, int, int, int n) { span_flat_blend(out, n, color); });
                break;
            case ALPHA_RAMP: {
                const AlphaRamp& r = store.ramps[p.shade];
                const double ox = origin(r.x0), oy = origin(r.y0), v = channel(color, 3);
                rows(p, store, y_first, y_last, [&](uint32_t* out, int y, int l, int n) {
                    if (stepped(n, r.x_step)) {
                        const double fy = y + 0.5 - oy, fx = l + 0.5 - ox;
                        const int32_t start =
                            static_cast<int32_t>(clamp_value(v + r.ddy * fy + r.ddx * fx, 0, 255) *
                                                 (1 << FRACTION_BITS)) +
                            (1 << (FRACTION_BITS - 1));
                        span_alpha(out, n, color, start, r.x_step);
                    } else {
                        ramped(out, y, l, n, expand(r, color), nullptr);
                    }
                });
                break;
            }
            case SHADED: {
                const FullShade& f = store.shades[p.shade];
                rows(p, store, y_first, y_last, [&](uint32_t* out, int y, int l, int n) {
                    if (n - 1 <= f.step.longest_stepped) {
                        const double fy = y + 0.5 - f.s.oy, fx = l + 0.5 - f.s.ox;
                        int32_t start[4];
                        for (int k = 0; k < 4; ++k)
                            start[k] = static_cast<int32_t>(
                                           clamp_value(f.s.v[k] + f.s.ddy[k] * fy + f.s.ddx[k] * fx, 0, 255) *
                                           (1 << FRACTION_BITS)) +
                                       (1 << (FRACTION_BITS - 1));
                        span_shaded(out, n, start, f.step.x_step);
                    } else {
                        ramped(out, y, l, n, f.s, nullptr);
                    }
                });
                break;
            }
            case TEXTURED: {
                const FullShade& f = store.shades[p.shade];
                rows(p, store, y_first, y_last,
                     [&](uint32_t* out, int y, int l, int n) { ramped(out, y, l, n, f.s, f.texture); });
                break;
            }
        }
    }

    // A triangle reaching outside the guard rectangle (or not finite at all).
    void clipped(const Vertex* const v[3], const Texture* texture) {
        Corner a[8], b[8];
        for (int i = 0; i < 3; ++i) {
            if (!std::isfinite(v[i]->position.x) || !std::isfinite(v[i]->position.y)) return;
            a[i] = {v[i]->position.x, v[i]->position.y, v[i]->color, v[i]->uv.x, v[i]->uv.y};
        }
        // Cut by the four sides of the guard rectangle; the convex rest is drawn as a fan, whose
        // inner edges the fill rule keeps from blending twice.
        int n = 3;
        const double bounds[4] = {-GUARD, _width + GUARD, -GUARD, _height + GUARD};
        for (int side = 0; side < 4 && n > 0; ++side) {
            const bool is_x = side < 2;
            const double sign = side % 2 == 0 ? 1.0 : -1.0;
            auto dist = [&](const Corner& p) { return sign * ((is_x ? p.x : p.y) - bounds[side]); };
            int m = 0;
            for (int i = 0; i < n; ++i) {
                const Corner& p = a[i];
                const Corner& q = a[(i + 1) % n];
                const double dp = dist(p), dq = dist(q);
                if (dp >= 0) b[m++] = p;
                // Cut from the same end whichever triangle the edge belongs to, so that neighbours
                // sharing it get the very same corner.
                const bool forward = p.x < q.x || (p.x == q.x && p.y < q.y);
                if ((dp >= 0) != (dq >= 0))
                    b[m++] = forward ? lerp(p, q, dp / (dp - dq)) : lerp(q, p, dq / (dq - dp));
            }
            n = m;
            std::copy(b, b + n, a);
        }
        for (int i = 1; i + 1 < n; ++i) {
            Tri t;
            const Corner* c[3] = {&a[0], &a[i], &a[i + 1]};
            for (int k = 0; k < 3; ++k) {
                t.X[k] = to_subpixels(c[k]->x);
                t.Y[k] = to_subpixels(c[k]->y);
                t.color[k] = c[k]->color;
                t.u[k] = c[k]->u;
                t.v[k] = c[k]->v;
            }
            _scratch.clear();
            if (prepare(t, texture, _width, _height, _scratch)) paint(_scratch.triangles[0], _scratch);
        }
    }

private:
    // Calls span(out, y, lo, pixels) for each of the triangle's spans in rows y_first..y_last.
    template <class Span>
    void rows(const Prepared& p, const TriangleStore& store, int y_first, int y_last, Span&& span) const {
        if (p.path == SPANS) {
            const RowSpan* r = store.spans.data() + p.data + (y_first - p.row0);
            uint32_t* row = _pixels + static_cast<size_t>(y_first) * _width + p.col0;
            for (int y = y_first; y <= y_last; ++y, ++r, row += _width)
                if (r->lo <= r->hi) span(row + r->lo, y, p.col0 + r->lo, r->hi - r->lo + 1);
            return;
        }
        walk_edges(store.outlines[p.data], y_first, y_last, [&](int y, int lo, int hi) {
            span(_pixels + static_cast<size_t>(y) * _width + lo, y, lo, hi - lo + 1);
        });
    }

    // The exact end-to-end ramps of every channel along a span, textured or not.
    static void ramped(uint32_t* out, int y, int l, int n, const Shading& s, const Texture* texture) {
        const double fy = y + 0.5 - s.oy;
        const SpanEnds ends = span_ends(s, l, l + n - 1);
        int32_t start[4], step[4];
        colour_ramps(s, fy, ends, start, step);
        if (texture == nullptr)
            span_shaded(out, n, start, step);
        else
            span_textured(out, n, start, step, ramp(s, 4, fy, ends), ramp(s, 5, fy, ends), *texture);
    }

    uint32_t* _pixels;
    int _width, _height, _y0, _y1;
    TriangleStore _scratch;
};

// Renders of every rasterizer, numbered, so that a thread's stores know when a new one starts.
std::atomic<uint64_t> renders{0};

// Where the calling thread puts the triangles of the next chunk it prepares during render `frame`:
// the thread's own store for its n-th chunk of the render, emptied and refilled from the start, so
// that a thread writes into memory it wrote last time rather than memory another thread's cache
// holds. A chunk's store is not touched again in the render once the chunk is prepared, so bands
// may draw from it while other chunks are still being prepared.
TriangleStore& thread_store(uint64_t frame) {
    struct Kept {
        std::vector<std::unique_ptr<TriangleStore>> stores;
        size_t used = 0;
        uint64_t frame = 0;
    };
    thread_local Kept kept;
    if (kept.frame != frame) {
        kept.used = 0;
        kept.frame = frame;
    }
    if (kept.used == kept.stores.size()) kept.stores.push_back(std::make_unique<TriangleStore>());
    TriangleStore& store = *kept.stores[kept.used++];
    store.clear();
    return store;
}

}  // namespace

// One run of consecutive triangles, prepared together into the store of the thread that prepared
// them: `bins[band]` lists, in drawing order, the numbers there of its triangles that reach the
// band. Chunks are prepared side by side, so each keeps to cache lines of its own.
struct alignas(64) SoftwareRasterizer::Chunk {
    const TriangleStore* store = nullptr;
    std::vector<PodVector<uint32_t>> bins;
    // The number of the render whose triangles the chunk holds, set once they are all prepared.
    std::atomic<uint64_t> ready{0};
};

SoftwareRasterizer::SoftwareRasterizer(int width, int height)
    : _width(std::max(1, width)), _height(std::max(1, height)), _threads(default_threads()) {
    if (_width <= MAX_SIZE && _height <= MAX_SIZE) _pixels.assign(static_cast<size_t>(_width) * _height, 0u);
}

SoftwareRasterizer::~SoftwareRasterizer() = default;

int SoftwareRasterizer::default_threads() {
    const unsigned hw = std::thread::hardware_concurrency();
    return std::clamp(static_cast<int>(hw), 1, MAX_THREADS);
}

int SoftwareRasterizer::threads() const { return _pool_in_use != nullptr ? _pool_in_use->size() : _threads; }

void SoftwareRasterizer::use_pool(ThreadPool* pool) {
    _pool_in_use = pool;
    if (pool != nullptr) _pool.reset();
}

void SoftwareRasterizer::set_threads(int threads) {
    threads = std::max(1, threads);
    if (threads == _threads) return;
    _threads = threads;
    _pool.reset();
}

uint32_t SoftwareRasterizer::pixel(int x, int y) const {
    if (!is_valid() || x < 0 || y < 0 || x >= _width || y >= _height) return 0;
    return _pixels[static_cast<size_t>(y) * _width + x];
}

// The absolute vertices of triangle `t` (counted within batch `b`); false when an index is out of
// the batch.
bool SoftwareRasterizer::triangle_vertices(const Mesh& mesh, size_t b, size_t t, size_t v[3]) const {
    const MeshBatch& batch = mesh.batches[b];
    const uint16_t* index = mesh.indices.data() + batch.index_start + 3 * t;
    for (int i = 0; i < 3; ++i) {
        if (index[i] >= _batch_vertices[b]) return false;
        v[i] = batch.vertex_start + index[i];
    }
    return true;
}

void SoftwareRasterizer::bin_chunk(const Mesh& mesh, Chunk& chunk, size_t first, size_t last) const {
    for (auto& bin : chunk.bins) bin.clear();
    TriangleStore& store = thread_store(_render);
    chunk.store = &store;
    if (first >= last) return;
    store.reserve(last - first);
    size_t b = static_cast<size_t>(std::upper_bound(_batch_first.begin(), _batch_first.end(), first) -
                                   _batch_first.begin()) -
               1;
    // The guard rectangle's sides and the picture's far sides plus a pixel, all exact as floats.
    const float guard_lo = static_cast<float>(-GUARD), guard_x = static_cast<float>(_width + GUARD),
                guard_y = static_cast<float>(_height + GUARD);
    const float beyond_x = static_cast<float>(_width + 1), beyond_y = static_cast<float>(_height + 1);
    PodVector<uint32_t>* const bins = chunk.bins.data();
    for (size_t t = first; t < last; ++b) {
        const size_t batch_end = std::min(last, _batch_first[b + 1]);
        if (t >= batch_end) continue;
        const MeshBatch& batch = mesh.batches[b];
        const Texture* texture = batch.texture;
        const Vertex* const base = mesh.vertices.data() + batch.vertex_start;
        const size_t limit = _batch_vertices[b];
        const uint16_t* index = mesh.indices.data() + batch.index_start + 3 * (t - _batch_first[b]);
        for (; t < batch_end; ++t, index += 3) {
            const size_t i0 = index[0], i1 = index[1], i2 = index[2];
            if (std::max(i0, std::max(i1, i2)) >= limit) continue;  // an index out of its batch
            const Vertex* vx[3] = {base + i0, base + i1, base + i2};
            if (((vx[0]->color | vx[1]->color | vx[2]->color) >> 24) == 0)
                continue;  // source-over of nothing
            const float x0 = vx[0]->position.x, x1 = vx[1]->position.x, x2 = vx[2]->position.x;
            const float y0 = vx[0]->position.y, y1 = vx[1]->position.y, y2 = vx[2]->position.y;
            const float min_x = std::min(x0, std::min(x1, x2)), max_x = std::max(x0, std::max(x1, x2));
            const float min_y = std::min(y0, std::min(y1, y2)), max_y = std::max(y0, std::max(y1, y2));
            int64_t row0, row1;
            // Corners beyond the guard rectangle, or not finite, take the clipping path. The
            // extremes keep an infinity but may lose a NaN, which the sum keeps.
            const float sum = x0 + x1 + x2 + y0 + y1 + y2;
            if (min_x >= guard_lo && max_x <= guard_x && min_y >= guard_lo && max_y <= guard_y &&
                sum == sum) {
                // A triangle a pixel or more beyond a side has no centre inside on the subpixel grid
                // either: dropped before any of the work.
                if (max_x < -1 || max_y < -1 || min_x > beyond_x || min_y > beyond_y) continue;
                Tri tri;
                for (int i = 0; i < 3; ++i) {
                    tri.X[i] = to_subpixels(vx[i]->position.x);
                    tri.Y[i] = to_subpixels(vx[i]->position.y);
                    tri.color[i] = vx[i]->color;
                    if (texture != nullptr) {
                        tri.u[i] = std::isfinite(vx[i]->uv.x) ? vx[i]->uv.x : 0.0f;
                        tri.v[i] = std::isfinite(vx[i]->uv.y) ? vx[i]->uv.y : 0.0f;
                    } else {
                        tri.u[i] = tri.v[i] = 0;
                    }
                }
                if (!prepare(tri, texture, _width, _height, store)) continue;
                row0 = store.triangles.back().row0;
                row1 = store.triangles.back().row1;
            } else {
                // Clipped when drawn; its rows are somewhere inside its bounds.
                bool finite = true;
                for (const Vertex* p : vx)
                    finite = finite && std::isfinite(p->position.x) && std::isfinite(p->position.y);
                if (!finite || max_x < -1 || min_x > _width + 1 || max_y < -1 || min_y > _height + 1)
                    continue;
                row0 = static_cast<int64_t>(std::max(0.0, static_cast<double>(min_y) - 1));
                row1 = static_cast<int64_t>(std::min<double>(_height - 1, static_cast<double>(max_y) + 1));
                store.triangles.push_back({0, FLAT_OPAQUE, CLIPPED, 0, static_cast<uint16_t>(row0),
                                           static_cast<uint16_t>(row1), static_cast<uint32_t>(t), 0});
            }
            const uint32_t number = static_cast<uint32_t>(store.triangles.size() - 1);
            const int64_t band0 = row0 / BAND_HEIGHT, band1 = row1 / BAND_HEIGHT;
            bins[band0].push_back(number);
            for (int64_t band = band0 + 1; band <= band1; ++band) bins[band].push_back(number);
        }
    }
}

void SoftwareRasterizer::draw_band(const Mesh& mesh, int band, uint32_t clear) {
    const int y0 = band * BAND_HEIGHT, y1 = std::min(_height, y0 + BAND_HEIGHT);
    const auto rows_begin = static_cast<ptrdiff_t>(y0) * _width,
               rows_end = static_cast<ptrdiff_t>(y1) * _width;
    if (_reused)
        std::copy(_kept.begin() + rows_begin, _kept.begin() + rows_end, _pixels.begin() + rows_begin);
    else
        std::fill(_pixels.begin() + rows_begin, _pixels.begin() + rows_end, clear);
    BandPainter painter(_pixels.data(), _width, _height, y0, y1);
    for (int c = 0; c <= _chunks_used; ++c) {
        // The band as the retained triangles leave it is kept before the first chunk after them.
        if (_keeping && c == _chunks_retained)
            std::copy(_pixels.begin() + rows_begin, _pixels.begin() + rows_end, _kept.begin() + rows_begin);
        if (c == _chunks_used) break;
        const Chunk& chunk = *_chunks[static_cast<size_t>(c)];
        // A chunk still being prepared takes a moment: the thread sleeps rather than spins.
        for (uint64_t seen; (seen = chunk.ready.load(std::memory_order_acquire)) != _render;)
            chunk.ready.wait(seen, std::memory_order_acquire);
        const TriangleStore& store = *chunk.store;
        for (const uint32_t i : chunk.bins[static_cast<size_t>(band)]) {
            const Prepared& p = store.triangles[i];
            if (p.path != CLIPPED) {
                painter.paint(p, store);
                continue;
            }
            const size_t t = p.data;
            const size_t b =
                static_cast<size_t>(std::upper_bound(_batch_first.begin(), _batch_first.end(), t) -
                                    _batch_first.begin()) -
                1;
            size_t v[3];
            if (!triangle_vertices(mesh, b, t - _batch_first[b], v)) continue;
            const Vertex* vx[3] = {&mesh.vertices[v[0]], &mesh.vertices[v[1]], &mesh.vertices[v[2]]};
            painter.clipped(vx, mesh.batches[b].texture);
        }
    }
}

void SoftwareRasterizer::order_bands(int bands) {
    _band_order.resize(static_cast<size_t>(bands));
    for (int band = 0; band < bands; ++band) _band_order[static_cast<size_t>(band)] = band;
    if (_band_load.size() != static_cast<size_t>(bands)) return;
    std::stable_sort(_band_order.begin(), _band_order.end(), [&](int a, int b) {
        return _band_load[static_cast<size_t>(a)] > _band_load[static_cast<size_t>(b)];
    });
}

void SoftwareRasterizer::count_band_loads(int bands) {
    _band_load.assign(static_cast<size_t>(bands), 0);
    for (int c = 0; c < _chunks_used; ++c)
        for (int band = 0; band < bands; ++band)
            _band_load[static_cast<size_t>(band)] +=
                _chunks[static_cast<size_t>(c)]->bins[static_cast<size_t>(band)].size();
}

void SoftwareRasterizer::render(const Mesh& mesh, uint32_t clear) {
    _draw_calls = 0;
    if (!is_valid()) return;
    _render = ++renders;
    // Number every triangle of the frame in drawing order, batch after batch.
    const size_t batches = mesh.batches.size();
    _batch_first.resize(batches + 1);
    _batch_vertices.resize(batches);
    size_t total = 0;
    for (size_t b = 0; b < batches; ++b) {
        const MeshBatch& batch = mesh.batches[b];
        _batch_first[b] = total;
        size_t count = 0;
        _batch_vertices[b] = 0;
        if (batch.vertex_start < mesh.vertices.size() && batch.index_start <= mesh.indices.size()) {
            count = std::min<size_t>(batch.index_count, mesh.indices.size() - batch.index_start) / 3;
            _batch_vertices[b] =
                std::min(mesh.batch_vertex_count(b), mesh.vertices.size() - batch.vertex_start);
        }
        total += count;
        if (count > 0) ++_draw_calls;
    }
    _batch_first[batches] = total;
    total = std::min<size_t>(total, UINT32_MAX);

    // Retained triangles are either drawn from the kept picture (and not looked at at all) or drawn
    // in chunks of their own, so that the picture can be kept where they end.
    const size_t retained = std::min(mesh.retained.index_count / 3, total);
    const uint64_t key = retained > 0 ? retained_key(mesh, retained, clear) : 0;
    _reused = key != 0 && key == _kept_key;
    _keeping = key != 0 && !_reused;
    if (_keeping) {
        _kept.resize(_pixels.size());
        _kept_key = 0;
    }
    const size_t first = _reused ? retained : 0, split = _keeping ? retained : first;
    auto chunks_for = [](size_t n) { return (n + TRIANGLES_PER_CHUNK - 1) / TRIANGLES_PER_CHUNK; };
    size_t head = chunks_for(split - first), tail = chunks_for(total - split);
    if (head + tail > static_cast<size_t>(MAX_CHUNKS)) {
        const size_t h = std::max<size_t>(1, head * MAX_CHUNKS / (head + tail));
        tail = tail == 0 ? 0 : MAX_CHUNKS - h;
        head = MAX_CHUNKS - tail;
    }
    _chunks_used = static_cast<int>(head + tail);
    _chunks_retained = static_cast<int>(head);
    _chunk_first.resize(head + tail + 1);
    for (size_t c = 0; c < head; ++c) _chunk_first[c] = first + (split - first) * c / head;
    for (size_t c = 0; c < tail; ++c) _chunk_first[head + c] = split + (total - split) * c / tail;
    _chunk_first[head + tail] = total;

    const int bands = (_height + BAND_HEIGHT - 1) / BAND_HEIGHT;
    while (_chunks.size() < static_cast<size_t>(_chunks_used)) _chunks.push_back(std::make_unique<Chunk>());
    for (int c = 0; c < _chunks_used; ++c)
        _chunks[static_cast<size_t>(c)]->bins.resize(static_cast<size_t>(bands));
    if (_pool_in_use == nullptr && _threads > 1 && _pool == nullptr)
        _pool = std::make_unique<ThreadPool>(_threads);
    ThreadPool* pool = _pool_in_use != nullptr ? _pool_in_use : _pool.get();

    const int chunks = _chunks_used;
    auto bin = [&](int c) {
        bin_chunk(mesh, *_chunks[static_cast<size_t>(c)], _chunk_first[static_cast<size_t>(c)],
                  _chunk_first[static_cast<size_t>(c) + 1]);
    };
    if (pool != nullptr && pool->size() > 1) {
        // One job for both steps, so the workers stay awake between them: the pool hands tasks out
        // in order, so every chunk is taken before any band, and a band draws each chunk as soon as
        // it is prepared, in drawing order, waiting only for chunks already being prepared. Bands go
        // out busiest first by the last frame's counts, so that the last ones left to draw are quick.
        order_bands(bands);
        pool->run(chunks + bands, [&](int i) {
            if (i < chunks) {
                bin(i);
                _chunks[static_cast<size_t>(i)]->ready.store(_render, std::memory_order_release);
                _chunks[static_cast<size_t>(i)]->ready.notify_all();
                return;
            }
            draw_band(mesh, _band_order[static_cast<size_t>(i - chunks)], clear);
        });
    } else {
        for (int c = 0; c < chunks; ++c) {
            bin(c);
            _chunks[static_cast<size_t>(c)]->ready.store(_render, std::memory_order_relaxed);
        }
        for (int band = 0; band < bands; ++band) draw_band(mesh, band, clear);
    }
    count_band_loads(bands);
    if (_keeping) _kept_key = key;
}

uint64_t SoftwareRasterizer::retained_key(const Mesh& mesh, size_t triangles, uint32_t clear) const {
    if (mesh.retained.key == 0) return 0;
    uint64_t hash = 1469598103934665603ull;
    auto mix = [&hash](uint64_t value) {
        for (int i = 0; i < 8; ++i, value >>= 8) hash = (hash ^ (value & 0xFF)) * 1099511628211ull;
    };
    mix(mesh.retained.key);
    mix(triangles);
    mix(clear);
    // A texture whose texels were written over changes what the same triangles look like.
    for (size_t b = 0; b < mesh.batches.size() && _batch_first[b] < triangles; ++b) {
        const Texture* texture = mesh.batches[b].texture;
        mix(texture != nullptr ? texture->id() : 0);
        mix(texture != nullptr ? texture->rewrite_version() : 0);
    }
    return hash == 0 ? 1 : hash;
}

}  // namespace khv::platform
