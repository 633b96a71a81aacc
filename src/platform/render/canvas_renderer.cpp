#include "platform/render/canvas_renderer.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstring>

#include "platform/core/scene_tree.h"
#include "platform/render/canvas_item.h"
#include "platform/render/canvas_layer.h"
#include "platform/render/tessellator.h"
#include "platform/render/thread_pool.h"
#include "platform/render/viewport.h"

namespace khv::platform {

CanvasRenderer::CanvasRenderer() = default;
CanvasRenderer::~CanvasRenderer() = default;
namespace {

Vertex lerp_vertex(const Vertex& a, const Vertex& b, float t) {
    Vertex v;
    v.position = a.position.lerp(b.position, t);
    v.uv = a.uv.lerp(b.uv, t);
    uint32_t color = 0;
    for (int shift = 0; shift < 32; shift += 8) {
        const float ca = static_cast<float>((a.color >> shift) & 0xFF),
                    cb = static_cast<float>((b.color >> shift) & 0xFF);
        const auto c = static_cast<uint32_t>(std::lround(ca + (cb - ca) * t));
        color |= std::min<uint32_t>(c, 255u) << shift;
    }
    v.color = color;
    return v;
}

}  // namespace

namespace {

// Cuts one triangle to `clip` with each edge in turn; what is left (up to 7 corners) is in `poly`.
void clip_triangle(const Vertex& a, const Vertex& b, const Vertex& c, const Rect2& clip,
                   std::vector<Vertex>& poly, std::vector<Vertex>& next) {
    poly = {a, b, c};
    for (int edge = 0; edge < 4 && !poly.empty(); ++edge) {
        auto inside = [&](const Vertex& v) {
            switch (edge) {
                case 0:
                    return v.position.x >= clip.left();
                case 1:
                    return v.position.x <= clip.right();
                case 2:
                    return v.position.y >= clip.top();
                default:
                    return v.position.y <= clip.bottom();
            }
        };
        auto cut = [&](const Vertex& p, const Vertex& q) {
            float t;
            switch (edge) {
                case 0:
                    t = (clip.left() - p.position.x) / (q.position.x - p.position.x);
                    break;
                case 1:
                    t = (clip.right() - p.position.x) / (q.position.x - p.position.x);
                    break;
                case 2:
                    t = (clip.top() - p.position.y) / (q.position.y - p.position.y);
                    break;
                default:
                    t = (clip.bottom() - p.position.y) / (q.position.y - p.position.y);
                    break;
            }
            return lerp_vertex(p, q, t);
        };
        next.clear();
        for (size_t k = 0; k < poly.size(); ++k) {
            const Vertex& cur = poly[k];
            const Vertex& prev = poly[(k + poly.size() - 1) % poly.size()];
            const bool cin = inside(cur), pin = inside(prev);
            if (cin) {
                if (!pin) next.push_back(cut(prev, cur));
                next.push_back(cur);
            } else if (pin) {
                next.push_back(cut(prev, cur));
            }
        }
        poly.swap(next);
    }
}

}  // namespace

void clip_triangles(Mesh& mesh, const MeshMark& mark, const Rect2& clip) {
    // Take the triangles added since the mark out as whole vertices with their textures, put the
    // mesh back to the mark, and add back what lies inside the clip.
    struct Triangle {
        const Texture* texture;
        Vertex v[3];
    };
    mesh.close_batch();
    std::vector<Triangle> triangles;
    triangles.reserve((mesh.indices.size() - mark.indices) / 3);
    size_t batch = mark.batches > 0 ? mark.batches - 1 : 0;
    for (size_t i = mark.indices; i + 2 < mesh.indices.size(); i += 3) {
        while (batch + 1 < mesh.batches.size() && mesh.batches[batch + 1].index_start <= i) ++batch;
        const MeshBatch& b = mesh.batches[batch];
        Triangle t{b.texture,
                   {mesh.vertices[b.vertex_start + mesh.indices[i]],
                    mesh.vertices[b.vertex_start + mesh.indices[i + 1]],
                    mesh.vertices[b.vertex_start + mesh.indices[i + 2]]}};
        triangles.push_back(t);
    }
    mesh.truncate(mark.vertices, mark.indices, mark.batches);
    std::vector<Vertex> poly, next;
    for (const Triangle& t : triangles) {
        const float minx = std::min({t.v[0].position.x, t.v[1].position.x, t.v[2].position.x});
        const float maxx = std::max({t.v[0].position.x, t.v[1].position.x, t.v[2].position.x});
        const float miny = std::min({t.v[0].position.y, t.v[1].position.y, t.v[2].position.y});
        const float maxy = std::max({t.v[0].position.y, t.v[1].position.y, t.v[2].position.y});
        if (maxx <= clip.left() || minx >= clip.right() || maxy <= clip.top() || miny >= clip.bottom())
            continue;
        if (minx >= clip.left() && maxx <= clip.right() && miny >= clip.top() && maxy <= clip.bottom()) {
            poly.assign(t.v, t.v + 3);
        } else {
            clip_triangle(t.v[0], t.v[1], t.v[2], clip, poly, next);
            if (poly.size() < 3) continue;
        }
        const uint32_t base = mesh.begin(t.texture, poly.size());
        for (const Vertex& v : poly) mesh.vertices.push_back(v);
        for (size_t k = 1; k + 1 < poly.size(); ++k) {
            mesh.indices.push_back(static_cast<uint16_t>(base));
            mesh.indices.push_back(static_cast<uint16_t>(base + k));
            mesh.indices.push_back(static_cast<uint16_t>(base + k + 1));
        }
    }
}

std::optional<Rect2> picture_bounds(const DrawList& list) {
    using Op = DrawList::Op;
    float l = INFINITY, t = INFINITY, r = -INFINITY, b = -INFINITY;
    Transform2D xf;
    float stretch = 1.0f;
    // `reach` is in drawing-frame units around `p`.
    auto add = [&](Vec2 p, float reach) {
        const Vec2 q = xf.xform(p);
        const float e = reach * stretch;
        l = std::min(l, q.x - e);
        t = std::min(t, q.y - e);
        r = std::max(r, q.x + e);
        b = std::max(b, q.y + e);
    };
    auto add_rect = [&](const Rect2& rc) {
        add(rc.position, 0.0f);
        add({rc.right(), rc.top()}, 0.0f);
        add(rc.end(), 0.0f);
        add({rc.left(), rc.bottom()}, 0.0f);
    };
    for (const DrawList::Command& c : list.commands) {
        switch (c.op) {
            case Op::SET_TRANSFORM:
                xf = list.transforms[c.aux];
                stretch = xf.max_scale();
                break;
            case Op::POLYGON:
                for (uint32_t i = 0; i < c.count; ++i) add(list.points[c.first + i], 0.0f);
                break;
            case Op::POLYLINE: {
                // A mitre reaches at most MITER_LIMIT half widths from its point; bevels and ends less.
                const float reach = 0.5f * c.width * Tessellator::MITER_LIMIT;
                for (uint32_t i = 0; i < c.count; ++i) add(list.points[c.first + i], reach);
                break;
            }
            case Op::CIRCLE:
                add(list.points[c.first], c.width);
                break;
            case Op::STYLE_BOX: {
                const StyleBox& st = list.style_boxes[c.aux];
                const Rect2& rc = list.rects[c.first];
                add_rect(rc);
                if (st.shadow_size > 0.0f && st.shadow_color.a > 0.0f)
                    add_rect(Rect2{rc.position + st.shadow_offset, rc.size}.grown(st.shadow_size));
                break;
            }
            case Op::TEXTURED_QUADS:
                for (uint32_t i = 0; i < c.count; ++i) add_rect(list.quads[c.first + i].rect);
                break;
        }
    }
    if (!(l <= r) || !(t <= b)) return std::nullopt;  // nothing, or nothing finite
    return Rect2(l, t, r - l, b - t);
}

namespace {

template <class Out>
void place_batches(Mesh& mesh, const Mesh& source, const Transform2D& transform, Out&& out) {
    const bool identity = transform == Transform2D{};
    for (size_t k = 0; k < source.batches.size(); ++k) {
        const MeshBatch& sb = source.batches[k];
        const size_t count = source.batch_vertex_count(k);
        if (count == 0 || sb.index_count == 0) continue;
        const uint32_t base = mesh.begin(sb.texture, count);
        const size_t v0 = mesh.vertices.size(), i0 = mesh.indices.size();
        mesh.vertices.resize(v0 + count);
        mesh.indices.resize(i0 + sb.index_count);
        out(MeshBatchCopy{source.vertices.data() + sb.vertex_start, source.indices.data() + sb.index_start,
                          static_cast<uint32_t>(count), sb.index_count, v0, i0, base, identity, transform});
    }
}

}  // namespace

void copy_placed(Mesh& mesh, const MeshBatchCopy& c) {
    Vertex* to = mesh.vertices.data() + c.vertex_at;
    if (c.identity) {
        std::memcpy(to, c.from, c.vertex_count * sizeof(Vertex));
    } else {
        const Transform2D& t = c.transform;
        const float ax = t.x_axis.x, ay = t.x_axis.y, bx = t.y_axis.x, by = t.y_axis.y, ox = t.origin.x,
                    oy = t.origin.y;
        for (size_t i = 0; i < c.vertex_count; ++i) {
            const Vec2 p = c.from[i].position;
            to[i] = {{ax * p.x + bx * p.y + ox, ay * p.x + by * p.y + oy}, c.from[i].color, c.from[i].uv};
        }
    }
    uint16_t* ito = mesh.indices.data() + c.index_at;
    if (c.base == 0) {
        std::memcpy(ito, c.indices_from, c.index_count * sizeof(uint16_t));
    } else {
        for (uint32_t i = 0; i < c.index_count; ++i)
            ito[i] = static_cast<uint16_t>(c.indices_from[i] + c.base);
    }
}

void place_mesh(Mesh& mesh, const Mesh& source, const Transform2D& transform,
                std::vector<MeshBatchCopy>& out) {
    place_batches(mesh, source, transform, [&](const MeshBatchCopy& c) { out.push_back(c); });
}

void append_mesh(Mesh& mesh, const Mesh& source, const Transform2D& transform) {
    place_batches(mesh, source, transform, [&](const MeshBatchCopy& c) { copy_placed(mesh, c); });
}

namespace {

using Ms = std::chrono::duration<double, std::milli>;

// Whether `r` only moves and turns (no mirror), stretching no direction by more than `tolerance`.
bool is_rigid(const Transform2D& r, float tolerance) {
    const float xx = r.x_axis.length_squared(), yy = r.y_axis.length_squared(), xy = r.x_axis.dot(r.y_axis);
    return std::fabs(xx - 1.0f) <= 2.0f * tolerance && std::fabs(yy - 1.0f) <= 2.0f * tolerance &&
           std::fabs(xy) <= tolerance && r.determinant() > 0.0f;
}

// A local rectangle through `t`, as an axis-aligned rectangle.
Rect2 transformed_bounds(const Transform2D& t, const Rect2& r) {
    Rect2 out(t.xform(r.position), {});
    out = out.expanded_to(t.xform({r.right(), r.top()}));
    out = out.expanded_to(t.xform(r.end()));
    return out.expanded_to(t.xform({r.left(), r.bottom()}));
}

// Below this many bytes of triangles to copy, one thread copies them sooner than several would.
constexpr size_t PARALLEL_COPY_BYTES = 256 * 1024;

// Screen-space reach beyond a picture's bounds: the outer half of a fringe, the feathered ends of
// open lines, and hairlines widened to a pixel.
constexpr float SCREEN_MARGIN = 3.0f;

}  // namespace

void CanvasRenderer::set_threads(int threads) {
    threads = std::max(0, threads);
    if (threads == _threads) return;
    _threads = threads;
    _own_pool.reset();
}

ThreadPool* CanvasRenderer::pool() {
    if (_threads == 0) return &ThreadPool::shared();
    if (_threads == 1) return nullptr;
    if (!_own_pool) _own_pool = std::make_unique<ThreadPool>(_threads);
    return _own_pool.get();
}

void CanvasRenderer::build(SceneTree& tree, Mesh& mesh) {
    using Clock = std::chrono::steady_clock;
    const auto t0 = Clock::now();
    ++_frame;
    const Stats last_stats = _stats;
    _stats = {};
    _entries.clear();
    const Viewport& vp = Viewport::of(tree);
    _screen = vp.screen_transform();
    _world = _screen * vp.canvas_transform();
    _screen_rect = Rect2({0, 0}, vp.screen_size());
    tree.about_to_draw.emit();
    visit(tree.root(), State{_world, {}, {1, 1, 1, 1}, 0, 0, std::nullopt});
    const auto t1 = Clock::now();

    // Pictures are recorded before anything is tessellated, in tree order.
    for (Entry& e : _entries) e.item->update_picture();
    const auto t2 = Clock::now();
    std::stable_sort(_entries.begin(), _entries.end(), [](const Entry& a, const Entry& b) {
        if (a.layer != b.layer) return a.layer < b.layer;
        return a.z < b.z;
    });
    const auto t3 = Clock::now();
    _previous_signature = _signature;
    _signature = frame_signature();
    // The same items, pictures and placements as the frame this mesh already holds: it stays as it is.
    // Only a mesh left exactly as the last build made it counts (the same object, storage and sizes).
    if (_caching && _frame > 1 && _signature == _previous_signature && &mesh == _kept.mesh &&
        mesh.vertices.data() == _kept.vertices && mesh.vertices.size() == _kept.vertex_count &&
        mesh.indices.size() == _kept.index_count && mesh.batches.size() == _kept.batch_count) {
        _stats = last_stats;
        _stats.walk_ms = Ms(t1 - t0).count() + Ms(t3 - t2).count();
        _stats.record_ms = Ms(t2 - t1).count();
        _stats.tessellate_ms = _stats.fresh_ms = _stats.append_ms = 0.0;
        _stats.tessellated = 0;
        _stats.replayed = _stats.items - _stats.culled;
        // Twice the same frame: all of it is retained.
        if (!_step_digests.empty() && _step_ends.size() == _step_digests.size()) {
            mesh.retained = {_step_digests.back(), _step_ends.back().indices};
            _stats.retained_triangles = mesh.retained.index_count / 3;
        }
        return;
    }
    // Whether the mesh is the one the last build filled, untouched since.
    const bool kept = &mesh == _kept.mesh && mesh.vertices.data() == _kept.vertices &&
                      mesh.vertices.size() == _kept.vertex_count &&
                      mesh.indices.size() == _kept.index_count && mesh.batches.size() == _kept.batch_count;
    if (_tessellators.empty()) _tessellators.push_back(std::make_unique<Tessellator>(mesh));
    for (auto& t : _tessellators) t->set_antialiased(_antialiased);
    if (!_caching) {
        mesh.clear();
        for (const Entry& e : _entries) draw_uncached(e, mesh);
        _caches.clear();
        _step_digests.clear();
        _step_ends.clear();
    } else {
        _steps.clear();
        _fresh.clear();
        _steps.reserve(_entries.size());  // steps are pointed at: no reallocation while planning
        for (const Entry& e : _entries) plan_entry(e);
        const auto f0 = Clock::now();
        tessellate_fresh();
        const auto f1 = Clock::now();
        // The steps that add what they added last time keep their place in a kept mesh; the mesh is
        // cut back to where they end and the rest is added after them.
        const size_t stable = stable_steps();
        const size_t reused = kept && stable <= _step_ends.size() ? stable : 0;
        if (reused > 0) {
            const MeshMark& end = _step_ends[reused - 1];
            mesh.truncate(end.vertices, end.indices, end.batches);
        } else {
            mesh.clear();
        }
        append_steps(mesh, reused);
        const size_t retained = std::max(stable, steps_likely_to_stay());
        mesh.retained = {};
        if (retained > 0) {
            mesh.retained = {_step_digests[retained - 1], _step_ends[retained - 1].indices};
            _stats.retained_triangles = _step_ends[retained - 1].indices / 3;
        }
        _stats.fresh_ms = Ms(f1 - f0).count();
        _stats.append_ms = Ms(Clock::now() - f1).count();
        if (_frame % 64 == 0) {
            // Items gone from the picture (freed, hidden) give their triangles back now and then.
            for (auto it = _caches.begin(); it != _caches.end();)
                it = it->second.seen + 2 < _frame ? _caches.erase(it) : std::next(it);
        }
    }
    mesh.close_batch();
    _kept = {&mesh, mesh.vertices.data(), mesh.vertices.size(), mesh.indices.size(), mesh.batches.size()};
    const auto t4 = Clock::now();
    _stats.walk_ms = Ms(t1 - t0).count() + Ms(t3 - t2).count();
    _stats.record_ms = Ms(t2 - t1).count();
    _stats.tessellate_ms = Ms(t4 - t3).count();
}

uint64_t CanvasRenderer::frame_signature() const {
    // FNV-1a over every entry's identity, picture version and placement, in drawing order, and the screen.
    uint64_t hash = 1469598103934665603ull;
    auto mix = [&hash](const void* data, size_t size) {
        const auto* bytes = static_cast<const unsigned char*>(data);
        for (size_t i = 0; i < size; ++i) hash = (hash ^ bytes[i]) * 1099511628211ull;
    };
    mix(&_screen_rect, sizeof(_screen_rect));
    mix(&_antialiased, sizeof(_antialiased));
    for (const Entry& e : _entries) {
        const uint64_t id = e.item->instance_id();
        const uint64_t version = e.item->content_version();
        mix(&id, sizeof(id));
        mix(&version, sizeof(version));
        mix(&e.transform, sizeof(e.transform));
        mix(&e.modulate, sizeof(e.modulate));
        mix(&e.layer, sizeof(e.layer));
        mix(&e.z, sizeof(e.z));
        const Rect2 clip = e.clip.value_or(Rect2{});
        mix(&clip, sizeof(clip));
    }
    return hash;
}

void CanvasRenderer::draw_uncached(const Entry& e, Mesh& mesh) {
    const DrawList& list = e.item->draw_list();
    if (list.empty() || e.modulate.a <= 0.0f) return;
    ++_stats.items;
    const MeshMark mark{mesh.vertices.size(), mesh.indices.size(), mesh.batches.size()};
    Tessellator& tess = *_tessellators.front();
    tess.set_mesh(mesh);
    tess.set_transform(e.transform);
    tess.set_modulate(e.modulate);
    tess.draw_list(list);
    ++_stats.tessellated;
    if (e.clip) clip_triangles(mesh, mark, *e.clip);
}

bool CanvasRenderer::culled(const Entry& e, const Rect2& bounds) const {
    const Rect2 on_screen = transformed_bounds(e.transform, bounds).grown(SCREEN_MARGIN);
    return !on_screen.intersects(_screen_rect) || (e.clip && !on_screen.intersects(*e.clip));
}

void CanvasRenderer::plan_entry(const Entry& e) {
    const DrawList& list = e.item->draw_list();
    if (list.empty() || e.modulate.a <= 0.0f) return;
    ++_stats.items;
    Cache& cache = _caches[e.item->instance_id()];
    cache.seen = _frame;
    const uint64_t version = e.item->content_version();
    if (cache.version != version || !cache.valid) {
        // A new picture: it is measured, judged and (when on screen) tessellated on the pool.
        cache.version = version;
        cache.valid = false;
        _steps.push_back({&e, &cache, {}, true, true, true});
        _fresh.push_back(&_steps.back());
        return;
    }
    if (!cache.bounds) return;
    // Off screen (or outside its clip): nothing to add; whatever was kept stays for when it returns.
    if (culled(e, *cache.bounds)) {
        ++_stats.culled;
        return;
    }

    Transform2D carry;  // from where the kept triangles are to where the item is now
    bool reuse = cache.antialiased == _antialiased && cache.modulate == e.modulate;
    if (reuse && !(e.transform == cache.transform)) {
        carry = e.transform * cache.transform.affine_inverse();
        reuse = cache.transform.determinant() != 0.0f && is_rigid(carry, SCALE_TOLERANCE);
    }
    if (reuse) {
        _steps.push_back({&e, &cache, carry});
        ++_stats.replayed;
        return;
    }
    // The same picture at another scale or modulate: made afresh where the item is, nothing to carry.
    _steps.push_back({&e, &cache, {}, true, false, true});
    _fresh.push_back(&_steps.back());
}

void CanvasRenderer::tessellate_fresh() {
    if (_fresh.empty()) return;
    const bool antialiased = _antialiased;
    auto make = [this, antialiased](Tessellator& tess, Step& step) {
        Cache& cache = *step.cache;
        const Entry& e = *step.entry;
        const DrawList& list = e.item->draw_list();
        if (step.measure) {
            cache.bounds = picture_bounds(list);
            if (!cache.bounds || culled(e, *cache.bounds)) {
                step.drawn = false;
                return;
            }
        }
        cache.mesh.clear();
        tess.set_mesh(cache.mesh);
        tess.set_transform(e.transform);
        tess.set_modulate(e.modulate);
        tess.draw_list(list);
        cache.mesh.close_batch();
        cache.transform = e.transform;
        cache.modulate = e.modulate;
        cache.antialiased = antialiased;
        cache.valid = true;
    };
    ThreadPool* threads = pool();
    const int slots =
        threads == nullptr ? 1 : std::min<int>(threads->size(), static_cast<int>(_fresh.size()));
    if (slots <= 1) {
        for (Step* step : _fresh) make(*_tessellators.front(), *step);
    } else {
        // The largest pictures go out first, so that no thread is left with a big one at the end.
        auto cost = [](const Step* s) {
            const DrawList& l = s->entry->item->draw_list();
            return l.points.size() + 4 * l.commands.size() + 4 * l.quads.size();
        };
        std::stable_sort(_fresh.begin(), _fresh.end(),
                         [&](const Step* a, const Step* b) { return cost(a) > cost(b); });
        while (_tessellators.size() < static_cast<size_t>(slots)) {
            _tessellators.push_back(std::make_unique<Tessellator>(_fresh.front()->cache->mesh));
            _tessellators.back()->set_antialiased(_antialiased);
        }
        // Each slot is one tessellator, taken by one thread at a time; the items go to whichever
        // slot asks next.
        std::atomic<size_t> next{0};
        threads->run(slots, [&](int slot) {
            Tessellator& tess = *_tessellators[static_cast<size_t>(slot)];
            for (size_t k = next.fetch_add(1, std::memory_order_relaxed); k < _fresh.size();
                 k = next.fetch_add(1, std::memory_order_relaxed))
                make(tess, *_fresh[k]);
        });
    }
    // Generations count across every renderer, so that a digest of them names the same triangles
    // whichever renderer made them.
    static std::atomic<uint64_t> generations{0};
    for (Step* step : _fresh) {
        if (!step->drawn) continue;
        step->cache->generation = generations.fetch_add(1, std::memory_order_relaxed) + 1;
        step->cache->previous_fresh_frame = step->cache->fresh_frame;
        step->cache->fresh_frame = _frame;
    }
    for (const Step* step : _fresh) {
        if (step->drawn)
            ++_stats.tessellated;
        else if (step->cache->bounds)
            ++_stats.culled;
    }
}

size_t CanvasRenderer::stable_steps() {
    // FNV-1a over what each drawing step adds: which kept triangles (a fresh tessellation is a new
    // generation), carried how, clipped to what; each digest covers every step before it too.
    _step_digests.swap(_previous_digests);
    _step_digests.clear();
    uint64_t hash = 1469598103934665603ull;
    auto mix = [&hash](const void* data, size_t size) {
        const auto* bytes = static_cast<const unsigned char*>(data);
        for (size_t i = 0; i < size; ++i) hash = (hash ^ bytes[i]) * 1099511628211ull;
    };
    for (const Step& step : _steps) {
        if (!step.drawn) continue;
        mix(&step.cache->generation, sizeof(step.cache->generation));
        mix(&step.carry, sizeof(step.carry));
        const bool clipped = step.entry->clip.has_value();
        const Rect2 clip = step.entry->clip.value_or(Rect2{});
        mix(&clipped, sizeof(clipped));
        mix(&clip, sizeof(clip));
        _step_digests.push_back(hash == 0 ? 1 : hash);
    }
    size_t stable = 0;
    while (stable < _step_digests.size() && stable < _previous_digests.size() &&
           _step_digests[stable] == _previous_digests[stable])
        ++stable;
    return stable;
}

size_t CanvasRenderer::steps_likely_to_stay() const {
    // The largest picture made afresh, when it holds a quarter of the frame or more and stood still
    // before, will most likely stand still again (an editor's level once a drag began), and what
    // changed with it after it is what moves (the dragged object). It is retained already, up to the
    // next picture made afresh, so that the next frame starts from it instead of drawing it again.
    const Step* biggest = nullptr;
    size_t index = 0, biggest_index = 0;
    for (const Step& step : _steps) {
        if (!step.drawn) continue;
        if (step.fresh &&
            (biggest == nullptr || step.cache->mesh.indices.size() > biggest->cache->mesh.indices.size())) {
            biggest = &step;
            biggest_index = index;
        }
        ++index;
    }
    if (biggest == nullptr || _step_ends.empty() ||
        4 * biggest->cache->mesh.indices.size() < _step_ends.back().indices ||
        biggest->cache->previous_fresh_frame + 1 == _frame)
        return 0;
    index = 0;
    for (const Step& step : _steps) {
        if (!step.drawn) continue;
        if (index > biggest_index && step.fresh) return index;
        ++index;
    }
    return index;
}

void CanvasRenderer::append_steps(Mesh& mesh, size_t first) {
    // Where every item's batches go is settled in drawing order first, so that batches break where
    // they would if each item were appended in turn; the copying is then spread over the threads.
    // A clipped item is cut where it lands, at once: clipping changes how much it adds.
    size_t vertices = mesh.vertices.size(), indices = mesh.indices.size(), drawn = 0;
    for (const Step& step : _steps) {
        if (!step.drawn || drawn++ < first) continue;
        vertices += step.cache->mesh.vertices.size();
        indices += step.cache->mesh.indices.size();
    }
    mesh.vertices.reserve(vertices);
    mesh.indices.reserve(indices);
    std::vector<MeshBatchCopy>& copies = _copies;
    copies.clear();
    _step_ends.resize(first);
    drawn = 0;
    for (const Step& step : _steps) {
        if (!step.drawn || drawn++ < first) continue;
        if (step.entry->clip) {
            const MeshMark mark{mesh.vertices.size(), mesh.indices.size(), mesh.batches.size()};
            append_mesh(mesh, step.cache->mesh, step.carry);
            clip_triangles(mesh, mark, *step.entry->clip);
        } else {
            place_mesh(mesh, step.cache->mesh, step.carry, copies);
        }
        _step_ends.push_back({mesh.vertices.size(), mesh.indices.size(), mesh.batches.size()});
    }
    // Runs of consecutive batches of about equal size, a few per thread.
    ThreadPool* threads = pool();
    size_t total = 0;
    for (const MeshBatchCopy& c : copies)
        total += c.vertex_count * sizeof(Vertex) + c.index_count * sizeof(uint16_t);
    const int slots = threads == nullptr ? 1 : threads->size();
    if (slots <= 1 || total < PARALLEL_COPY_BYTES) {
        for (const MeshBatchCopy& c : copies) copy_placed(mesh, c);
        return;
    }
    const size_t chunk = std::max<size_t>(total / (4 * static_cast<size_t>(slots)), PARALLEL_COPY_BYTES / 4);
    _runs.assign(1, 0);
    size_t filled = 0;
    for (size_t k = 0; k < copies.size(); ++k) {
        filled += copies[k].vertex_count * sizeof(Vertex) + copies[k].index_count * sizeof(uint16_t);
        if (filled >= chunk && k + 1 < copies.size()) {
            _runs.push_back(static_cast<uint32_t>(k + 1));
            filled = 0;
        }
    }
    _runs.push_back(static_cast<uint32_t>(copies.size()));
    threads->run(static_cast<int>(_runs.size() - 1), [&](int r) {
        for (uint32_t k = _runs[static_cast<size_t>(r)]; k < _runs[static_cast<size_t>(r) + 1]; ++k)
            copy_placed(mesh, copies[k]);
    });
}

void CanvasRenderer::visit(Node* node, const State& state) {
    // Layers and items are told apart by their kind bits, not by casting every node.
    if (node->is_kind(Node::KIND_CANVAS_LAYER)) {
        auto* layer = static_cast<CanvasLayer*>(node);
        if (!layer->is_visible()) return;
        const State inner{_screen * layer->transform(), {}, {1, 1, 1, 1}, layer->layer(), 0, std::nullopt};
        for (Node* child : node->children()) visit(child, inner);
        return;
    }
    if (node->is_kind(Node::KIND_CANVAS_ITEM)) {
        visit_item(static_cast<CanvasItem*>(node), state);
        return;
    }
    for (Node* child : node->children()) visit(child, state);
}

void CanvasRenderer::visit_item(CanvasItem* item, const State& state) {
    if (!item->is_visible()) return;
    State mine = state;
    mine.item = state.item * item->transform();
    mine.modulate = state.modulate * item->modulate();
    mine.z = std::clamp((item->is_z_relative() ? state.z : 0) + item->z_index(), CanvasItem::Z_MIN,
                        CanvasItem::Z_MAX);
    auto behind = [](Node* n) {
        return n->is_kind(Node::KIND_CANVAS_ITEM) && static_cast<CanvasItem*>(n)->draw_behind_parent();
    };
    if (const std::optional<Rect2> own = item->clip_rect()) {
        // Clips are kept axis-aligned on screen: a turned item clips to its bounding box.
        const Transform2D to_screen = mine.canvas * mine.item;
        Rect2 r(to_screen.xform(own->position), {});
        r = r.expanded_to(to_screen.xform({own->right(), own->top()}));
        r = r.expanded_to(to_screen.xform(own->end()));
        r = r.expanded_to(to_screen.xform({own->left(), own->bottom()}));
        if (mine.clip) {
            const float l = std::max(r.left(), mine.clip->left()), t = std::max(r.top(), mine.clip->top());
            const float rr = std::min(r.right(), mine.clip->right()),
                        b = std::min(r.bottom(), mine.clip->bottom());
            r = Rect2(l, t, std::max(0.0f, rr - l), std::max(0.0f, b - t));
        }
        mine.clip = r;
    }
    for (Node* child : item->children())
        if (behind(child)) visit(child, mine);
    _entries.push_back({item, mine.canvas * mine.item, mine.modulate * item->self_modulate(), mine.layer,
                        mine.z, static_cast<uint32_t>(_entries.size()), mine.clip});
    for (Node* child : item->children())
        if (!behind(child)) visit(child, mine);
}

}  // namespace khv::platform
